// The colour bands of the summary column dialog driven with the mouse and the keyboard: the lone band
// fills its box on first view, 追加 hands the keyboard to 開始の値, a click on a band's panel selects
// that band, and the typed start values reach the written column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTabBar>
#include <QTest>

#include "CapEditTestData.h"
#include "editors/columns/CapEditRules.h"
#include "editors/columns/SumColDlg.h"
#include "editors/columns/SumColEditFrame.h"
#include "editors/columns/SumColRules.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "tests/QtTestSupport.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"

using namespace SumColRules;

namespace {

struct SumColBands : ::testing::Test {
    SumColBands() {
        table.TableName = "売上";
        table.CapInfoList = MakeDisplayList({"売上.金額", "売上.日付"});
        dialog.SetRuleFolder(&table);
        dialog.SumColFrm->EditMode = false;
        dialog.SetItem(nullptr);
        ShowAndWait(&dialog);
        dialog.FormShow();
        QTabBar* bar = frame->PageControl1->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == ToQString(AnsiString("色分け")))
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
        QApplication::processEvents();
    }
    ~SumColBands() override { dialog.close(); }
    void Add() {
        QTest::mouseClick(frame->AddBtn, Qt::LeftButton);
        QApplication::processEvents();
    }
    void Type(const char* text) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClicks(focused, ToQString(AnsiString(text)));
        QApplication::processEvents();
    }
    // Full-width text comes in through the clipboard: the start value box takes no composition.
    void Paste(const char* text) {
        QApplication::clipboard()->setText(ToQString(AnsiString(text)));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
    }
    // A click on the upper part of band i's panel, clear of its value box.
    void ClickBand(int i) {
        TPanel* panel = frame->Band(i).Panel;
        QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(panel->width() / 2, 6));
        QApplication::processEvents();
    }
    std::vector<double> Starts() {
        CCapInfo* cap = CapEditRules::CloneCap(CapEditRules::ListAt(table.CapInfoList.get(), 1));
        dialog.GetItem(cap);
        std::vector<double> starts;
        for (int i = 1; cap->Bands && i < cap->Bands->Count(); ++i) starts.push_back(cap->Bands->Get(i)->Start);
        CapEditRules::FreeCap(cap);
        return starts;
    }
    CRuleFolderTbl table{nullptr};
    TSumColDlg dialog;
    TSumColEditFrame* frame = dialog.SumColFrm;
};

}  // namespace

TEST_F(SumColBands, TheLoneBandFillsItsBoxOnFirstView) {
    TPanel* panel = frame->Band(0).Panel;
    EXPECT_EQ(panel->width(), frame->DivValuesSb->ClientWidth());
    EXPECT_EQ(panel->height(), frame->DivValuesSb->ClientHeight());
    // Its value box sits at the panel's foot, clear of the centred "無指定".
    EXPECT_EQ(frame->Band(0).Edit->geometry().bottom() + 1, panel->height() - 4);
    EXPECT_GT(frame->Band(0).Edit->y(), panel->height() / 2 + 10);
}

TEST_F(SumColBands, AddHandsTheKeyboardToTheStartValueAndAClickSelectsABand) {
    Add();
    EXPECT_EQ(QApplication::focusWidget(), frame->StartEdit);
    Type("250");
    Add();
    EXPECT_EQ(QApplication::focusWidget(), frame->StartEdit);
    Type("1000");
    EXPECT_EQ(frame->Band(2).Edit->Text(), "1000");
    // Back to the 250 band by its panel; typing replaces its value.
    ClickBand(1);
    EXPECT_EQ(frame->SelectedBand(), 1);
    EXPECT_EQ(frame->StartEdit->Text(), "250");
    Type("77");
    EXPECT_EQ(frame->Band(1).Edit->Text(), "77");
    EXPECT_EQ(frame->Band(2).Edit->Text(), "1000");
    EXPECT_EQ(Starts(), (std::vector<double>{77, 1000}));
}

TEST_F(SumColBands, StartValuesTakeTheFirstNumberTyped) {
    struct Case {
        const char* typed;
        double start;
    };
    for (const Case& c : {Case{"１２３", 123}, Case{"1000x", 1000}, Case{"2,500", 2500}}) {
        Add();
        if (static_cast<unsigned char>(c.typed[0]) >= 0x80) Paste(c.typed);
        else Type(c.typed);
        EXPECT_EQ(frame->Band(frame->SelectedBand()).Edit->Text(), c.typed);
    }
    EXPECT_EQ(Starts(), (std::vector<double>{123, 1000, 2500}));
}
