// The table definition editor: data file names, filling and reading back a table folder (kept flag bits,
// files, relations with their substitutes, child order), the OK checks, the access row rules, a creation
// shown and confirmed for real; and the table update window over its model.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "BoxRecorder.h"
#include "editors/columns/TableColumnsFrame.h"
#include "editors/tables/EditTableDlg.h"
#include "editors/tables/TableUpdForm.h"
#include "editors/tables/TableWriteDlg.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "tests/QtTestSupport.h"
#include "vcl/Canvas.h"
#include "vcl/Font.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/RichEdit.h"

namespace {

TEST(EditTableDlg, OxrNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"stock", "stock.oxr"},          {"stock.tsv", "stock.oxr"},
        {"in.d/stock", "in.d/stock.oxr"}, {"d:\\data.2018\\sales", "d:\\data.2018\\sales.oxr"},
        {"", ""},                        {"表\\在庫", "表\\在庫.oxr"}};  // 表 ends in the byte of "\"
    for (const auto& [in, out] : cases) EXPECT_EQ(TEditTableDlg::GetOxrName(in), out) << in;
}

// The relation list shows its headings and column names whole, as wide as the boxes below it.
TEST(EditTableDlg, RelationColumnsShowTheirNamesWhole) {
    TEditTableDlg dlg;
    dlg.SetItems(nullptr, nullptr);
    TCanvas& canvas = dlg.StringGrid1->Canvas();
    canvas.Font().Assign(dlg.StringGrid1->Font());
    for (int c = 0; c < 3; ++c) {
        const int needed = std::max(canvas.TextWidth(dlg.StringGrid1->Cells(c, 0)), canvas.TextWidth("得意先コード"));
        EXPECT_GT(dlg.StringGrid1->ColWidths(c), needed + 4) << c;
    }
}

TEST(EditTableDlg, AccessRows) {
    // Only レコード 追加可 ticked and 外部可 not: the add bit and all four output bits.
    int mask = 0xffff;
    for (int r = 0; r < TEditTableDlg::RightRows; ++r) mask = TEditTableDlg::ApplyRow(mask, r, r == 7);
    EXPECT_EQ(mask & 0xfff, 3841);
    EXPECT_FALSE(TEditTableDlg::RowChecked(0x100, 8));  // some output bits: unchecked
    EXPECT_TRUE(TEditTableDlg::RowChecked(0x0ff, 8));
}

struct Table {
    Table() {
        t.Name = "売上表";
        t.TableName = "売上";
        t.FileName = "a.oxr\r\n\r\nb.csv";
        t.CloseImage = -1;
        t.ActionFlags = 0x68 | (8u << 16) | 0x00200000 | 0x50000000;  // グラフ; hidden selectors set
        t.RelPairs.Add("顧客");
        t.RelPairs.Add("顧客.ID");
        t.RelPairs.Add("品番");
        t.RelPairs.Add("商品.品番");
        t.RelSubsts.Add("1不明");  // the second row's entry is missing
        for (const char* name : {"一", "二", "三"}) {
            auto* c = new CRuleFolder(&t);
            c->Name = name;
            t.Children.Add(c);
        }
    }
    CRuleFolderTbl t{nullptr};
};

