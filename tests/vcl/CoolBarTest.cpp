// The cool bar's bands: bands added together are laid out as the same bands added one at a time, hidden
// bands taking no room, and the bar takes the height of its rows; a band widens with a longer caption of
// its button, a kept width never narrowing it below its buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "tests/QtTestSupport.h"
#include "vcl/controls/ActionList.h"

#include "vcl/controls/ToolBar.h"

namespace {
// A cool bar 150 wide with four tool bars of buttons, the third hidden.
struct Bars {
    QWidget host;
    TCoolBar* cool = new TCoolBar(&host);
    TToolBar* bars[4] = {new TToolBar(cool), new TToolBar(cool), new TToolBar(cool), new TToolBar(cool)};
    Bars() {
        cool->resize(150, 10);
        for (int b = 0; b < 4; ++b)
            for (int i = 0; i <= b; ++i) bars[b]->addAction(QStringLiteral("ボタン%1").arg(i));
        bars[2]->Hide();
    }
};
}  // namespace

TEST(CoolBar, BandsAddedTogetherAreLaidOutAsBandsAddedOneByOne) {
    Bars one, together;
    for (TToolBar* bar : one.bars) one.cool->AddBand(bar);
    together.cool->AddBands({together.bars[0], together.bars[1], together.bars[2], together.bars[3]});
    ASSERT_EQ(together.cool->BandCount(), 4);
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(together.cool->Bands(b).Control, together.bars[b]);
        EXPECT_EQ(together.bars[b]->geometry(), one.bars[b]->geometry()) << b;
    }
    EXPECT_EQ(together.cool->height(), one.cool->height());
    // The bars do not fit in one row of 150: the last is on a row below the first, within the bar.
    EXPECT_GT(together.bars[3]->y(), 0);
    EXPECT_EQ(together.cool->height(), together.bars[3]->geometry().bottom() + 1);
}

TEST(CoolBar, ABandWidensWithTheCaptionOfItsButtonWhateverWidthWasKept) {
    QWidget host;
    host.resize(600, 80);
    auto* cool = new TCoolBar(&host);
    cool->resize(600, 10);
    auto* first = new TToolBar(cool);
    auto* bar = new TToolBar(cool);
    first->addAction(QStringLiteral("戻る"));
    TAction run;
    run.SetCaption("処理無し");
    bar->AddButton(&run);
    bar->SetButtonWidth(104);
    cool->AddBands({first, bar});
    // A width kept from a run whose caption was short.
    cool->Bands(1).Width = 104;
    cool->ArrangeBands();
    ShowAndWait(&host);
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(run.QtAction()));
    ASSERT_NE(button, nullptr);
    run.SetCaption("処理「金額に1加算」の実行");
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    for (int i = 0; i < 100 && button->width() < button->sizeHint().width(); ++i) QTest::qWait(5);
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_GT(button->width(), text);
    EXPECT_GE(bar->width(), bar->sizeHint().width());
    EXPECT_LE(bar->geometry().right(), cool->width());
    // The band beside it keeps its place.
    EXPECT_EQ(first->x(), 0);
    EXPECT_GT(bar->x(), first->geometry().right());
}
