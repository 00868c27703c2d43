// The summary column editor frame and its dialog on the offscreen platform: a new column's defaults and
// default headings, decimals, colour bands typed on the page, the plural member's locks and the dialog's
// caption and 適用, the bands' context menu and its colour dialog, and a grid column dropped on the
// source box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QRadioButton>
#include <QTimer>

#include "CapEditTestData.h"
#include "HeadingGrid.h"
#include "editors/columns/CapEditRules.h"
#include "editors/columns/SumColDlg.h"
#include "editors/columns/SumColEditFrame.h"
#include "editors/columns/SumColRules.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/UpDown.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

using namespace SumColRules;

namespace {

// Sets up a frame on a table of two columns, without a dialog around it. The tests set controls
// from code, call the handler a user's action would reach, and then read the result through
// Written or GetItem with ReadPanel and ReadBands. Page state and stored state are checked apart,
// because bands are put in order and thinned out only on writing. Descriptors made along the way
// belong to the test, which frees them with FreeCap.
struct SumColFixture : ::testing::Test {
    SumColFixture() {
        table.TableName = "売上";
        table.CapInfoList = MakeDisplayList({"売上.金額", "売上.日付"});
        frame.SetRuleFolder(&table);
    }
    // A fresh descriptor written from the frame; the caller frees it.
    CCapInfo* Written() {
        // The clone is only something to write over. It starts as 売上.日付, so a test that reads
        // 売上.金額 from it knows that the frame replaced the source.
        CCapInfo* cap = CapEditRules::CloneCap(CapEditRules::ListAt(table.CapInfoList.get(), 1));
        frame.GetItem(cap);
        return cap;
    }
    // Declared before the frame, which is given its address, so that it is destroyed later.
    CRuleFolderTbl table{nullptr};
    TSumColEditFrame frame;
};

}  // namespace

TEST_F(SumColFixture, NewColumnDefaultsAndHeadings) {
    // A null item means a new column, which starts on the folder's first column, 売上.金額.
    frame.SetItem(nullptr);
    frame.FrameShow();
    CCapInfo* cap = Written();
    TSumColPanel p = SumColRules::ReadPanel(*cap);
    EXPECT_EQ(p.DbName, "売上.金額");
    EXPECT_EQ(p.Name, "金額");
    EXPECT_EQ(p.Kind, KindViewpoint);
    EXPECT_EQ(p.DateConv, 0);
    EXPECT_EQ(p.Align, 0);
    EXPECT_EQ(p.SortOrder, 0);
    EXPECT_TRUE(p.SortAsc);
    EXPECT_TRUE(p.Comma);
    // ReadBands gives the band from minus infinity even where the descriptor stores no list, so
    // one is the least it returns here.
    EXPECT_TRUE(ReadBands(*cap).size() == 1);

    frame.SumKindRg->SetItemIndex(KindAggregate);
    frame.SumMethodRg->SetItemIndex(1);
    // The indexes were set from code, so the change handler is called by hand. The heading is
    // built from column and method: 金額 with method 1 gives 金額の合計, while method 0 counts records
    // and gives 件数 without the column's name.
    frame.ChangeItem();
    EXPECT_EQ(frame.NameEdit->Text(), "金額の合計");
    EXPECT_TRUE(frame.SumMethodRg->isEnabled());
    frame.SumMethodRg->SetItemIndex(0);
    frame.ChangeItem();
    EXPECT_EQ(frame.NameEdit->Text(), "件数");
    frame.NameEdit->SetText("粗利");
    frame.SumKindRg->SetItemIndex(KindExtension);
    frame.ChangeItem();
    EXPECT_EQ(frame.NameEdit->Text(), "粗利");  // an extension keeps the typed heading
    EXPECT_FALSE(frame.FormulaPanel->isHidden());
    // Writes over the same descriptor, which still held the viewpoint kind from the first writing.
    frame.GetItem(cap);
    EXPECT_EQ(SumColRules::ReadPanel(*cap).Kind, KindExtension);
    CapEditRules::FreeCap(cap);
}

TEST_F(SumColFixture, DecimalsFromTheCheckBox) {
    frame.DecimalCheck->SetChecked(true);
    frame.DecimalUpDown->SetPosition(-2);
    CCapInfo* cap = Written();
    EXPECT_TRUE(SumColRules::ReadPanel(*cap).DecimalsOn);
    EXPECT_EQ(SumColRules::ReadPanel(*cap).Decimals, -2);
    frame.DecimalCheck->SetChecked(false);
    // The tick and the number are stored apart: unticking turns the decimals off, but -2 stays in
    // the descriptor.
    frame.GetItem(cap);
    EXPECT_FALSE(SumColRules::ReadPanel(*cap).DecimalsOn);
    EXPECT_EQ(SumColRules::ReadPanel(*cap).Decimals, -2);
    CapEditRules::FreeCap(cap);
}