TEST(EditTableDlg, FillsAndReadsBack) {
    Table table;
    TEditTableDlg dlg;
    dlg.SetItems(&table.t, nullptr);
    EXPECT_EQ(dlg.Caption(), "表の編集 - 売上表");
    EXPECT_EQ(dlg.ComboBox30->ItemIndex(), 6);
    EXPECT_EQ(dlg.StringGrid1->Cells(1, 2), "商品");
    EXPECT_EQ(dlg.JoinCheckBox->Checked(), true);  // row 1 shown
    EXPECT_EQ(dlg.JoinEdit->Text(), "不明");
    EXPECT_FALSE(dlg.AccessTab->TabVisible());

    // The user moves the last child first and deletes the first relation.
    QListWidgetItem* last = dlg.ListBox1->takeItem(2);
    dlg.ListBox1->insertItem(0, last);
    dlg.StringGrid1->SetRow(1);
    dlg.Button4Click();
    TStringList names;
    dlg.GetItems(&table.t, &names);
    EXPECT_EQ(table.t.FileName, "a.oxr\r\nb.oxr");
    EXPECT_EQ(table.t.ActionFlags, 0x68u | (8u << 16) | 0x00200000 | 0x50000000);
    EXPECT_EQ(table.t.Children.Get(0)->Name, "三");
    EXPECT_EQ(table.t.Children.Get(1)->Name, "一");
    ASSERT_EQ(table.t.RelPairs.Count(), 2);
    EXPECT_EQ(table.t.RelPairs.Strings(1), "商品.品番");
    ASSERT_EQ(table.t.RelSubsts.Count(), 1);
    EXPECT_EQ(table.t.RelSubsts.Strings(0), "0");
    EXPECT_TRUE(table.t.OwnerId.IsEmpty());

    // A stored 6 reads as 省略値 and is saved as 0.
    table.t.ActionFlags = (table.t.ActionFlags & ~0xf0000u) | (6u << 16);
    TEditTableDlg again;
    again.SetItems(&table.t, nullptr);
    again.GetItems(&table.t, &names);
    EXPECT_EQ(table.t.ActionFlags & 0xf0000u, 0u);
}

TEST(EditTableDlg, Relations) {
    TEditTableDlg dlg;
    dlg.SetItems(nullptr, nullptr);
    auto set = [&](const char* own, const char* table, const char* column, bool on, const char* subst) {
        dlg.ComboBox3->SetText(own);
        dlg.ComboBox1->SetText(table);
        dlg.ComboBox2->SetText(column);
        dlg.JoinCheckBox->SetChecked(on);
        dlg.JoinEdit->SetText(subst);
        dlg.Button2Click();
    };
    set("顧客", "顧客", "ID", true, "なし");
    set("品番", "商品", "品番", false, "");
    set("顧客", "顧客", "番号", false, "x");  // same column and table: replaced in place
    set("", "商品", "品番", true, "");         // incomplete: nothing
    ASSERT_EQ(dlg.StringGrid1->RowCount(), 3);
    EXPECT_EQ(dlg.StringGrid1->Cells(2, 1), "番号");
    EXPECT_EQ(dlg.JoinSubsts.Strings(0), "0x");
    dlg.StringGrid1->SetRow(1);
    dlg.Button4Click();
    ASSERT_EQ(dlg.StringGrid1->RowCount(), 2);
    EXPECT_EQ(dlg.StringGrid1->Cells(0, 1), "品番");
    EXPECT_EQ(dlg.JoinSubsts.Count(), 1);
}

TEST(EditTableDlg, OkChecks) {
    BoxRecorder boxes;
    TStringList taken;
    taken.Add("SALES_2018");
    TEditTableDlg dlg;
    dlg.SetItems(nullptr, nullptr);
    dlg.TableNames = &taken;
    EXPECT_FALSE(dlg.OKBtnClick());
    EXPECT_EQ(boxes.Errors.back(), "表名がありません。");

    dlg.Edit1->SetText("sales.2018");
    EXPECT_FALSE(dlg.OKBtnClick());  // corrected, then found taken (case aside)
    EXPECT_EQ(boxes.Boxes.back(), "表名は sales_2018 になります。よろしいですか？");
    EXPECT_EQ(boxes.Errors.back(), "表名 sales_2018 は、既に存在します。");
    EXPECT_EQ(dlg.Edit1->Text(), "sales_2018");

    dlg.Edit1->setText(QString::fromUtf8("\xe5\x9c\xa8\xf0\x9f\x98\x80"));  // 在 and a face
    EXPECT_FALSE(dlg.OKBtnClick());
    EXPECT_EQ(boxes.Errors.back(), "文字 U+1F600 はシフトJISで表せないため使えません。");

    dlg.Edit1->SetText("AND");
    EXPECT_FALSE(dlg.OKBtnClick());
    EXPECT_EQ(boxes.Errors.back(), "表名に AND は使えません。");

    dlg.Edit1->SetText("在庫");
    EXPECT_FALSE(dlg.OKBtnClick());
    EXPECT_EQ(boxes.Errors.back(), "ファイル名がありません。");
    dlg.Edit2Memo->AddLine("");
    dlg.Edit2Memo->AddLine("/nonexistent/zaiko");
    EXPECT_FALSE(dlg.OKBtnClick());
    EXPECT_EQ(boxes.Errors.back(), "カラムがありません。");
    EXPECT_EQ(dlg.Edit2->Text(), "/nonexistent/zaiko");
    dlg.Edit2Memo->Clear();
    dlg.Edit2Memo->AddLine("//host/zaiko");
    EXPECT_TRUE(dlg.OKBtnClick());
}

