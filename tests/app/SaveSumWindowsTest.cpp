// Saving a summary's rows into a table through the real windows: the table picked in "表の選択", the
// columns paired in "集計結果の保存", the rows written by the import worker and the counts shown; the save
// dialog refuses OK without a table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ImportTables.h"
#include "app/analyses/SaveSumDlg.h"
#include "app/analyses/SumSaveWindows.h"
#include "app/workers/ProgressForm.h"
#include "io/ImportSettings.h"
#include "io/ReadingDlg.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/List.h"
#include "summary/SummaryMod.h"
#include "tests/QtTestSupport.h"
#include "vcl/QtText.h"
#include "vcl/StringGrid.h"
#include "vcl/controls/Button.h"

namespace {

std::vector<std::string> g_saveSumWindowsBoxes;
int RecordBox(const AnsiString& text, const AnsiString& caption, int) {
    g_saveSumWindowsBoxes.push_back(caption.str() + ":" + text.str());
    return IDOK;
}

// A tree whose one table folder is the test's table.
struct Tree : CTopRuleFolder {
    explicit Tree(CRuleFolder* t) : table(t) {}
    int GetTableFolderList(TList* list) override {
        list->Add(table);
        return list->Count();
    }
    CRuleFolder* table;
};

// Text of this file (Shift_JIS) for the windows.
QString Q(const char* text) { return ToQString(AnsiString(text)); }

QPushButton* ButtonOf(QWidget* w, const char* text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isVisible() && b->text() == Q(text)) return b;
    return nullptr;
}

// Plays the user: OK in the table picker, 開始 (or what start says) in the save dialog, OK in the boxes.
struct SaveSumWindowsUser {
    const char* start = "開始";
    std::vector<std::string> seen;  // window titles and box texts
    bool stop = false;
    QObject guard;  // a pending look dies with the user
    void Watch() {
        QTimer::singleShot(10, &guard, [this] {
            if (stop) return;
            Watch();
            if (QWidget* w = QApplication::activeModalWidget()) {
                const QString title = w->windowTitle();
                if (title == Q("表の選択")) {
                    seen.push_back(ToAnsi(title).str());
                    if (QPushButton* ok = ButtonOf(w, "OK")) ok->click();
                    return;
                }
                if (title.startsWith(Q("集計結果の保存 - "))) {
                    seen.push_back(ToAnsi(title).str());
                    if (QPushButton* b = ButtonOf(w, start)) b->click();
                    return;
                }
                for (QLabel* label : w->findChildren<QLabel*>())
                    if (label->text().contains(Q("件")) || label->text().contains(Q("指定"))) {
                        seen.push_back(ToAnsi(label->text()).str());
                        QTest::keyClick(w, Qt::Key_Return);
                        return;
                    }
            }
        });
    }
};

CCapInfo* Column(const char* heading, const char* db, bool viewpoint, int kind = 0) {
    auto* c = new CCapInfo;
    c->Name = heading;
    c->DbName = db;
    c->Viewpoint = viewpoint;
    c->SumType = kind;
    return c;
}

class SaveSumWindows : public ::testing::Test {
protected:
    void SetUp() override {
        tables.MakeCustomers();
        InstallSumSaveWindows(true);
        g_saveSumWindowsBoxes.clear();
        SetMessageBoxHook(RecordBox);
        const char* names[] = {"得意先コード", "得意先名", "地域", "都道府県", "担当者"};
        for (const char* n : names) caps.Add(Column(n, (std::string("得意先.") + n).c_str(), true));
        caps.Add(Column("合計", "得意先.与信限度額", false, 4));
        for (int r = 0; r < 12; ++r) {
            auto* row = new TStringList;
            for (const char* cell : {"C0", "名", "関東", "東京都", "佐藤"}) row->Add(cell);
            (*row)[0] = ("C" + std::to_string(100 + r)).c_str();
            row->Add(std::to_string(1000 * r).c_str());
            rows.Add(row);
        }
        sum.Caps = &caps;
        sum.CurDst = &rows;
    }
    void TearDown() override {
        user.stop = true;
        sum.Caps = nullptr;
        sum.CurDst = nullptr;
        InstallSumSaveWindows(false);
        SetMessageBoxHook(nullptr);
    }

    ImportTables tables;
    Tree tree{tables.Folder()};
    CCapInfoList caps;
    CStringsList rows;
    CSummaryMod sum;
    SaveSumWindowsUser user;
};

TEST_F(SaveSumWindows, EverySummaryRowBecomesARecord) {
    user.Watch();
    EXPECT_TRUE(sum.SaveSum(&tree, nullptr));
    ASSERT_EQ(user.seen.size(), 2u);
    EXPECT_EQ(user.seen[0], "表の選択");
    EXPECT_EQ(user.seen[1], "集計結果の保存 - 保存先：得意先");
    EXPECT_EQ(g_saveSumWindowsBoxes, (std::vector<std::string>{"集計結果の保存:保存成功 12 件、エラー 0 件"}));
    const std::vector<std::string> saved = tables.Rows();
    ASSERT_EQ(saved.size(), 12u);  // all rows, not only the ten previewed
    EXPECT_EQ(saved[11], "C111|名|関東|東京都|佐藤|11000");
}

