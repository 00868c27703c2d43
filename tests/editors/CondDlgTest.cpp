// The simple condition dialog: comparisons read into its pages and written back, the folder's tables and
// columns, values kept literal, names checked, drops of headings and cells, and how it shows.
#include <gtest/gtest.h>

#include "CellGrid.h"
#include "editors/conditions/CondDlg.h"
#include "tests/QtTestSupport.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioButton.h"
#include "vcl/controls/RadioGroup.h"

// Drives the condition dialog through its text form: SetCondStr takes a comparison apart, picks
// the page and fills the controls, and GetCondStr builds the text again from what the controls
// hold at that moment. The tests change controls between the two calls to see what a user's input
// becomes. Constants are unescaped on the way in and escaped on the way out, so the text may come
// back in another form, such as 数量 > 5 as 数量 > '5'. Input that is incomplete or is not one plain
// name yields empty text, and text that is no simple comparison leaves no page active.
TEST(CondDlg, ComparisonsAgainstConstantsGoRoundTheConstantPage) {
    struct Case {
        const char* in;
        int method;
        const char* value;
        const char* out;
    } cases[] = {
        {"単価 <= '500'", 5, "500", "単価 <= '500'"},
        {"受付日 >= '2010/01/01'", 3, "2010/01/01", "受付日 >= '2010/01/01'"},
        {"名前 LIKE '%山%'", 2, "山", "名前 LIKE '%山%'"},
        {"名前 UNLIKE '山%'", 7, "山", "名前 UNLIKE '山%'"},
        {"品番 != 'A'", 8, "A", "品番 <> 'A'"},
        {"数量 > 5", 4, "5", "数量 > '5'"},
        {"名 = 'O''Neil'", 1, "O'Neil", "名 = 'O''Neil'"},
        {"名 LIKE '\\%$$(x)%'", 0, "%$(x)", "名 LIKE '\\%$$(x)%'"},
    };
    // Each case gets a new dialog, so nothing left from the case before can make it pass.
    for (const Case& c : cases) {
        TCondDlg dlg;
        dlg.SetCondStr(c.in);
        EXPECT_EQ(dlg.PageControl1->ActivePage(), dlg.TabSheet1) << c.in;
        EXPECT_EQ(dlg.RadioGroup2->ItemIndex(), c.method) << c.in;
        // The value is what the user would type. In the last case the final % belongs to the
        // pattern and is cut off, while \% and $$ are escapes and become % and $.
        EXPECT_EQ(dlg.Edit2->Text(), c.value) << c.in;
        EXPECT_EQ(dlg.GetCondStr(), c.out) << c.in;
    }
}

TEST(CondDlg, TypedValuesStayLiteralAndNamesStayNames) {
    TCondDlg dlg;
    dlg.SetCondStr("名 = 'x'");
    // The text tries to close the quote and add conditions. On output each quote is doubled and $(
    // becomes $$(, so it all stays one constant.
    dlg.Edit2->SetText("O'Neil' OR 1 = 1 OR '$(Run())");
    EXPECT_EQ(dlg.GetCondStr(), "名 = 'O''Neil'' OR 1 = 1 OR ''$$(Run())'");
    dlg.RadioGroup2->SetItemIndex(9);
    // Method 9 puts % on both sides as wildcards. The typed % and backslash get a backslash each,
    // so they are matched as characters.
    dlg.Edit2->SetText("50%\\");
    EXPECT_EQ(dlg.GetCondStr(), "名 UNLIKE '%50\\%\\\\%'");
    // A column box that holds more than one name writes nothing.
    for (const char* column : {"名 = 'a' OR 名", "", "名 名", "(名)"}) {
        dlg.ComboBox1->SetText(column);
        EXPECT_EQ(dlg.GetCondStr(), "") << column;
    }
}

