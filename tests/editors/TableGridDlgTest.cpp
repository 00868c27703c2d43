// The table column grid: rows of columns and their value rules, empty rows for a new table, locked
// cells of stored columns, growth and reading the rows back by their positions.
#include <gtest/gtest.h>

#include "editors/columns/TableGridDlg.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "vcl/InplaceEdit.h"
#include "tests/QtTestSupport.h"
#include "views/MavoGrid.h"
#include "vcl/controls/Button.h"

#include <QTimer>

namespace {

TStringList TableGridDlgList(std::initializer_list<const char*> items) {
    TStringList l;
    for (const char* s : items) l.Add(s);
    return l;
}

// The order list of the table editor: names carrying their positions.
TStringList Order(std::initializer_list<std::pair<const char*, int>> items) {
    TStringList l;
    // The position travels as a number inside the object pointer. It is no address and must never
    // be followed or freed.
    for (const auto& [name, pos] : items) l.AddObject(name, reinterpret_cast<void*>(intptr_t(pos)));
    return l;
}

// Column 0 is left out, so item 0 of the result is the name in column 1.
std::vector<AnsiString> RowCells(TMavoGrid* g, int row) {
    std::vector<AnsiString> out;
    for (int c = 1; c < g->ColCount(); ++c) out.push_back(g->Cells(c, row));
    return out;
}

// These defaults stand for the rule "32,,", as a new row is read back further down: no input kind,
// only for empty contents.
const std::vector<AnsiString> kNewRow = {"", "文字列", "作る", "可能", "なし", "", "新規作成時", "内容が空の時", "上書"};

}  // namespace

TEST(TableGridDlg, NoColumnsGiveFiftyNewRows) {
    TTableGridDlg dlg;
    TStringList none;
    dlg.SetCols(&none, &none, &none, &none);
    EXPECT_EQ(dlg.Grid->ColCount(), 10);
    // Fifty rows and the heading row. The first and the last are compared because all of them must
    // carry the defaults.
    EXPECT_EQ(dlg.Grid->RowCount(), 51);
    EXPECT_EQ(dlg.Grid->Cells(5, 0), "　入力指定　");
    for (int row : {1, 50}) EXPECT_EQ(RowCells(dlg.Grid, row), kNewRow) << row;
    TStringList names, types, infos;
    dlg.GetCols(&names, &types, &infos);
    EXPECT_EQ(names.Count(), 0) << "empty new rows are not handed back";
}

TEST(TableGridDlg, RulesShowAndReadBackUnchanged) {
    // The leading number is a sum. 373 is 256 (作らない) + 64 (追加) + 32 (内容が空の時) + 16 (新規と更新時) + 4
    // (その時の日付) + 1 (不可). The input kind is one value and not single bits: 10 is the ten-digit
    // date, not 8 and 2 together. Each rule must come back from the cells as the same text.
    struct Case {
        const char* type;
        const char* info;
        std::vector<AnsiString> cells;
    } cases[] = {
        {"keyword", "20,x,", {"c", "キーワード", "作る", "可能", "その時の日付", "x", "新規と更新時", "常時", "上書"}},
        {"string", "18,abc,", {"c", "文字列", "作る", "可能", "ID番号(自動加算)", "abc", "新規と更新時", "常時", "上書"}},
        {"int", "373,,", {"c", "整数", "作らない", "不可", "その時の日付", "", "新規と更新時", "内容が空の時", "追加"}},
        {"real", "10,,", {"c", "実数", "作る", "可能", "10桁日付(YYYY/MM/DD)", "", "新規作成時", "常時", "上書"}},
        {"int", "40,,", {"c", "整数", "作る", "可能", "固定内容", "", "新規作成時", "内容が空の時", "上書"}},
    };
    for (const Case& c : cases) {
        TTableGridDlg dlg;
        TStringList order = Order({{"c", 0}}), names = TableGridDlgList({"c"}), types = TableGridDlgList({c.type}), infos = TableGridDlgList({c.info});
        dlg.SetCols(&order, &names, &types, &infos);
        EXPECT_EQ(RowCells(dlg.Grid, 1), c.cells) << c.info;
        // Starting at -1 shows that GetFromRow really writes the position, since the expected one
        // is 0.
        int index = -1;
        AnsiString name, type, info;
        ASSERT_TRUE(dlg.GetFromRow(1, index, name, type, info));
        EXPECT_EQ(index, 0);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(info, c.info) << c.info;
    }
}