TEST_F(SumColFixture, BandsTypedOnThePage) {
    frame.FrameShow();
    for (const char* text : {"200", "20", "200", "abc"}) {
        // Adding a band also selects it, so the text that follows goes to the new band. Four
        // additions to the first band make five.
        frame.AddActExecute();
        frame.StartEdit->SetText(text);
    }
    EXPECT_EQ(frame.BandCount(), 5);
    EXPECT_EQ(frame.Band(4).Edit->Text(), "");  // "abc" was refused: the band keeps its empty text
    frame.SelectBand(0);
    EXPECT_TRUE(frame.StartEdit->isReadOnly());
    frame.DelActExecute();
    EXPECT_EQ(frame.BandCount(), 5);  // the band from minus infinity stays
    // The page keeps the order of typing: 0 is minus infinity, 1 is "200", 2 is "20", 3 is "200"
    // again and 4 is empty. Band 2 is therefore the one that starts at 20.
    frame.SelectBand(2);
    frame.BackColorBox->SetSelected(0x0000FF);
    frame.FontColorBoxChange();
    CCapInfo* cap = Written();
    std::vector<TBand> bands = ReadBands(*cap);
    // Writing sorts by start value, keeps one of the two 200 bands and drops the empty one, so
    // five become three. The colour moves with its value, from place 2 on the page to place 1 in
    // the list.
    ASSERT_EQ(bands.size(), 3u);
    EXPECT_EQ(bands[0].Text, MinusInfinity);
    EXPECT_EQ(bands[1].Text, "20");
    EXPECT_EQ(bands[1].BgColor, 0x0000FF);
    EXPECT_EQ(bands[2].Text, "200");

    // Loading replaces the bands on the page, so the five typed ones do not linger beside the
    // three stored.
    frame.SetItem(cap);
    EXPECT_EQ(frame.BandCount(), 3);
    EXPECT_EQ(frame.Band(0).Edit->Text(), MinusInfinity);
    CapEditRules::FreeCap(cap);
}

TEST_F(SumColFixture, StoredNameMissingLeavesTheSourceEmpty) {
    // This name is not among the table's columns, so no item of the source box can match it.
    CCapInfo* cap = CapEditRules::NewExtension("__拡張項目__.粗利");
    frame.SetItem(cap);
    EXPECT_EQ(frame.DbNameCBox->ItemIndex(), -1);
    CapEditRules::FreeCap(cap);
}

namespace {

// Accepts the colour dialog the next modal loop opens with colour c.
void AcceptColourLater(QColor c) {
    // The timer fires only when events are next handled, which is inside the dialog's own modal
    // loop. If another window or none is modal by then, the cast gives null and nothing is done.
    QTimer::singleShot(0, [c] {
        if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            d->setCurrentColor(c);
            d->accept();
        }
    });
}

}  // namespace

TEST_F(SumColFixture, BandContextMenuAndColourDialog) {
    frame.FrameShow();
    frame.AddActExecute();
    frame.StartEdit->SetText("100");
    std::vector<AnsiString> captions;
    for (int i = 0; i < frame.PopupMenu1->Items()->Count(); ++i)
        captions.push_back(frame.PopupMenu1->Items()->Items(i)->Caption());
    EXPECT_EQ(captions, (std::vector<AnsiString>{"追加", "削除", "背景色", "色無指定"}));

    // A right click on the lower band selects it before the menu opens.
    bool handled = false;
    EXPECT_EQ(frame.Band(0).Panel->PopupMenu, frame.PopupMenu1);
    // Adding left band 1 selected, so the 0 read next shows that the popup handler moved the
    // selection.
    frame.Band(0).Panel->OnContextPopup(frame.Band(0).Panel, TPoint{2, 2}, handled);
    EXPECT_EQ(frame.SelectedBand(), 0);

    // Must come before the click, which does not return until the colour dialog is closed.
    AcceptColourLater(QColor(0x12, 0x34, 0x56));
    frame.ColorItem->Click();
    // QColor takes red, green, blue, while TColor keeps blue in the high byte: 12, 34, 56 becomes
    // 0x563412.
    EXPECT_EQ(frame.Band(0).BgColor, TColor(0x563412));
    EXPECT_EQ(frame.Band(0).Panel->Caption(), "");
    EXPECT_EQ(frame.BackColorBox->Selected(), TColor(0x563412));
    CCapInfo* cap = Written();
    std::vector<TBand> bands = ReadBands(*cap);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].BgColor, TColor(0x563412));

    frame.NoColorItem->Click();
    // clNone stands for no background, and the panel then shows 無指定 again, which it had dropped
    // while coloured.
    EXPECT_EQ(frame.Band(0).BgColor, clNone);
    EXPECT_EQ(frame.Band(0).Panel->Caption(), "無指定");
    frame.DelItem->Click();  // the band from minus infinity stays
    frame.SelectBand(1);
    frame.DelItem->Click();
    // The descriptor still held two bands from the earlier writing, so this also shows that an old
    // list is cleared.
    frame.GetItem(cap);
    EXPECT_EQ(ReadBands(*cap).size(), 1u);  // the lone first band without a background stores no list
    CapEditRules::FreeCap(cap);
}

