// The card check box paints its caption in its own font colour beside the box, and with the parent's
// colour and font it is a plain check box showing its caption natively.
#include <gtest/gtest.h>

#include "tests/QtTestSupport.h"
#include "vcl/controls/QvCheckBox.h"

namespace {
bool Reddish(const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; }
}  // namespace

TEST(QvCheckBox, ARedFontPaintsTheCaptionInRedBesideTheBoxAndKeepsTheWindowTextEmpty) {
    QWidget parent;
    parent.resize(220, 60);
    auto* box = new TQvCheckBox(&parent);
    box->SetBounds(10, 10, 200, 30);
    box->SetCaption("赤い見出し");
    ShowAndWait(&parent);
    QImage plain = Picture(box);
    EXPECT_EQ(CountPixels(plain, plain.rect(), Reddish), 0);
    EXPECT_EQ(ToAnsi(box->text()), "赤い見出し");

    box->Font().SetColor(clRed);
    EXPECT_FALSE(box->ParentFont());
    QApplication::processEvents();
    QImage red = Picture(box);
    const int indicator = 16;
    EXPECT_GT(CountPixels(red, QRect(indicator, 0, red.width() - indicator, red.height()), Reddish), 20);
    EXPECT_EQ(CountPixels(red, QRect(0, 0, 12, red.height()), Reddish), 0);  // the box stays the platform's
    EXPECT_TRUE(box->text().isEmpty());

    // A new caption after painting is shown, the window text stays empty.
    box->SetCaption("ii");
    QApplication::processEvents();
    QImage shorter = Picture(box);
    EXPECT_LT(CountPixels(shorter, shorter.rect(), Reddish), CountPixels(red, red.rect(), Reddish));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(box->Caption(), "ii");
}

TEST(QvCheckBox, WordWrapSpreadsALongCaptionOverSeveralLines) {
    QWidget parent;
    parent.resize(140, 90);
    auto* box = new TQvCheckBox(&parent);
    box->SetBounds(0, 0, 120, 80);
    box->Font().SetColor(clRed);
    box->SetCaption("長い見出しを折り返して表示する確認用の文字列です");
    ShowAndWait(&parent);
    auto rowsWithRed = [&](const QImage& img) {
        int rows = 0;
        for (int y = 0; y < img.height(); ++y) rows += CountPixels(img, QRect(0, y, img.width(), 1), Reddish) > 0;
        return rows;
    };
    const int oneLine = rowsWithRed(Picture(box));
    box->SetWordWrap(true);
    QApplication::processEvents();
    EXPECT_GT(rowsWithRed(Picture(box)), oneLine + 5);
}

// A click on the caption toggles the box as a click on the box does, whether the platform paints the caption
// (the parent's colour and font) or the control paints it (a colour of its own); Space toggles it too.
TEST(QvCheckBox, AClickOnTheCaptionOrSpaceTogglesTheBox) {
    for (const bool ownColour : {false, true}) {
        SCOPED_TRACE(ownColour ? "own colour" : "parent's colour");
        QWidget parent;
        parent.resize(220, 60);
        auto* box = new TQvCheckBox(&parent);
        box->SetBounds(10, 10, 200, 30);
        box->SetCaption("確認済み");
        if (ownColour) box->SetColor(clYellow);
        ShowAndWait(&parent);
        const QPoint onCaption(40, box->height() / 2);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, onCaption);
        EXPECT_TRUE(box->Checked());
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, onCaption);
        EXPECT_FALSE(box->Checked());
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_TRUE(box->Checked());
    }
}
