// The main window's record commands on a copy of the sample: edit and add through the record editing
// dialog (driven as a user would, cell texts typed into its sheet and OK pressed), the write bracket held
// elsewhere, joined columns never written, grid rows mapped to the view rows the filler stored, a failed
// row among updated ones, add through a shortcut folder, and delete interactively and in batch mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>

#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "app/records/EditDlg.h"
#include "app/log/ErrorReporting.h"
#include "cards/CandForm.h"
#include "app/records/RecordRows.h"
#include "cards/CardDlg.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "app/tree/TreeNodeData.h"
#include "folders/base/StringsList.h"
#include "folders/binding/RfCmdStage.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/WorkerFlags.h"
#include "query/handle/DbHandle.h"
#include "query/handle/DbUserModel.h"
#include "rtl/ErrorReport.h"
#include "views/GridUtil.h"
#include "rtl/Files.h"
#include "sample/Sample.h"
#include "tests/users/TestUser.h"
#include "tests/app/RecordFixture.h"
#include "app/main/UserHooks.h"
#include "users/QvLog.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"
#include "views/MavoGrid.h"
#include "views/StringGridEx.h"

using Lines = std::vector<std::string>;

namespace {
constexpr const char* kRecordCommandsLogTable = "QVログ";

struct RecordCommands : ::testing::Test {
    QTemporaryDir dir;
    AnsiString out;
    AnsiString cwd = GetCurrentDir();
    std::unique_ptr<TFormMain> window;
    std::unique_ptr<QTimer> driver;
    std::vector<AnsiString> boxTexts;
    bool confirm = false;  // message boxes are answered with Enter (OK) instead of Escape
    // What to do at each showing of the editing dialog; the answer closes it.
    std::deque<std::function<int(TEditDlg*)>> sheets;
    int shown = 0;

    void SetUp() override {
        SplashMinimumMs = 0;
        out = dir.path().toStdString().c_str();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, out));
        window = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        EditDlg = new TEditDlg(window.get());
        driver = std::make_unique<QTimer>();
        QObject::connect(driver.get(), &QTimer::timeout, [this] { Drive(); });
        driver->start(5);
        window->resize(1200, 700);
        window->show();
        for (int i = 0; i < 10 && !window->TreeView1->Items()->GetFirstNode(); ++i) QApplication::processEvents();
        // The operation log over a log table of its own.
        ASSERT_TRUE(recordtest::AddLogTable(window->TopFolder, out, kRecordCommandsLogTable));
        QvLog->SeTableName(kRecordCommandsLogTable);
        QvLog->SetRuleFolder(window->TopFolder);
        ASSERT_TRUE(QvLog->IsActive());
    }
    void TearDown() override {
        driver.reset();
        QvLog->SetRuleFolder(nullptr);
        window.reset();  // with the dialog
        EditDlg = nullptr;
        CommandMode = false;
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
    }
    void Drive() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList) {
                boxTexts.push_back(d->Label1->Caption());
                QTest::keyClick(d, confirm ? Qt::Key_Return : Qt::Key_Escape);
            }
        if (EditDlg && EditDlg->isVisible() && EditDlg->IsModal()) {
            ++shown;
            int result = mrCancel;
            if (!sheets.empty()) {
                auto step = sheets.front();
                sheets.pop_front();
                result = step(EditDlg);
            }
            EditDlg->SetModalResult(result);
        }
    }
    // Lists a first-level folder as a click would.
    void List(const char* name) {
        TTreeNode* node = Child(window->TreeView1->Items()->GetFirstNode(), name);
        ASSERT_NE(node, nullptr) << name;
        window->TreeView1->SetSelected(node);
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
    }
    static TTreeNode* Child(TTreeNode* parent, const char* name) {
        for (int i = 0; parent && i < parent->Count(); ++i)
            if (parent->Item(i)->Text() == name) return parent->Item(i);
        return nullptr;
    }
    // Marks exactly the grid rows first..last (grid rows) as selected.
    void SelectRows(int first, int last) {
        TStringGridEx* g = window->StringGridEx1;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r) g->SetRowSelects(r, false);
        g->SetSelection(TGridRect{g->FixedCols(), first, g->ColCount() - 1, last});
    }
    // 売上 listed with the joined customer name beside the customer code, its first row selected.
    void ListSalesWithCustomerNames() {
        CDbFolder* sales = NodeFolder(Child(window->TreeView1->Items()->GetFirstNode(), "売上"));
        recordtest::AddColumn(sales->RuleFolder, "得意先.得意先名", "得意先名");
        List("売上");
        SelectRows(1, 1);
    }
    // The view row a grid row shows.
    TStringList* ViewRow(int gridRow) {
        return window->ListRows()->Get(window->GridRowToDataIndex(window->StringGridEx1, gridRow));
    }
    int ViewColumn(const char* dbName) { return window->ResultCaps->GetByDbName(dbName); }
    AnsiString Cell(int gridRow, const char* dbName) { return ViewRow(gridRow)->Strings(ViewColumn(dbName)); }
    // The sheet column headed name; -1 when none.
    static int SheetColumn(TEditDlg* d, const char* name) {
        for (int c = 1; c < d->Grid()->ColCount(); ++c)
            if (d->Grid()->Cells(c, 0) == name) return c;
        return -1;
    }
    Lines Sales(const char* cols, const char* cond) { return recordtest::Rows(out, "売上", cols, cond); }
    // Runs one command set of folder, command word and input file in batch mode, as the command line would.
    bool RunSet(const char* folder, const char* word, const AnsiString& input = AnsiString(), bool children = false) {
        CommandMode = true;
        window->Command = TCommandSet{};
        window->Command.CmdFolder = folder;
        window->Command.CmdWord = word;
        window->Command.CmdInput = input;
        window->Command.CmdAllChildren = children;
        const bool done = window->ExecCommand_a();
        CommandMode = false;
        return done;
    }
    Lines Log() { return recordtest::Rows(out, kRecordCommandsLogTable, "QVログ.表名,QVログ.操作,QVログ.本文", "QVログ.操作 <> ''"); }
};

