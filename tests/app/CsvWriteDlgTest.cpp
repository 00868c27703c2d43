// The CSV output dialog: the separator choice, the file name controls following the destination at once
// (also when it opens on the clipboard), the refusal of a file without a name, and the main window's
// command through it, which keeps the dialog's choices for its next use.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/output/CsvWriteDlg.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "tests/QtTestSupport.h"
#include "tests/app/MenuSteps.h"
#include "tests/app/OutputWindowFixture.h"
#include "vcl/Clipboard.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/RadioGroup.h"

namespace {
struct CsvWriteDialog : OutputWindow {
    // Runs act on the output dialog once it shows (then it must have closed itself).
    void WhenShown(std::function<void(TCsvWriteDlg*)> act) {
        QTimer::singleShot(20, [this, act] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TCsvWriteDlg*>(top); d && d->isVisible()) return act(d);
            WhenShown(act);
        });
    }
    static bool FileControlsOn(TCsvWriteDlg* d) {
        return d->Label2->isEnabled() && d->Edit1->isEnabled() && d->Button1->isEnabled();
    }
};

TEST_F(CsvWriteDialog, SeparatorChoiceAndDestinationControls) {
    TCsvWriteDlg d(window.get());
    EXPECT_EQ(d.GetXsvChar(), '\t');
    for (auto [set, got] : {std::pair{',', ','}, {'\t', '\t'}, {';', ','}, {' ', ','}}) {
        d.SetXsvChar(set);
        EXPECT_EQ(d.GetXsvChar(), got) << int(set);
    }
    EXPECT_TRUE(d.CheckBox2->isHidden());
    EXPECT_EQ(d.EncodeCombo->ItemCount(), 3);
    // Opening on the clipboard: the file controls are off before anything is clicked.
    d.RadioGroup1->SetItemIndex(1);
    d.show();
    QApplication::processEvents();
    EXPECT_FALSE(FileControlsOn(&d));
    EXPECT_TRUE(d.RadioGroup2->isEnabled());
    QTest::mouseClick(d.RadioGroup1->Button(0), Qt::LeftButton);
    EXPECT_TRUE(FileControlsOn(&d));
    EXPECT_FALSE(d.RadioGroup2->isEnabled());
    QTest::mouseClick(d.RadioGroup1->Button(1), Qt::LeftButton);
    EXPECT_FALSE(FileControlsOn(&d));
    // The clipboard takes an empty file name; a file does not.
    EXPECT_TRUE(d.OKBtnClick());
    d.RadioGroup1->SetItemIndex(0);
    EXPECT_FALSE(d.OKBtnClick());
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "ファイル名がありません。");
    d.Edit1->SetText("x");
    EXPECT_TRUE(d.OKBtnClick());
}

TEST_F(CsvWriteDialog, TheCommandWritesTheChoicesAndKeepsThemForTheNextUse) {
    List("売上");
    SelectAll();
    ASSERT_TRUE(window->OpeCsv->Enabled());
    WhenShown([](TCsvWriteDlg* d) {
        d->RadioGroup1->Button(1)->click();
        d->RadioGroup2->Button(1)->click();
        d->CheckBox1->SetChecked(true);
        d->OKBtn->click();
    });
    window->OpeCsv->Execute();
    EXPECT_EQ(window->XsvChar, ',');
    const std::string clip = Clipboard()->AsText().str();
    EXPECT_EQ(clip.find('\t'), std::string::npos);
    EXPECT_NE(clip.find(','), std::string::npos);

    // The next use opens as it was left; a file without a name is refused and the dialog stays.
    bool reopened = false;
    const AnsiString name = out + "/sub/result.txt";
    WhenShown([&](TCsvWriteDlg* d) {
        reopened = d->RadioGroup1->ItemIndex() == 1 && d->GetXsvChar() == ',' && d->CheckBox1->Checked() &&
                   !FileControlsOn(d);
        d->RadioGroup1->Button(0)->click();
        d->OKBtn->click();
        QTest::qWait(50);
        EXPECT_TRUE(d->isVisible());
        d->Edit1->SetText(name);
        d->EncodeCombo->SetItemIndex(1);
        d->OKBtn->click();
    });
    window->OpeCsv->Execute();
    EXPECT_TRUE(reopened);
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "ファイル名がありません。");
    EXPECT_TRUE(FileExists(out + "/sub/result.csv"));
    EXPECT_EQ(window->CsvDlgMemo.Encoding, 1);

    // Cancel writes nothing and still keeps the choices.
    WhenShown([](TCsvWriteDlg* d) {
        d->CheckBox3->SetChecked(true);
        d->CancelBtn->click();
    });
    window->OpeCsv->Execute();
    EXPECT_TRUE(window->CsvDlgMemo.OpenFile);
}
// The encoding box is a list: a name typed into it is no choice (the file would silently be written in
// Shift_JIS); the keys pick UTF-8 from the list and the file is written in it.
TEST_F(CsvWriteDialog, TheEncodingIsPickedFromTheListNeverTyped) {
    List("売上");
    SelectAll();
    const AnsiString name = out + "/picked.csv";
    bool editable = true;
    AnsiString afterTyping;
    WhenShown([&](TCsvWriteDlg* d) {
        Activate(d);
        QTest::mouseClick(d->RadioGroup1->Button(0), Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, d->RadioGroup1->Button(0)->height() / 2));
        QTest::mouseClick(d->Edit1, Qt::LeftButton);
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(ToQString(name));
        d->EncodeCombo->setFocus();
        QApplication::processEvents();
        TypeText("XYZ");
        editable = d->EncodeCombo->isEditable();
        afterTyping = d->EncodeCombo->Text();
        TypeKey(Qt::Key_Home);
        TypeKey(Qt::Key_Down);
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    ChooseMenu(window->MainMenu2, "データ", "CSV出力");
    EXPECT_FALSE(editable);
    EXPECT_EQ(afterTyping, AnsiString("シフトJIS"));
    EXPECT_EQ(window->CsvDlgMemo.Encoding, 1);
    std::string written;
    ASSERT_TRUE(ReadWholeFile(name, written));
    EXPECT_NE(written.find(Cp932ToUtf8("伝票番号")), std::string::npos);
    EXPECT_EQ(written.find(AnsiString("伝票番号").str()), std::string::npos);
}

}  // namespace