TEST(EditTableDlg, CreationShownAndConfirmed) {
    BoxRecorder boxes;
    TEditTableDlg dlg;
    dlg.SetItems(nullptr, nullptr);
    dlg.SetCreateMode(true);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(dlg.Caption(), "表の作成");
        EXPECT_FALSE(dlg.Columns->CsvBtn->isHidden());
        dlg.Edit1->SetText("仕入");
        dlg.Edit2Memo->AddLine("/nonexistent/仕入");
        dlg.Columns->ColNameEdit->SetText("品番");
        dlg.Columns->ColAddBtn->click();
        dlg.OKBtn->click();
    });
    ASSERT_TRUE(dlg.Execute());
    CRuleFolderTbl def(nullptr);
    TStringList names, types, infos, pairs;
    EXPECT_EQ(dlg.GetItems4(&def, &names, &types, &infos, &pairs), 1);
    EXPECT_EQ(names.Strings(0), "品番");
    EXPECT_EQ(def.TableName, "仕入");
    EXPECT_EQ(def.FileName, "/nonexistent/仕入.oxr");
    EXPECT_EQ(def.FontColor, clNone);  // no colours of its own
    EXPECT_EQ(def.BackColor, clNone);
    EXPECT_EQ(def.CloseImage, -1);
    EXPECT_TRUE(boxes.Errors.empty());
}