TEST(RecordLineBreaks, SheetShowsCrLfAndStoresLf) {
    const std::pair<const char*, const char*> toSheet[] = {
        {"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"\n", "\r\n"}, {"plain", "plain"}};
    for (const auto& [view, sheet] : toSheet) EXPECT_EQ(lf_to_crlf(view), AnsiString(sheet)) << view;
    const std::pair<const char*, const char*> toView[] = {
        {"a\r\nb", "a\nb"}, {"a\rb", "a\rb"}, {"ab\r", "ab"}, {"a\r\n\r\n", "a\n\n"}, {"", ""}};
    for (const auto& [sheet, view] : toView) EXPECT_EQ(crlf_to_lf(sheet), AnsiString(view)) << sheet;
}

TEST_F(RecordCommands, EditWritesTheChangedCellOfOneOfTwoRowsAndLogsIt) {
    List("売上");
    SelectRows(1, 2);
    const AnsiString first = Cell(1, "売上.伝票番号"), second = Cell(2, "売上.伝票番号");
    const AnsiString secondCount = Cell(2, "売上.数量");
    // A value with a line break is shown over two lines in the sheet.
    bool checkedWhileOpen = false;
    sheets.push_back([&](TEditDlg* d) {
        checkedWhileOpen = window->OpeEdit->Checked();
        EXPECT_EQ(d->Caption(), AnsiString("データの編集"));
        EXPECT_EQ(d->Grid()->RowCount(), 3);
        EXPECT_TRUE(d->OKBtn->isEnabled());
        const int count = SheetColumn(d, "数量"), person = SheetColumn(d, "担当者");
        EXPECT_GT(count, 0);
        EXPECT_GT(person, 0);
        EXPECT_EQ(d->Grid()->Cells(count, 2), secondCount);
        d->Grid()->SetCells(count, 1, "99");
        d->Grid()->SetCells(person, 1, "一行目\r\n二行目\r");
        return mrOk;
    });
    // The commands are wired and enabled on a listed table.
    for (TAction* a : {window->OpeEdit, window->OpeAdd, window->OpeDelete}) EXPECT_TRUE(a->Enabled()) << a->Name.str();
    window->OpeEdit->Execute();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(checkedWhileOpen);
    EXPECT_FALSE(window->OpeEdit->Checked());
    EXPECT_EQ(Sales("売上.数量,売上.担当者", ("売上.伝票番号 = " + first).c_str()), Lines{"99|一行目\n二行目"});
    EXPECT_EQ(Sales("売上.数量", ("売上.伝票番号 = " + second).c_str()), Lines{secondCount.str()});
    const Lines log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("売上|データ編集|フォルダー "), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("のデータ 1 件を更新。"), std::string::npos) << log[0];
    // The sheet is back to 2 x 2.
    EXPECT_EQ(EditDlg->Grid()->ColCount(), 2);
    EXPECT_EQ(EditDlg->Grid()->RowCount(), 2);
}

TEST_F(RecordCommands, AJoinedColumnIsShownButNeverWritten) {
    CDbFolder* sales = NodeFolder(Child(window->TreeView1->Items()->GetFirstNode(), "売上"));
    ASSERT_NE(sales, nullptr);
    recordtest::AddColumn(sales->RuleFolder, "得意先.得意先名", "得意先名");
    List("売上");
    SelectRows(1, 1);
    const AnsiString code = Cell(1, "売上.得意先コード"), name = Cell(1, "得意先.得意先名");
    ASSERT_FALSE(name.IsEmpty());
    sheets.push_back([&](TEditDlg* d) {
        const int joined = SheetColumn(d, "得意先名");
        EXPECT_GT(joined, 0);
        EXPECT_EQ(d->Grid()->Cells(joined, 1), name);
        d->Grid()->SetCells(joined, 1, "書き換え");
        return mrOk;
    });
    window->OpeEditExecute();
    EXPECT_EQ(recordtest::Rows(out, "得意先", "得意先.得意先名", ("得意先.得意先コード = '" + code + "'").c_str()),
              Lines{name.str()});
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(boxTexts.empty());
}

TEST_F(RecordCommands, ARefusedBracketShowsTheSheetAgainWithTheEdits) {
    List("売上");
    SelectRows(1, 1);
    const AnsiString number = Cell(1, "売上.伝票番号");
    // The definition stays when the command rebuilds the run-time folders.
    CRuleFolder* folder = window->ListedFolder()->RuleFolder;
    ASSERT_TRUE(folder->BeginWrite());  // held by another operation
    sheets.push_back([&](TEditDlg* d) {
        d->Grid()->SetCells(SheetColumn(d, "数量"), 1, "77");
        return mrOk;
    });
    sheets.push_back([&](TEditDlg* d) {
        EXPECT_EQ(PrintErrStr(), AnsiString("他で処理中なので、更新ができません。"));
        EXPECT_EQ(d->Grid()->Cells(SheetColumn(d, "数量"), 1), AnsiString("77"));
        EXPECT_EQ(Sales("売上.数量", ("売上.伝票番号 = " + number).c_str()), Lines{Cell(1, "売上.数量").str()});
        folder->EndWrite();  // the other operation ends
        return mrOk;
    });
    window->OpeEditExecute();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Sales("売上.数量", ("売上.伝票番号 = " + number).c_str()), Lines{"77"});
    // The bracket was given back.
    EXPECT_TRUE(folder->BeginWrite());
    folder->EndWrite();
}

