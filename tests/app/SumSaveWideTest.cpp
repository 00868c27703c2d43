// A wide summary saved as a new table through the real windows: 売上 with a summary of two viewpoints and
// eleven columns between them (集計順位, 構成比 and 累計 of 金額の合計, 金額's 合計, 平均, 最小, 最大 and 範囲,
// 数量's 分散 and 標準偏差, 得意先コード's 列挙数) and 件数 behind the second; 集計 → 集計結果の保存, 表作成 in
// 表の選択 (its boxes and the table editor answered), the new table chosen, 開始. Every summary column
// lands in its own column: the new table's batch export reads, column for column, as the summary's own
// batch export (-t 集計). A table made with 表作成 is the one chosen: OK goes on to save into it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>

#include "BatchRun.h"
#include "tests/Eventually.h"
#include "SampleWindowFixture.h"
#include "app/analyses/SaveSumDlg.h"
#include "app/import/SelectFolderDlg.h"
#include "editors/columns/SumColRules.h"
#include "editors/tables/EditTableDlg.h"
#include "recfile/values/CommaText.h"
#include "rtl/CFormat.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/Button.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/ListBox.h"

namespace {

using Table = std::map<std::string, std::vector<std::string>>;  // heading -> cells in row order

std::vector<std::string> WithoutSeparators(std::vector<std::string> cells) {
    for (std::string& cell : cells) cell.erase(std::remove(cell.begin(), cell.end(), ','), cell.end());
    return cells;
}

struct SumSaveWide : SampleWindow {
    // The columns as 集計書式編集 writes them into 売上's summary definition.
    void DefineWideSummary() {
        CRuleFolder* sales = ChildNamed(w->TopFolder, "売上");
        ASSERT_NE(sales, nullptr);
        auto list = std::make_unique<CCapInfoList>();
        const auto add = [&](const char* db, int kind, int method, const char* name = nullptr,
                             const char* formula = nullptr) {
            SumColRules::TSumColPanel panel;
            panel.DbName = db;
            panel.Kind = kind;
            panel.Method = method;
            panel.Name = name ? AnsiString(name) : SumColRules::DefaultName(db, kind, method, 0);
            if (formula) panel.Formula = formula;
            const int at = *db ? sales->CapInfoList->GetByDbName(db) : -1;
            CCapInfo* cap = SumColRules::NewCap();
            SumColRules::WritePanel(panel, at >= 0 ? sales->CapInfoList->Get(at) : nullptr, *cap);
            list->Add(cap);
        };
        using namespace SumColRules;
        add("売上.担当者", KindViewpoint, 0);
        add("", KindExtension, 0, "売上順位", "集計順位(金額の合計)");
        add("", KindExtension, 0, "売上構成比", "集計構成比(金額の合計)");
        add("", KindExtension, 0, "売上累計", "集計累計(金額の合計)");
        for (int method : {1, 2, 4, 5, 3}) add("売上.金額", KindAggregate, method);  // 合計 平均 最小 最大 範囲
        for (int method : {7, 8}) add("売上.数量", KindAggregate, method);          // 分散 標準偏差
        add("売上.得意先コード", KindAggregate, 6);                                 // 列挙数
        add("売上.商品コード", KindViewpoint, 0);
        add("売上.伝票番号", KindAggregate, 0);  // 件数
        sales->SumCapInfoList = std::move(list);
        sales->UpdateSumCapInfoListHir();
        ASSERT_TRUE(w->TopFolder->WriteToFile());
    }

    // A batch export read back: the headings of its first line and the cells below them.
    Table Export(const QStringList& args, const char* name, std::vector<std::string>* headings = nullptr) {
        const QString file = dir.path() + "/" + name;
        QString err;
        EXPECT_EQ(RunBatch(dir.path(), dir.path() + "/talvenor-sample", args + QStringList{"-c", ToQString(AnsiString("CSV出力")), "-o", file}, &err), 0)
            << err.toStdString();
        std::string all;
        EXPECT_TRUE(ReadWholeFile(AnsiString(file.toStdString().c_str()), all)) << name;
        std::vector<std::vector<std::string>> lines;
        for (size_t at = 0; at < all.size();) {
            size_t end = all.find('\n', at);
            if (end == std::string::npos) end = all.size();
            std::string line = all.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            at = end + 1;
            if (line.empty()) continue;
            TStringList cells;
            if (line.find('\t') != std::string::npos) {
                for (size_t from = 0;;) {
                    const size_t tab = line.find('\t', from);
                    cells.Add(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from).c_str());
                    if (tab == std::string::npos) break;
                    from = tab + 1;
                }
            } else {
                CommaText2List(line.c_str(), cells);
            }
            std::vector<std::string> row;
            for (int i = 0; i < cells.Count(); ++i) row.push_back(cells[i].str());
            lines.push_back(row);
        }
        Table table;
        if (lines.empty()) return table;
        if (headings) *headings = lines[0];
        for (size_t r = 1; r < lines.size(); ++r)
            for (size_t c = 0; c < lines[0].size(); ++c)
                table[lines[0][c]].push_back(c < lines[r].size() ? lines[r][c] : std::string());
        return table;
    }
};