// The カラム名 field shows the selected column's name; a click into it (or a key that enters it) selects
// that name whole, so a second column's name typed there is that name alone, not appended to the first.
TEST(EditTableDlg, ANameTypedAfterAnAddReplacesTheShownName) {
    BoxRecorder boxes;
    TEditTableDlg dlg;
    dlg.SetItems(nullptr, nullptr);
    dlg.SetCreateMode(true);
    QTimer::singleShot(0, [&] {
        // The table's name and file typed into their boxes, each clicked first.
        QTest::mouseClick(dlg.Edit1, Qt::LeftButton);
        QTest::keyClicks(dlg.Edit1, "Customers");
        QTest::mouseClick(dlg.Edit2Memo->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::keyClicks(dlg.Edit2Memo, "/nonexistent/Customers");
        TEdit* name = dlg.Columns->ColNameEdit;
        auto type = [&](const char* text) {
            QTest::mouseClick(name, Qt::LeftButton, Qt::NoModifier, QPoint(name->width() - 4, name->height() / 2));
            QTest::qWait(20);
            QTest::keyClicks(name, QString::fromLatin1(text));
            QTest::mouseClick(dlg.Columns->ColAddBtn, Qt::LeftButton);
        };
        // The columns' page by a click on its tab.
        QTabBar* tabs = dlg.Columns->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                          tabs->tabRect(dlg.Columns->PageControl1->indexOf(dlg.Columns->ColTab)).center());
        ASSERT_EQ(dlg.Columns->PageControl1->currentWidget(), dlg.Columns->ColTab);
        type("CustCode");
        EXPECT_EQ(name->Text(), "CustCode");  // the added column is selected and shown
        type("Memo");
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(dlg.Execute());
    CRuleFolderTbl def(nullptr);
    TStringList names, types, infos, pairs;
    ASSERT_EQ(dlg.GetItems4(&def, &names, &types, &infos, &pairs), 2);
    EXPECT_EQ(names.Strings(0), "CustCode");
    EXPECT_EQ(names.Strings(1), "Memo");  // not "CustCodeMemo"
}

TEST(TableWriteDlg, ProposesAndChecks) {
    BoxRecorder boxes;
    EXPECT_EQ(TTableWriteDlg::ProposedFileName("a:b\\c表"), "a_b_c表");
    CTopRuleFolder root;
    auto* t = new CRuleFolderTbl(nullptr);
    t->TableName = "仕入";
    root.AddChild(t);
    TTableWriteDlg dlg;
    dlg.SetParam(&root);
    EXPECT_FALSE(dlg.OKBtnClick());
    EXPECT_EQ(boxes.Errors.back(), "ファイル名がありません。");
    dlg.ListBox1->SetItemIndex(0);
    EXPECT_EQ(dlg.Edit1->Text(), "仕入");
    AnsiString file;
    int index = -1;
    EXPECT_TRUE(dlg.OKBtnClick());
    dlg.GetParam(file, index);
    EXPECT_EQ(file, "仕入.tld");
    EXPECT_EQ(index, 0);
}

TEST(TableUpdForm, NamesChoicesAndRefusal) {
    BoxRecorder boxes;
    CTopRuleFolder root;
    auto* t = new CRuleFolderTbl(nullptr);
    t->Name = "顧客";
    t->TableName = "顧客";
    t->FileName = "data/kokyaku.oxr";
    root.AddChild(t);
    auto* taken = new CRuleFolderTbl(nullptr);
    taken->TableName = "新顧客";
    root.AddChild(taken);
    TStringList olds, news;
    olds.Add("顧客.名前");
    news.Add("名前");
    TTableUpdDlg model;
    model.SetParam(t, &olds, &news);
    TTableUpdForm form(&model);
    form.Load();
    EXPECT_EQ(form.NamesGrid->Cells(2, 2), "新顧客");
    EXPECT_EQ(form.NamesGrid->Cells(3, 2), "新kokyaku.oxr");
    EXPECT_EQ(form.NamesGrid->Cells(3, 3), "旧kokyaku.oxr");
    EXPECT_EQ(form.RenameGrid->Cells(1, 1), "顧客.名前");
    EXPECT_EQ(form.RenameGrid->Cells(2, 1), "名前");
    form.StringGrid1SetEditText(2, 1, "別");  // the source row refuses
    EXPECT_EQ(form.NamesGrid->Cells(2, 1), "顧客");

    form.RadioGroup1->SetItemIndex(1);  // 作成, with a taken name
    EXPECT_FALSE(form.OkBtnClick());
    EXPECT_EQ(boxes.Boxes.back(), "表 新顧客 は既に存在します。");
    EXPECT_EQ(boxes.Captions.back(), "注意");
    form.StringGrid1SetEditText(2, 2, "新顧客2");
    form.StringGrid1SetEditText(3, 2, "新kokyaku2.csv");
    EXPECT_TRUE(form.OkBtnClick());
    EXPECT_FALSE(model.IsUpdate());
    EXPECT_EQ(model.GetFileName(), "data/新kokyaku2.oxr");

    // Shown for real: 作成 with the taken name stays open, then Cancel.
    form.StringGrid1SetEditText(2, 2, "新顧客");
    QTimer::singleShot(0, [&] {
        form.OkBtn->click();
        EXPECT_TRUE(form.isVisible());
        form.CancelBtn->click();
    });
    EXPECT_EQ(form.ShowModal(), TTableUpdDlg::ResultCancel);
}

}  // namespace