TEST_F(SumColFixture, GridColumnDroppedOnTheSourceBox) {
    std::unique_ptr<CCapInfoList> caps = MakeDisplayList({"売上.日付", "仕入.日付"});
    TStringGridEx grid;
    PutOnHeadings(grid, caps.get());
    TQvDragObject object;
    object.SourceControl = &grid;
    frame.NameEdit->SetText("見出し");
    struct Case {
        intptr_t tag;
        int col;
        bool accepted;
    };
    // A drag counts as a column drag only if the grid's Tag holds the address of its descriptor
    // list.
    const intptr_t tag = reinterpret_cast<intptr_t>(caps.get());
    // In turn: a grid without the list's address, the fixed column, a column past the last (two
    // descriptors make columns 0 to 2), 仕入.日付, which the table does not have, and 売上.日付, which it
    // has. The accepted case must stay last, because the drop below uses the tag and column it
    // leaves behind.
    for (const Case& c : {Case{0, 1, false}, Case{tag, 0, false}, Case{tag, 3, false}, Case{tag, 2, false},
                          Case{tag, 1, true}}) {
        grid.Tag = c.tag;
        object.DragCol = c.col;
        bool accept = false;
        frame.DbNameCBox->OnDragOver(frame.DbNameCBox, &object, 4, 4, dsDragMove, accept);
        EXPECT_EQ(accept, c.accepted) << c.tag << " " << c.col;
    }
    TObject other;
    EXPECT_FALSE(frame.DbNameCBoxDragOver(&other));
    frame.DbNameCBox->OnDragDrop(frame.DbNameCBox, &object, 4, 4);
    // 売上.日付 is the first data column of the grid but the second of the table, hence index 1.
    EXPECT_EQ(frame.DbNameCBox->ItemIndex(), 1);
    EXPECT_EQ(frame.NameEdit->Text(), "見出し");  // the heading stays
}

TEST(SumColDlg, CaptionAndApplyForANewColumn) {
    TSumColDlg dialog;
    dialog.SumColFrm->EditMode = false;
    dialog.SetItem(nullptr);
    // FormShow chooses the caption from EditMode, so the mode has to be set before each call.
    dialog.FormShow();
    EXPECT_EQ(dialog.Caption(), "集計表示 - カラムの追加");
    EXPECT_TRUE(dialog.ApplyBtn->isHidden());
    dialog.SumColFrm->EditMode = true;
    dialog.FormShow();
    EXPECT_EQ(dialog.Caption(), "集計表示 - カラムの編集");
}

// Every date conversion's caption shows whole in its radio button.
TEST(SumColEditFrame, DateConversionCaptionsShowWhole) {
    TSumColEditFrame frame;
    frame.resize(450, 620);
    frame.show();
    // Lets the layout run, as the buttons have no final widths before it.
    QApplication::processEvents();
    const QList<QRadioButton*> buttons = frame.DateConvRg->findChildren<QRadioButton*>();
    // Without this check an empty list would pass the loop below unnoticed.
    ASSERT_EQ(buttons.size(), SumColRules::DateCount);
    for (QRadioButton* b : buttons) EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
}

TEST(SumColEditFrame, EachKindAndExtraTellsWhatItDoes) {
    TSumColEditFrame frame;
    const char* kinds[] = {"内容が同じレコードをまとめる", "内容を「集計方法」で集計", "内容を「式」で指定"};
    // The texts stand in the order of the kind buttons, so a new or moved kind needs its text at
    // the same index.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame.SumKindRg->Button(i)->toolTip(), ToQString(AnsiString(kinds[i])));
    const std::pair<TCheckBox*, const char*> extras[] = {{frame.DiffCheck, "比較対象との差分"},
                                                         {frame.RatioCheck, "比較対象との比率"},
                                                         {frame.UpdownCheck, "増加や減少の印"},
                                                         {frame.SubTotalCheck, "小計のカラム"}};
    for (const auto& [box, text] : extras) EXPECT_EQ(box->toolTip(), ToQString(AnsiString(text)));
}