TEST(TableGridDlg, RowsWriteToTheirOwnPositions) {
    TTableGridDlg dlg;
    // The rows are shown in this order, but each writes to the position it carries: row 1 to index
    // 2, row 2 to index 1. Writing by row number would swap 品番 and 数量.
    TStringList order = Order({{"数量", 2}, {"品番", 1}, {"メモ", 3}});
    TStringList names = TableGridDlgList({"__REC__ID__", "品番", "数量", "メモ"});
    TStringList types = TableGridDlgList({"int", "keyword", "int", "string"});
    TStringList infos = TableGridDlgList({"0,,", "0,,", "0,,", "0,,"});
    dlg.SetCols(&order, &names, &types, &infos);
    dlg.SetDbColCount(2);
    TMavoGrid* g = dlg.Grid;
    EXPECT_EQ(g->Cells(1, 1), "数量");
    // The emptied row keeps its place in the lists, so the positions behind it do not shift. Only
    // a new row without a name is left out.
    g->SetCells(1, 3, "");      // メモ emptied: handed back empty
    // Row 2 is 品番, so the fallback type shows up at types[1].
    g->SetCells(2, 2, "整数x");  // no choice: "string"
    // The dialog is never opened here, so its show handler is called by hand before the grid
    // grows.
    dlg.FormShow();
    g->SetRowCount(5);           // a row added below: a new column
    EXPECT_EQ(RowCells(g, 4), kNewRow);
    g->SetCells(1, 4, "新規");
    int index = 0;
    AnsiString name, type, info;
    // Row 0 is the heading and holds no column, so reading it has to fail.
    EXPECT_FALSE(dlg.GetFromRow(0, index, name, type, info));
    dlg.GetCols(&names, &types, &infos);
    EXPECT_EQ(names.Count(), 5);
    EXPECT_EQ(names[1], "品番");
    EXPECT_EQ(types[1], "string");
    EXPECT_EQ(names[2], "数量");
    EXPECT_EQ(names[3], "");
    // The added row carries no position of its own and goes behind the four existing entries.
    EXPECT_EQ(names[4], "新規");
    EXPECT_EQ(infos[4], "32,,");
}

TEST(TableGridDlg, StoredRowsLockNameAndTypeAndTheSheetGrowsAHundredRows) {
    TTableGridDlg dlg;
    TStringList order = Order({{"a", 0}, {"b", 1}, {"c", 2}, {"d", 3}});
    TStringList names = TableGridDlgList({"a", "b", "c", "d"}), types = TableGridDlgList({"int", "int", "int", "int"});
    TStringList infos = TableGridDlgList({"", "", "", ""});
    dlg.SetCols(&order, &names, &types, &infos);
    // The first three rows are stored columns. Only their name and type (columns 1 and 2) are
    // locked, their value rules stay editable, and row 4 is free throughout.
    dlg.SetDbColCount(3);
    for (int row = 1; row <= 4; ++row)
        for (int col = 1; col <= 9; ++col) {
            bool can = true;
            dlg.GridCanEdit(col, row, can);
            EXPECT_EQ(can, row == 4 || col > 2) << col << "," << row;
        }
    // Pasting keeps off the locked cells too.
    dlg.Grid->OnSetPasteText(dlg.Grid, 1, 1, "z");
    // The paste handler is a second way into a cell beside editing, so it needs the same lock: "z"
    // is kept out of row 1 and enters row 4.
    dlg.Grid->OnSetPasteText(dlg.Grid, 1, 4, "z");
    EXPECT_EQ(dlg.Grid->Cells(1, 1), "a");
    EXPECT_EQ(dlg.Grid->Cells(1, 4), "z");

    ShowAndWait(&dlg);
    dlg.Grid->SetSelection(TGridRect{1, 4, 1, 4});
    // Row 4 is the last one, so going down there adds a hundred rows and makes 105 with the
    // heading. About a hundred presses then lead to row 104, and the ones left over must not add a
    // second hundred.
    for (int i = 0; i < 120; ++i) QTest::keyClick(dlg.Grid, Qt::Key_Down);
    EXPECT_EQ(dlg.Grid->RowCount(), 105);
    EXPECT_EQ(RowCells(dlg.Grid, 104), kNewRow);
    dlg.close();
}

TEST(TableGridDlg, OkAsksTheCheckAndStaysOpenOnRefusal) {
    TTableGridDlg dlg;
    TStringList none;
    dlg.SetCols(&none, &none, &none, &none);
    int answer = 0, asked = 0;
    // The handler answers through ok: 0 keeps the dialog open and 1 lets it close with mrOk.
    dlg.OnOk = [&](TTableGridDlg* sender, int& ok) {
        EXPECT_EQ(sender, &dlg);
        ++asked;
        ok = answer;
    };
    // ShowModal does not return until the dialog closes, so both clicks have to be queued before
    // it is called.
    QTimer::singleShot(0, [&] {
        dlg.OKBtn->click();
        EXPECT_TRUE(dlg.isVisible());
        answer = 1;
        dlg.OKBtn->click();
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    EXPECT_EQ(asked, 2);
}

TEST(TableGridDlg, TypedCharactersShiftJisLacksAreRefusedByName) {
    TTableGridDlg dlg;
    TStringList none;
    dlg.SetCols(&none, &none, &none, &none);
    ShowAndWait(&dlg);
    dlg.Grid->SetSelection(TGridRect{1, 1, 1, 1});
    dlg.Grid->SetCellEdit(true);
    TInplaceEdit* editor = dlg.Grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    // An older message is cleared first, so the one checked below can only come from the typing
    // that follows.
    ClearPrintErrStr();
    editor->insertPlainText(QStringLiteral("売上"));
    // A Hangul syllable has no code in Shift-JIS. It must be refused before it reaches the cell,
    // and not arrive there as a replacement character.
    editor->insertPlainText(QString(QChar(0xD55C)));
    EXPECT_EQ(dlg.Grid->Cells(1, 1), "売上");
    EXPECT_EQ(editor->Text(), "売上");
    EXPECT_EQ(PrintErrStr(), "文字 U+D55C はシフトJISで表せないため使えません。");
    // A question mark that is really typed has to pass, so the refusal cannot simply look for "?"
    // in the converted text.
    editor->insertPlainText(QStringLiteral("高?"));
    EXPECT_EQ(dlg.Grid->Cells(1, 1), "売上高?");
    dlg.close();
}