TEST_F(RecordCommands, TheAfterEditScriptsChangesAreWrittenToo) {
    List("売上");
    CRuleFolder* def = window->ListedFolder()->RuleFolder;
    def->SearchCmdName = "金額の計算";
    def->SearchCmd = "setvalue('金額', 数量 * 100)";
    def->ActionFlags |= CRuleFolder::SceneBit(RfCmdAfterEdit);
    SelectRows(1, 1);
    const AnsiString number = Cell(1, "売上.伝票番号");
    sheets.push_back([&](TEditDlg* d) {
        d->Grid()->SetCells(SheetColumn(d, "数量"), 1, "3");
        return mrOk;
    });
    window->OpeEditExecute();
    EXPECT_EQ(Sales("売上.数量,売上.金額", ("売上.伝票番号 = " + number).c_str()), Lines{"3|300"});
}

TEST_F(RecordCommands, AddInsertsTheFilledCellsOfNewRowsOnly) {
    List("売上");
    const size_t before = Sales("売上.伝票番号", "").size();
    SelectRows(1, 1);
    const AnsiString copied = Cell(1, "売上.伝票番号");
    sheets.push_back([&](TEditDlg* d) {
        EXPECT_EQ(d->Caption(), AnsiString("データの追加"));
        // The copied row, then fifty empty rows.
        EXPECT_EQ(d->Grid()->RowCount(), 1 + 1 + 50);
        EXPECT_EQ(reinterpret_cast<intptr_t>(d->Grid()->Objects(0, 2)), 0);
        d->Grid()->SetCells(SheetColumn(d, "担当者"), 3, "新人");
        return mrOk;
    });
    window->OpeAddExecute();
    EXPECT_EQ(Sales("売上.伝票番号", "").size(), before + 1);
    EXPECT_EQ(Sales("売上.担当者,売上.得意先コード,売上.商品コード", "売上.担当者 = '新人'"), Lines{"新人||"});
    // The copied row, left unchanged, was not written.
    EXPECT_EQ(Sales("売上.伝票番号", ("売上.伝票番号 = " + copied).c_str()).size(), 1u);
    const Lines log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("データ追加|フォルダー "), std::string::npos);
    EXPECT_NE(log[0].find("のデータ 1 件を追加、0 件を更新。"), std::string::npos) << log[0];
}

TEST_F(RecordCommands, GridRowsGoToTheViewRowsTheFillerStored) {
    List("売上");
    TStringGridEx* g = window->StringGridEx1;
    ASSERT_GT(g->RowCount(), 3);
    // The filler tags grid row 1 with view row 2: the commands follow it, not "grid row - 1".
    const int firstCol = g->FixedCols() - g->FixedDatCols();
    g->SetObjects(firstCol, 1, reinterpret_cast<void*>(LoadedTag(2)));
    SelectRows(1, 1);
    TStringList* shownRow = window->ListRows()->Get(2);
    const AnsiString number = shownRow->Strings(ViewColumn("売上.伝票番号"));
    sheets.push_back([&](TEditDlg* d) {
        EXPECT_EQ(reinterpret_cast<intptr_t>(d->Grid()->Objects(0, 1)), 3);
        EXPECT_EQ(d->Grid()->Cells(SheetColumn(d, "伝票番号"), 1), number);
        return mrCancel;
    });
    window->OpeEditExecute();
    EXPECT_EQ(shown, 1);
    // Delete, confirmed: the record of view row 2 goes.
    confirm = true;
    g->SetObjects(firstCol, 1, reinterpret_cast<void*>(LoadedTag(2)));
    SelectRows(1, 1);
    const size_t before = Sales("売上.伝票番号", "").size();
    window->OpeDeleteExecute();
    EXPECT_EQ(boxTexts, std::vector<AnsiString>{"削除します。よろしいですか？"});
    EXPECT_EQ(Sales("売上.伝票番号", "").size(), before - 1);
    EXPECT_TRUE(Sales("売上.伝票番号", ("売上.伝票番号 = " + number).c_str()).empty());
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_NE(Log()[0].find("データ削除|フォルダー "), std::string::npos);
}