TEST_F(SumSaveWide, EverySummaryColumnLandsInItsOwnColumnOfTheNewTable) {
    DefineWideSummary();
    List("売上");
    Tab(1);
    ASSERT_TRUE(w->SumMod && w->SumMod->CurDst && w->SumMod->CurDst->Count() > 0);
    const int summaryRows = w->SumMod->CurDst->Count();

    QTimer editorStep, saveStep;
    std::vector<AnsiString> pairedSources;  // the save dialog's summary columns whose table column is their own
    ChooseMenu(w->MainMenu2, "集計", "集計結果の保存", [&] {
        auto* pick = WaitForModal<TSelectFolderDlg>();
        ASSERT_NE(pick, nullptr);
        // 表作成: the box on the columns moved behind the viewpoints, the editor's OK, the file's creation.
        answers = {Qt::Key_Return, Qt::Key_Return};
        WhenModalShown<TEditTableDlg>(editorStep, [](TEditTableDlg* editor) {
            QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(pick->Button3, Qt::LeftButton);
        int made = -1;
        for (int i = 0; i < pick->FolderListBox->Count(); ++i)
            if (pick->FolderListBox->Items(i) == "売上の集計") made = i;
        ASSERT_GE(made, 0) << "the new table is listed";
        QTest::mouseClick(pick->FolderListBox->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pick->FolderListBox->visualItemRect(pick->FolderListBox->item(made)).center());
        WhenModalShown<TSaveSumDlg>(saveStep, [&](TSaveSumDlg* save) {
            TStringGrid* grid = save->Preview;
            for (int c = 0; c < grid->ColCount(); ++c)
                if (grid->Objects(c, 0) && grid->Objects(c, 1) && grid->Cells(c, 0) == grid->Cells(c, 1))
                    pairedSources.push_back(grid->Cells(c, 1));
            answers = {Qt::Key_Return};  // 保存成功 … 件
            QTest::mouseClick(save->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(pick->Button1, Qt::LeftButton);
    });
    for (int i = 0; i < 50 && std::find_if(boxes.begin(), boxes.end(), [](const std::string& b) {
                                  return b.find(AnsiString("保存成功").str()) != std::string::npos;
                              }) == boxes.end();
         ++i)
        QTest::qWait(10);
    EXPECT_EQ(pairedSources.size(), 14u) << "the dialog shows every summary column under its own table column";
    const std::string done = CFormat("保存成功 %d 件、エラー 0 件", summaryRows).str();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), done), boxes.end()) << ::testing::PrintToString(boxes);
    ASSERT_TRUE(w->TopFolder->WriteToFile());
    w.reset();

    std::vector<std::string> headings;
    const Table summary = Export({"-f", ToQString(AnsiString("/売上")), "-t", ToQString(AnsiString("集計"))}, "sum.csv", &headings);
    const Table saved = Export({"-f", ToQString(AnsiString("/売上の集計"))}, "saved.csv");
    ASSERT_EQ(headings.size(), 14u) << ::testing::PrintToString(headings);
    for (const std::string& heading : headings) {
        SCOPED_TRACE(heading);
        ASSERT_EQ(saved.count(heading), 1u);
        const std::vector<std::string>& column = saved.at(heading);
        ASSERT_EQ(column.size(), static_cast<size_t>(summaryRows));
        // The summary's export may end with its total row, which is no summary row. Thousands separators
        // are the looks of a column, not its value: a text column (範囲) shows none.
        const std::vector<std::string>& shown = summary.at(heading);
        ASSERT_GE(shown.size(), column.size());
        EXPECT_EQ(WithoutSeparators(column),
                  WithoutSeparators(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<long>(column.size()))));
    }
}

TEST_F(SumSaveWide, TheTableMadeInTheTablePickerIsChosenForTheSave) {
    List("売上");
    Tab(1);
    QTimer editorStep, saveStep;
    AnsiString target;  // the save dialog's caption, naming the table it saves into
    ChooseMenu(w->MainMenu2, "集計", "集計結果の保存", [&] {
        auto* pick = WaitForModal<TSelectFolderDlg>();
        ASSERT_NE(pick, nullptr);
        answers = {Qt::Key_Return};  // 作成の確認
        WhenModalShown<TEditTableDlg>(editorStep, [](TEditTableDlg* editor) {
            QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        });
        QTest::mouseClick(pick->Button3, Qt::LeftButton);
        WhenModalShown<TSaveSumDlg>(saveStep, [&](TSaveSumDlg* save) {
            target = save->Caption();
            QTest::mouseClick(save->CancelBtn, Qt::LeftButton);
        });
        QTest::mouseClick(pick->Button1, Qt::LeftButton);
    });
    EXPECT_TRUE(Eventually([&] { return !target.IsEmpty(); }));
    EXPECT_EQ(target, AnsiString("集計結果の保存 - 保存先：売上の集計")) << ::testing::PrintToString(boxes);
}

}  // namespace