TEST_F(SaveSumWindows, CancellingTheSaveDialogWritesNothing) {
    user.start = "キャンセル";
    user.Watch();
    EXPECT_FALSE(sum.SaveSum(&tree, nullptr));
    EXPECT_TRUE(tables.Rows().empty());
    EXPECT_TRUE(g_saveSumWindowsBoxes.empty());
    InstallSumSaveWindows(false);  // no windows: nothing can be saved
    EXPECT_FALSE(sum.SaveSum(&tree, nullptr));
}

// Every heading of the mapping grid, target and source, and every previewed value shows whole in its
// column (a date cut to "2023/01/0" reads as another day).
TEST_F(SaveSumWindows, TheMappingGridShowsItsHeadingsAndPreviewWhole) {
    caps.Add(Column("与信限度額の合計構成比", "得意先.与信限度額", false, 4));
    (*rows.Get(3))[2] = "関東地方（一都六県）";
    TSaveSumDlg dlg;
    dlg.SetTopRule(&tree);
    dlg.SetItems(tables.Folder());
    dlg.SetCaps(&caps);
    dlg.SetData(&rows);
    ShowAndWait(&dlg);
    TStringGrid* grid = dlg.Preview;
    const QFontMetrics metrics(grid->font());
    ASSERT_GE(grid->ColCount(), 7);
    ASSERT_EQ(grid->RowCount(), 12);  // two heading rows and ten previewed
    for (int c = 0; c < grid->ColCount(); ++c)
        for (int r = 0; r < grid->RowCount(); ++r)
            for (const QString& line : ToQString(grid->Cells(c, r)).split('\n'))
                EXPECT_GE(grid->ColWidths(c), metrics.horizontalAdvance(line.trimmed()) + 4)
                    << "column " << c << " row " << r << ": " << line.toStdString();
    dlg.close();
}

// The save's progress window, on which the user presses 中止 when the first count shows: the worker waits
// for that count to be shown, so the save is under way when the click comes, however fast the machine.
struct StoppingProgressForm : TProgressForm {
    StoppingProgressForm(TProgressKind kind, CProgressDialog* dialog) : TProgressForm(kind, dialog), model(dialog) {}
    void ShowModal() override {
        if (auto* reading = dynamic_cast<TReadingDlg*>(model)) {
            TReadingTh* worker = reading->Worker();
            auto shown = worker->ProgressControl;
            worker->ProgressControl = [this, shown](const AnsiString& text) {
                if (shown) shown(text);
                if (!pressed) {
                    pressed = true;
                    QTest::mouseClick(AbortBtn, Qt::LeftButton);
                }
            };
        }
        TProgressForm::ShowModal();
    }
    CProgressDialog* model;
    bool pressed = false;
};
CProgressView* MakeStoppingProgressForm(TProgressKind kind, CProgressDialog* dialog) {
    return new StoppingProgressForm(kind, dialog);
}

// 中止 during the save takes back what was saved, or keeps it when keeping was chosen; either way the box says
// the save was stopped and counts no failed row.
TEST_F(SaveSumWindows, AStopIsReportedAsAStopThatTookTheSaveBackOrKeptIt) {
    const bool keepBefore = ReadCsvKeepStored;
    SetProgressViewFactory(MakeStoppingProgressForm);
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "taken back");
        ReadCsvKeepStored = keep;
        g_saveSumWindowsBoxes.clear();
        user.Watch();
        EXPECT_TRUE(sum.SaveSum(&tree, nullptr));
        ASSERT_EQ(g_saveSumWindowsBoxes.size(), 1u);
        const std::string said = g_saveSumWindowsBoxes[0];
        const size_t stored = tables.Rows().size();
        EXPECT_NE(said.find(AnsiString("エラー 0 件").str()), std::string::npos) << said;
        if (keep) {
            EXPECT_GE(stored, 1u);
            EXPECT_LT(stored, 12u);
            EXPECT_NE(said.find(CFormat("保存を中止しました。中止までに保存した %d 件は表に残っています。", int(stored)).str()),
                      std::string::npos)
                << said;
        } else {
            EXPECT_EQ(stored, 0u);
            EXPECT_NE(said.find(AnsiString("保存を中止し、保存した分を取り消しました").str()), std::string::npos) << said;
            EXPECT_NE(said.find(AnsiString("表は保存前のままです。").str()), std::string::npos) << said;
        }
    }
    SetProgressViewFactory(nullptr);
    ReadCsvKeepStored = keepBefore;
}

}  // namespace