TEST_F(RecordCommands, AFailedRowIsReportedAndTheUpdatedOnesStillLogged) {
    List("売上");
    SelectRows(1, 2);
    const AnsiString first = Cell(1, "売上.伝票番号");
    // The second row's record id names no record: its update fails, said once as a record gone.
    ViewRow(2)->Put(ViewColumn("売上.__REC__ID__"), "999999");
    sheets.push_back([&](TEditDlg* d) {
        const int count = SheetColumn(d, "数量");
        d->Grid()->SetCells(count, 1, "11");
        d->Grid()->SetCells(count, 2, "12345");
        return mrOk;
    });
    window->OpeEditExecute();
    EXPECT_EQ(PrintErrStr(), AnsiString("このレコードはほかで削除されたか、読み込めません。保存しません。"));
    EXPECT_EQ(Sales("売上.数量", ("売上.伝票番号 = " + first).c_str()), Lines{"11"});
    EXPECT_TRUE(Sales("売上.数量", "売上.数量 = 12345").empty());
    const Lines log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("のデータ 1 件を更新。"), std::string::npos) << log[0];
}

TEST_F(RecordCommands, AddThroughAShortcutWritesToItsTarget) {
    CDbFolder* customers = NodeFolder(Child(window->TreeView1->Items()->GetFirstNode(), "得意先"));
    ASSERT_NE(customers, nullptr);
    recordtest::AddShortcut(customers->RuleFolder, "売上へ", "/売上");
    window->RefreshTreeView(nullptr);
    TTreeNode* customersNode = Child(window->TreeView1->Items()->GetFirstNode(), "得意先");
    customersNode->Expand(false);
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    TTreeNode* link = Child(customersNode, "売上へ");
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(NodeFolder(link)->GetDbFolder()->RuleFolder->GetTableName(0), AnsiString("売上"));
    window->TreeView1->SetSelected(link);
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    const size_t sales = Sales("売上.伝票番号", "").size();
    const size_t others = recordtest::Rows(out, "得意先", "得意先.得意先コード", "").size();
    sheets.push_back([&](TEditDlg* d) {
        const int person = SheetColumn(d, "担当者");
        EXPECT_GT(person, 0);
        for (int r = 1; r < d->Grid()->RowCount(); ++r)
            if (!d->Grid()->Objects(0, r)) {
                d->Grid()->SetCells(person, r, "近道");
                break;
            }
        return mrOk;
    });
    window->OpeAddExecute();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Sales("売上.伝票番号", "").size(), sales + 1);
    EXPECT_EQ(Sales("売上.担当者", "売上.担当者 = '近道'"), Lines{"近道"});
    EXPECT_EQ(recordtest::Rows(out, "得意先", "得意先.得意先コード", "").size(), others);
}

TEST_F(RecordCommands, BatchDeleteRemovesEveryRowWithoutAsking) {
    List("売上");
    const int rows = window->ListRows()->Count();
    ASSERT_GT(rows, 0);
    ASSERT_EQ(Sales("売上.伝票番号", "").size(), static_cast<size_t>(rows));
    SelectRows(1, 1);
    CommandMode = true;
    window->OpeDeleteExecute();
    CommandMode = false;
    EXPECT_TRUE(boxTexts.empty());
    EXPECT_TRUE(Sales("売上.伝票番号", "").empty());
}