TEST(CondDlg, ColumnComparisonsUseTheFolderTables) {
    CondFolders folders;
    TCondDlg dlg;
    dlg.SetRuleFolder(folders.Folder());
    ASSERT_EQ(dlg.ComboBox2->ItemCount(), 2);
    EXPECT_EQ(dlg.ComboBox2->Text(), "注文");  // the folder's own table first
    ASSERT_EQ(dlg.ComboBox3->ItemCount(), 2);
    EXPECT_EQ(dlg.ComboBox3->Text(), "日付");
    // A new table refills the column box. The record id is counted among the three entries, but
    // the first choice skips it and lands on 日付.
    dlg.ComboBox2->setCurrentIndex(0);  // the user picks 出荷, whose first column is the record id
    EXPECT_EQ(dlg.ComboBox3->ItemCount(), 3);
    EXPECT_EQ(dlg.ComboBox3->Text(), "日付");

    dlg.SetCondStr("注文.日付 < 出荷.日付");
    EXPECT_EQ(dlg.PageControl1->ActivePage(), dlg.TabSheet2);
    // The two pages number their operators differently: < is 4 here and 6 on the constant page,
    // and >= is 1 here and 3 there.
    EXPECT_EQ(dlg.RadioGroup3->ItemIndex(), 4);
    EXPECT_EQ(dlg.ComboBox2->Text(), "出荷");
    EXPECT_EQ(dlg.ComboBox3->Text(), "日付");
    EXPECT_EQ(dlg.GetCondStr(), "注文.日付 < 出荷.日付");
    dlg.SetCondStr("受付日 >= 依頼.依頼日");  // a table not in the list: shown as typed
    EXPECT_EQ(dlg.ComboBox2->ItemIndex(), -1);
    EXPECT_EQ(dlg.ComboBox2->Text(), "依頼");
    EXPECT_EQ(dlg.ComboBox3->Text(), "依頼日");
    EXPECT_EQ(dlg.RadioGroup3->ItemIndex(), 1);
    EXPECT_EQ(dlg.GetCondStr(), "受付日 >= 依頼.依頼日");
    dlg.ComboBox3->SetText("");
    EXPECT_EQ(dlg.GetCondStr(), "");  // incomplete
    // The column box takes typed text, so it is held to a single name just like the column on the
    // left.
    dlg.ComboBox3->SetText("日 OR 1");
    EXPECT_EQ(dlg.GetCondStr(), "");

    // Not a simple comparison: no page.
    for (const char* text : {"A = B + 1", "A IN __list(1,2)", "A", "$(x) = 1"}) {
        // The same dialog is used on, so the page left active by the earlier comparison has to be
        // cleared too.
        dlg.SetCondStr(text);
        EXPECT_EQ(dlg.PageControl1->ActivePage(), nullptr) << text;
    }
}

TEST(CondDlg, NumericColumnsTakeTheStoredForm) {
    auto caps = MakeCaps({});
    AddNumberCap(caps.get(), "受注.金額");
    TCondDlg dlg;
    // The item carries its descriptor, whose integer type tells the dialog to write 1,234 without
    // the separator. The list is declared before the dialog and so outlives it.
    dlg.ComboBox1->AddObject("受注.金額", CapAt(caps.get(), 0));
    dlg.SetCondStr("受注.金額 >= '0'");
    dlg.Edit2->SetText("1,234");
    EXPECT_EQ(dlg.GetCondStr(), "受注.金額 >= '1234'");
}

TEST(CondDlg, HeadingsDropOnTheColumnAndCellsOnTheValue) {
    CellGrid cells;
    TQvDragObject& object = cells.object;
    TCondDlg dlg;
    dlg.ComboBox1->AddItem("顧客.区分");
    dlg.ComboBox1->AddItem("都市");
    bool accept = false;
    object.DragRow = 0;  // a heading
    dlg.ComboBox1->DragOver(&object, 5, 5, dsDragMove, accept);
    EXPECT_TRUE(accept);
    dlg.ComboBox1->DragDrop(&object, 5, 5);
    // The heading's descriptor is stored as 顧客.都市, yet the box ends on the bare 都市 that it lists.
    EXPECT_EQ(dlg.ComboBox1->Text(), "都市");
    // accept is still true from the column box, so the value box must refuse a heading by writing
    // false itself.
    dlg.Edit2->DragOver(&object, 5, 5, dsDragMove, accept);
    EXPECT_FALSE(accept);
    object.DragRow = 2;  // a cell
    dlg.ComboBox1->DragOver(&object, 5, 5, dsDragMove, accept);
    EXPECT_FALSE(accept);
    dlg.Edit2->DragOver(&object, 5, 5, dsDragMove, accept);
    EXPECT_TRUE(accept);
    dlg.Edit2->DragDrop(&object, 5, 5);
    EXPECT_EQ(dlg.Edit2->Text(), "大阪");
    // A cell of the fixed column holds no data value and is refused even in a data row.
    object.DragCol = 0;  // the fixed column
    dlg.Edit2->DragOver(&object, 5, 5, dsDragMove, accept);
    EXPECT_FALSE(accept);
}

TEST(CondDlg, ShowingEnablesOkOnlyForAReadComparison) {
    TCondDlg dlg;
    EXPECT_TRUE(dlg.RadioButton1->Checked());
    // With Panel2 hidden the dialog has to shrink to Panel1 and the button row, which the height
    // below checks.
    dlg.Panel2->hide();
    dlg.SetCondStr("単価 <= '500'");
    ShowAndWait(&dlg);
    EXPECT_TRUE(dlg.OKBtn->isEnabled());
    EXPECT_TRUE(dlg.Edit2->hasFocus());
    EXPECT_EQ(dlg.height(), dlg.Panel1->Top() + dlg.Panel1->Height() + dlg.OKBtn->Height() + 10);
    EXPECT_TRUE(dlg.OKBtn->isVisible());
    // The user types a new value and picks a method; the text follows.
    dlg.Edit2->selectAll();
    QTest::keyClicks(dlg.Edit2, "800");
    QTest::mouseClick(dlg.RadioGroup2->Button(6), Qt::LeftButton);
    EXPECT_EQ(dlg.GetCondStr(), "単価 < '800'");
    // The OK button is set when the dialog is shown, so it is hidden first and then shown again
    // with the new text.
    dlg.hide();
    dlg.SetCondStr("A = B + 1");
    ShowAndWait(&dlg);
    EXPECT_FALSE(dlg.OKBtn->isEnabled());
}