// A batch 削除 of a condition folder takes the folder's records from its listing, keeping no result: the
// table keeps exactly the records outside the folder, the log counts the deleted ones as the list's delete
// does, and nothing is left listed. Where the folder runs a script for every deleted record, the script
// still runs once for each of them, with its row.
TEST_F(RecordCommands, BatchDeleteOfAConditionFolderLeavesExactlyTheRecordsOutsideIt) {
    struct Case {
        const char* folder;
        const char* cond;
        bool script;
    };
    const Case cases[] = {{"大口取引（10万円以上）", "売上.金額 >= 100000", false},
                          {"2024年", "売上.売上日 >= '2024/01/01' AND 売上.売上日 <= '2024/12/31'", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // The tree is rebuilt after each deletion: its nodes are found afresh.
        TTreeNode* sales = Child(window->TreeView1->Items()->GetFirstNode(), "売上");
        ASSERT_NE(sales, nullptr);
        sales->Expand(false);
        TTreeNode* node = Child(sales, c.folder);
        ASSERT_NE(node, nullptr);
        CDbFolder* folder = NodeFolder(node);
        if (c.script) {
            folder->RuleFolder->SearchCmdName = "削除記録";
            folder->RuleFolder->SearchCmd = "logprint('ログ', '売上', '削除時', 伝票番号)";
            folder->RuleFolder->ActionFlags |= 0x2000;  // scene: at delete
        }
        const Lines inside = Sales("売上.伝票番号", c.cond);
        ASSERT_FALSE(inside.empty());
        Lines outside;
        for (const std::string& no : Sales("売上.伝票番号", ""))
            if (std::find(inside.begin(), inside.end(), no) == inside.end()) outside.push_back(no);
        const Lines logged = Log();
        const std::string fullName = folder->GetFullName().str();
        ASSERT_TRUE(RunSet((AnsiString("/売上/") + c.folder).c_str(), "削除"));
        EXPECT_EQ(Sales("売上.伝票番号", ""), outside);
        EXPECT_EQ(window->ListedTreeNode, nullptr);
        EXPECT_EQ(window->ResultList->Count(), 0);
        // The log gains one row for the deletion and, with the script, one for each deleted record.
        Lines expected = logged, log = Log();
        expected.push_back("売上|データ削除|フォルダー " + fullName + " のデータ " + std::to_string(inside.size()) + " 件を削除。");
        if (c.script)
            for (const std::string& no : inside) expected.push_back("売上|削除時|" + no);
        std::sort(log.begin(), log.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(log, expected);
        // The folder is empty now: the next set lists it afresh, finds nothing and has nothing to delete.
        EXPECT_TRUE(RunSet((AnsiString("/売上/") + c.folder).c_str(), "削除"));
        EXPECT_EQ(Log().size(), expected.size());
    }
}

// With -m every child of an enumeration is deleted in turn, each from its own listing, though the tree is
// rebuilt after each one.
TEST_F(RecordCommands, BatchDeleteOfEveryChildDeletesEachChildsRecords) {
    Lines kept = Sales("売上.伝票番号", "売上.売上日 < '2023/01/01' OR 売上.売上日 > '2023/12/31'");
    ASSERT_LT(kept.size(), Sales("売上.伝票番号", "").size());
    ASSERT_TRUE(RunSet("/売上/2023年", "削除", AnsiString(), true));
    Lines left = Sales("売上.伝票番号", "");
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
}

// The batch 削除 asks every listed row the delete right: a user who may delete only his own sales deletes
// those of the folder and keeps everybody else's; a user who owns none of them is refused, and the set fails.
TEST_F(RecordCommands, BatchDeleteKeepsTheRecordsTheUserMayNotDelete) {
    TTreeNode* salesNode = Child(window->TreeView1->Items()->GetFirstNode(), "売上");
    ASSERT_NE(salesNode, nullptr);
    CRuleFolder* sales = NodeFolder(salesNode)->RuleFolder;
    CDbHandle* handle = sales->GetDbHandle();
    // 佐藤's sales are user 2's, the others user 1's; the table is user 1's and group 2's, whose members
    // read every record and change only their own.
    ASSERT_TRUE(handle->AddColumn("売上", "__PU_OWNER_ID__", "int", 0));
    TStringList one, two;
    one.Add("1");
    two.Add("2");
    ASSERT_TRUE(handle->Update("売上.__PU_OWNER_ID__", "売上", &one, ""));
    ASSERT_TRUE(handle->Update("売上.__PU_OWNER_ID__", "売上", &two, "売上.担当者 = '佐藤 一郎'"));
    ASSERT_TRUE(handle->SetUserId("売上", "1", "2"));
    ASSERT_TRUE(handle->SetAcTableId("売上", "DB1"));
    ASSERT_TRUE(handle->SetAccMode("売上", "ff:0:4"));
    recordtest::AddColumn(sales, "売上.__PU_OWNER_ID__", "所有者");
    const char* big = "売上.金額 >= 100000";
    salesNode->Expand(false);
    const std::string fullName = NodeFolder(Child(salesNode, "大口取引（10万円以上）"))->GetFullName().str();
    const Lines all = Sales("売上.伝票番号", "");
    const Lines his = Sales("売上.伝票番号", "売上.金額 >= 100000 AND 売上.担当者 = '佐藤 一郎'");
    ASSERT_FALSE(his.empty());
    ASSERT_GT(Sales("売上.伝票番号", big).size(), his.size());
    Lines kept;
    for (const std::string& no : all)
        if (std::find(his.begin(), his.end(), no) == his.end()) kept.push_back(no);

    // The user database's tables, by which a logged-in user's database is known.
    ASSERT_TRUE(recordtest::AddLogTable(window->TopFolder, out, "QVユーザ"));
    ASSERT_TRUE(recordtest::AddLogTable(window->TopFolder, out, "QVグループ"));
    TestUser user;
    user.SetAccTableName("QVユーザ", "QVグループ");
    user.SetTopRule(window->TopFolder);
    CQvUser* const saved = QvUser;
    QvUser = &user;
    SetDbUserModel(&user);
    user.LogIn("3", "2");  // owns none of them
    const bool refused = RunSet("/売上/大口取引（10万円以上）", "削除");
    user.LogIn("2", "2");
    const bool done = RunSet("/売上/大口取引（10万円以上）", "削除");
    QvUser = saved;
    SetDbUserModel(saved);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(done);
    EXPECT_EQ(Sales("売上.伝票番号", ""), kept);
    EXPECT_EQ(Log(), Lines{"売上|データ削除|フォルダー " + fullName + " のデータ " + std::to_string(his.size()) + " 件を削除。"});
}

// A run whose first set imports and whose next set runs the folder's process: the import lists nothing, and
// the process, which lists the folder afresh, works on the imported row as on the others.
TEST_F(RecordCommands, AProcessAfterABatchImportWorksOnTheImportedRowsToo) {
    CRuleFolder* sales = NodeFolder(Child(window->TreeView1->Items()->GetFirstNode(), "売上"))->RuleFolder;
    sales->SearchCmdName = "処理済み";
    sales->SearchCmd = "setvalue('担当者', '処理済')";
    sales->ActionFlags |= 0x200;  // scene: the process command
    const AnsiString input = out + "/in.csv";
    ASSERT_TRUE(WriteWholeFile(input, "20001,2024/12/01,C001,P02,1,500,佐藤 一郎\r\n"));
    const size_t before = Sales("売上.伝票番号", "").size();
    ASSERT_TRUE(RunSet("/売上", "CSV入力", input));
    EXPECT_EQ(window->ResultList->Count(), 0);
    ASSERT_TRUE(RunSet("/売上", "処理"));
    EXPECT_EQ(Sales("売上.伝票番号", "").size(), before + 1);
    EXPECT_EQ(Sales("売上.伝票番号", "売上.担当者 <> '処理済'"), Lines{});
    EXPECT_EQ(Sales("売上.担当者", "売上.伝票番号 = 20001"), Lines{"処理済"});
}

TEST_F(RecordCommands, TheCardWindowSavesAndAddsOneRecord) {
    List("売上");
    const int index = window->GridRowToDataIndex(window->StringGridEx1, 1);
    TStringList* row = window->ListRows()->Get(index);
    const AnsiString number = Cell(1, "売上.伝票番号");
    TStringList card;
    card.Assign(*row);
    card.Put(ViewColumn("売上.数量"), "5");
    window->CardRecState = 0;
    EXPECT_EQ(window->CardBoxSaveRec(nullptr, index, &card), TCardSave::Saved);
    EXPECT_EQ(Sales("売上.数量", ("売上.伝票番号 = " + number).c_str()), Lines{"5"});
    EXPECT_EQ(row->Strings(ViewColumn("売上.数量")), AnsiString("5"));
    // Nothing changed: true, nothing written; a row past the rows: false.
    EXPECT_EQ(window->CardBoxSaveRec(nullptr, index, &card), TCardSave::Saved);
    EXPECT_EQ(window->CardBoxSaveRec(nullptr, window->ListRows()->Count(), &card), TCardSave::Failed);
    EXPECT_EQ(window->CardRecState, 2);

    const size_t before = Sales("売上.伝票番号", "").size();
    card.Put(ViewColumn("売上.担当者"), "カード");
    EXPECT_TRUE(window->CardBoxAddRec(nullptr, &card));
    EXPECT_EQ(Sales("売上.伝票番号", "").size(), before + 1);
    EXPECT_EQ(Sales("売上.数量", "売上.担当者 = 'カード'"), Lines{"5"});
    EXPECT_EQ(window->CardRecState, 3);
    Lines log = Log();
    ASSERT_EQ(log.size(), 2u);
    std::sort(log.begin(), log.end());
    EXPECT_NE(log[0].find("カード追加|フォルダー "), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("カード編集|フォルダー "), std::string::npos) << log[1];
}

TEST_F(RecordCommands, TheDialogCentresItsButtonsAndCopiesAJoinedColumnWithItsKey) {
    CDbFolder* sales = NodeFolder(Child(window->TreeView1->Items()->GetFirstNode(), "売上"));
    recordtest::AddColumn(sales->RuleFolder, "得意先.得意先名", "得意先名");
    List("売上");
    SelectRows(1, 2);
    const AnsiString code = Cell(1, "売上.得意先コード"), name = Cell(1, "得意先.得意先名");
    sheets.push_back([&](TEditDlg* d) {
        const int span = d->CancelBtn->Left() + d->CancelBtn->Width() - d->OKBtn->Left();
        EXPECT_EQ(d->OKBtn->Left(), (d->Panel1->Width() - span) / 2);
        TMavoGrid* g = d->Grid();
        const int joined = SheetColumn(d, "得意先名"), person = SheetColumn(d, "担当者");
        AnsiString text;
        d->StrGridGetCopyText(g, joined, 1, text);
        EXPECT_EQ(text, "\b" + name + "\b得意先.得意先名\b" + code + "\b売上.得意先コード\b");
        // Pasted back, its value is stored (the related record is the candidate list's to bring).
        d->StrGridSetPasteText(g, joined, 2, text);
        EXPECT_EQ(g->Cells(joined, 2), name);
        d->StrGridSetPasteText(g, person, 2, text);
        EXPECT_EQ(g->Cells(person, 2), name);
        // Four characters beginning with BS are plain text.
        d->StrGridSetPasteText(g, person, 1, "\babc");
        EXPECT_EQ(g->Cells(person, 1), AnsiString("\babc"));
        // A column of the folder's own table copies as its text.
        d->StrGridGetCopyText(g, person, 1, text);
        EXPECT_EQ(text, AnsiString("\babc"));
        // Input-method keys and Left or Right never start the typing assistance; the first other key does.
        // (Escape is the dialog's: it closes it.)
        bool can = true;
        d->StringGridEx1xSelectCell(person, 1, can);
        g->SetCellEdit(true);
        for (Word key : {Word(229), Word(21), Word(0x25), Word(0x27)}) {
            d->StringGridEx1xKeyDown(key, TShiftState());
            EXPECT_EQ(d->CandCount, 0) << key;
        }
        Word a = 'A';
        d->StringGridEx1xKeyDown(a, TShiftState());
        EXPECT_EQ(d->CandCount, 1);
        d->StringGridEx1xSelectCell(person, 2, can);
        EXPECT_EQ(d->CandCount, 0);
        return mrCancel;
    });
    window->OpeEditExecute();
    EXPECT_EQ(shown, 1);
    // Closing unbinds the dialog.
    EXPECT_EQ(EditDlg->Folder, nullptr);
    EXPECT_EQ(EditDlg->ViewCaps, nullptr);
}

// Typing a customer code into the sheet offers the customers from the first code not below it, with their
// names; Enter writes the chosen code and its name into the row as one undo step.
TEST_F(RecordCommands, TheSheetOffersRelatedRowsAsCandidatesAndAdoptsOne) {
    ListSalesWithCustomerNames();
    TCandForm cand;
    CandForm = &cand;
    sheets.push_back([&](TEditDlg* d) {
        TMavoGrid* g = d->Grid();
        const int code = SheetColumn(d, "得意先コード"), name = SheetColumn(d, "得意先名");
        bool can = true;
        d->StringGridEx1xSelectCell(code, 1, can);
        g->SetCellEdit(true);
        Word key = 'C';
        d->StringGridEx1xKeyDown(key, TShiftState());
        g->SetEditText(code, 1, "C002");
        EXPECT_TRUE(cand.isVisible());
        EXPECT_GE(cand.CandCount, 2);
        EXPECT_EQ(cand.CandGrid->Cells(cand.KeyCol, 2), AnsiString("C002"));
        Word down = 0x28;  // the sheet's Down goes to the list
        d->StringGridEx1xKeyDown(down, TShiftState());
        EXPECT_EQ(down, 0);
        const AnsiString chosen = cand.CandGrid->Cells(cand.KeyCol, 3);
        Word enter = 0x0D;
        d->StringGridEx1xKeyDown(enter, TShiftState());
        EXPECT_FALSE(cand.isVisible());
        EXPECT_EQ(g->Cells(code, 1), chosen);
        EXPECT_EQ(chosen, AnsiString("C003"));
        EXPECT_FALSE(g->Cells(name, 1).IsEmpty());
        for (int c = 0; c < cand.CandGrid->ColCount(); ++c)
            if (cand.CandGrid->Cells(c, 0) == AnsiString("得意先名")) {
                EXPECT_EQ(g->Cells(name, 1), cand.CandGrid->Cells(c, 3));
            }
        return mrCancel;
    });
    window->OpeEditExecute();
    EXPECT_EQ(cand.Folder, nullptr);  // closing the sheet unbinds the list
    CandForm = nullptr;
}
}  // namespace

// Typing a customer code into the card's code frame offers the customers from the first code not below
// it; Down on the frame's last line hands the keys to the list, Down moves it and Enter writes the chosen
// code and its name into the card's frames.
TEST_F(RecordCommands, TheCardOffersRelatedRowsAsCandidatesAndAdoptsOne) {
    ListSalesWithCustomerNames();
    TCandForm cand;
    CandForm = &cand;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TCardDlg* card = window->CardWindow;
        ASSERT_NE(card, nullptr);
        ran = true;
        TQvCardMemo *code = nullptr, *name = nullptr;
        for (int i = 0; i < card->CardBox1->Columns.Count(); ++i) {
            TQvCardColumn* column = card->CardBox1->Columns.GetItem(i);
            if (column->GetCaption() == "得意先コード") code = column->Memo();
            if (column->GetCaption() == "得意先名") name = column->Memo();
        }
        ASSERT_NE(code, nullptr);
        ASSERT_NE(name, nullptr);
        code->setFocus();
        QApplication::processEvents();
        if (card->EditedFrame != code) card->CardBox1Enter(code);
        EXPECT_EQ(cand.EditControl, code);
        code->selectAll();
        QTest::keyClicks(code, "C002");
        EXPECT_EQ(code->GetText(), AnsiString("C002"));
        EXPECT_TRUE(cand.isVisible());
        EXPECT_GE(cand.CandCount, 2);
        // The list loaded as the code was typed selects the first candidate not below it.
        const int typed = cand.CandGrid->Row();
        EXPECT_EQ(cand.CandGrid->Cells(cand.KeyCol, typed), AnsiString("C002"));
        QTest::keyClick(code, Qt::Key_Down);  // the keys go to the list
        EXPECT_TRUE(cand.ListFocused);
        EXPECT_EQ(cand.CandGrid->Row(), typed);
        QTest::keyClick(code, Qt::Key_Down);
        const AnsiString chosen = cand.CandGrid->Cells(cand.KeyCol, typed + 1);
        AnsiString chosenName;
        for (int c = 0; c < cand.CandGrid->ColCount(); ++c)
            if (cand.CandGrid->Cells(c, 0) == AnsiString("得意先名")) chosenName = cand.CandGrid->Cells(c, typed + 1);
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_FALSE(cand.isVisible());
        EXPECT_EQ(chosen, AnsiString("C003"));
        EXPECT_EQ(code->GetText(), chosen);
        EXPECT_FALSE(chosenName.IsEmpty());
        EXPECT_EQ(name->GetText(), chosenName);
        EXPECT_TRUE(card->OpeSave->Enabled());
        card->OpeSave->SetEnabled(false);  // the edit is left unsaved
        card->OpeCloseExecute();
    });
    window->OpeCard->Execute();
    ASSERT_TRUE(ran);
    EXPECT_EQ(cand.Folder, nullptr);  // closing the card unbinds the list
    EXPECT_FALSE(cand.OnAdoptCand);
    CandForm = nullptr;
}

// The card opened by its tool button, the code box clicked and a code typed over its text (Ctrl+A): Escape
// while the candidate list shows under the typed code closes the list and leaves the card open, with the
// typed text; a second Escape closes the card.
TEST_F(RecordCommands, EscapeClosesTheCardsCandidateListOnly) {
    ListSalesWithCustomerNames();
    TCandForm cand;
    CandForm = &cand;
    bool ran = false;
    bool stayed = false;
    QTimer::singleShot(0, [&] {
        TCardDlg* card = window->CardWindow;
        ASSERT_NE(card, nullptr);
        ran = true;
        TQvCardMemo* code = nullptr;
        for (int i = 0; i < card->CardBox1->Columns.Count(); ++i)
            if (card->CardBox1->Columns.GetItem(i)->GetCaption() == "得意先コード")
                code = card->CardBox1->Columns.GetItem(i)->Memo();
        ASSERT_NE(code, nullptr);
        (void)QTest::qWaitForWindowActive(card);
        // The box draws its value on a surface in its place: the click lands on whatever shows there.
        QWidget* surface = code->parentWidget();
        const QPoint at = code->geometry().center();
        QWidget* shown = surface->childAt(at);
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, shown->mapFrom(surface, at));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), code);
        QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(code, "C00");
        ASSERT_TRUE(cand.isVisible());
        QTest::keyClick(code, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(cand.isVisible());
        stayed = card->isVisible();
        EXPECT_EQ(code->GetText(), AnsiString("C00"));
        card->OpeSave->SetEnabled(false);  // the edit is left unsaved
        if (card->isVisible()) QTest::keyClick(code, Qt::Key_Escape);
        QApplication::processEvents();
        if (card->isVisible()) card->OpeCloseExecute();
    });
    QWidget* open = window->ToolBar4->widgetForAction(window->OpeCard->QtAction());
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(stayed);
    CandForm = nullptr;
}

TEST_F(RecordCommands, TheCardWindowStepsOverTheSelectedRowsAndSavesAnEdit) {
    // The card's messages go through the program's message boxes.
    InstallErrorReporting();
    struct Remove {
        ~Remove() { RemoveErrorReporting(); }
    } remove;
    List("売上");
    TStringGridEx* g = window->StringGridEx1;
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) g->SetRowSelects(r, false);
    for (int r : {2, 5, 9}) g->SetRowSelects(r, true);
    const AnsiString number = Cell(5, "売上.伝票番号");
    std::vector<int> visited;
    AnsiString firstShown, third;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TCardDlg* card = window->CardWindow;
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->isVisible());
        ran = true;
        visited.push_back(card->CurrentRow);
        int numberColumn = -1, quantityColumn = -1;
        for (int i = 0; i < card->CardBox1->Columns.Count(); ++i) {
            if (card->CardBox1->Columns.GetItem(i)->GetCaption() == "伝票番号") numberColumn = i;
            if (card->CardBox1->Columns.GetItem(i)->GetCaption() == "数量") quantityColumn = i;
        }
        ASSERT_GE(numberColumn, 0);
        ASSERT_GE(quantityColumn, 0);
        firstShown = card->CardBox1->Columns.GetItem(numberColumn)->GetText();
        card->OpeNextExecute();
        visited.push_back(card->CurrentRow);
        // The edit of the second record is saved through the main window's record handler.
        card->CardBox1->Columns.GetItem(quantityColumn)->SetText("77");
        EXPECT_TRUE(card->OpeSave->Enabled());
        card->OpeSaveExecute();
        EXPECT_FALSE(card->OpeSave->Enabled());
        card->OpeNextExecute();
        visited.push_back(card->CurrentRow);
        card->OpeNextExecute();
        visited.push_back(card->CurrentRow);
        // "全表示": the next row, selected or not.
        card->CheckBox1->SetChecked(true);
        card->CurrentRow = 2;
        card->SetItemText();
        card->OpeNextExecute();
        third = card->CardBox1->Columns.GetItem(numberColumn)->GetText();
        visited.push_back(card->CurrentRow);
        card->OpeCloseExecute();
    });
    window->OpeCard->Execute();
    ASSERT_TRUE(ran);
    EXPECT_EQ(visited, (std::vector<int>{2, 5, 9, 9, 3}));
    EXPECT_EQ(firstShown, Cell(2, "売上.伝票番号"));
    EXPECT_EQ(third, Cell(3, "売上.伝票番号"));
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], AnsiString("次はありません。"));
    EXPECT_EQ(Sales("売上.数量", ("売上.伝票番号 = " + number).c_str()), Lines{"77"});
    const Lines log = Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("売上|カード編集|フォルダー "), std::string::npos) << log[0];
    EXPECT_EQ(window->CardWindow->Folder, nullptr) << "the card lets go of the folder when it closes";
}
