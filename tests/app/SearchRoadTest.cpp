// The main window's search road and folder selection over real tables: clicking folders lists their
// records, Ctrl adds folders of the same table once per record (and selects a folder of another table
// alone), Shift lists a range of siblings, a folder listed as the union of its children stops at the
// children limit, and a node without columns clears the result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include <set>

#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "app/tree/Tv1NodeList.h"
#include "charts/QvChart.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "vcl/controls/Label.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "tests/QtTestSupport.h"
#include "tests/query/DbHandleTestUtil.h"
#include "vcl/controls/ActionList.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {

class SearchWindow : public dbtest::Handle {
protected:
    void SetUp() override {
        dbtest::Handle::SetUp();
        SplashMinimumMs = 0;
        cwd = GetCurrentDir();
        // Sales 1..12 by three clerks; customers in a table of their own.
        dbtest::Rows sales;
        for (int i = 1; i <= 12; ++i) sales.push_back({std::to_string(i), std::string(1, "ABC"[i % 3]), std::to_string(i * 100)});
        AddTable("売上", {{"番号", "int"}, {"担当", "string"}, {"金額", "int"}}, sales);
        AddTable("得意先", {{"コード", "string"}}, {{"X1"}, {"X2"}});
        WriteTree();
    }
    void TearDown() override {
        answerer.reset();
        window.reset();
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
        dbtest::Handle::TearDown();
    }

    // The tree: a table folder of sales with folders per clerk, one of two clerks, and a folder that lists
    // its children together; a table folder of customers with one folder.
    void WriteTree() {
        CTopRuleFolder top;
        top.WriteFileName = dir.File("t.fld").c_str();
        auto table = [&](const char* name, const char* tableName) {
            auto* t = new CRuleFolderTbl(nullptr);
            t->Name = name;
            t->TableName = tableName;
            t->FileName = File(tableName).c_str();
            top.AddChild(t);
            return t;
        };
        auto folder = [](CRuleFolder* parent, const char* name, const char* cond) {
            auto* f = new CRuleFolder(nullptr);
            f->Name = name;
            f->Cond = cond;
            parent->AddChild(f);
            return f;
        };
        CRuleFolder* sales = table("売上表", "売上");
        folder(sales, "A", "担当 = 'A'");
        folder(sales, "B", "担当 = 'B'");
        folder(sales, "C", "担当 = 'C'");
        folder(sales, "AB", "担当 <> 'C'");
        CRuleFolder* all = folder(sales, "全員", "");
        all->ActionFlags |= CRuleFolder::ActAllChildren;
        folder(all, "A1", "担当 = 'A'");
        folder(all, "B1", "担当 = 'B'");
        folder(all, "C1", "担当 = 'C'");
        folder(table("得意先表", "得意先"), "X", "コード = 'X1'");
        ASSERT_TRUE(top.WriteToFile());
        // Read back, the table folders take their tables' columns.
        CTopRuleFolder read;
        read.ReadFileName = read.WriteFileName = top.WriteFileName;
        ASSERT_TRUE(read.ReadFromFile());
        for (int i = 0; i < read.Children.Count(); ++i) read.Children.Get(i)->UpdateCapInfoList();
        ASSERT_TRUE(read.WriteToFile());
    }

    void Start() {
        window = std::make_unique<TFormMain>(std::vector<AnsiString>{AnsiString(dir.File("t").c_str())},
                                             AnsiString(dir.File("talvenor").c_str()));
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList) {
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        answerer->start(5);
        window->show();
        for (int i = 0; i < 10 && !Node("売上表"); ++i) QApplication::processEvents();
        ASSERT_NE(Node("売上表"), nullptr);
    }

    TTreeNode* Find(TTreeNode* node, const AnsiString& text) {
        if (!node || node->Text() == text) return node;
        for (int i = 0; i < node->Count(); ++i)
            if (TTreeNode* found = Find(node->Item(i), text)) return found;
        return nullptr;
    }
    TTreeNode* Node(const char* text) { return Find(window->TreeView1->Items()->GetFirstNode(), text); }
    // Opens a folder node so that its children show.
    void Open(const char* text) {
        Node(text)->Expand(false);
        QApplication::processEvents();
    }
    // Clicks a node with the keys held, the pointer over it as a user's would be.
    void Click(const char* text, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        TTreeView* tree = window->TreeView1;
        TTreeNode* node = Node(text);
        ASSERT_NE(node, nullptr) << text;
        const QPoint at = tree->visualItemRect(node).center();
        QCursor::setPos(tree->viewport()->mapToGlobal(at));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys, at);
        QApplication::processEvents();
    }
    // The record numbers of the result, sorted.
    std::set<int> Numbers() {
        std::set<int> numbers;
        const int cell = window->ResultCaps ? window->ResultCaps->GetByDbName("売上.番号") : -1;
        EXPECT_GE(cell, 0);
        for (int r = 0; cell >= 0 && r < window->ResultList->Count(); ++r)
            numbers.insert(std::stoi(window->ResultList->Get(r, cell).str()));
        return numbers;
    }
    std::string Status() { return window->StatusBar1->PanelText(1).str(); }

    AnsiString cwd;
    std::unique_ptr<TFormMain> window;
    std::unique_ptr<QTimer> answerer;
    std::vector<std::string> boxes;
};

const std::set<int> kA{3, 6, 9, 12}, kB{1, 4, 7, 10}, kC{2, 5, 8, 11};

std::set<int> Join(std::initializer_list<std::set<int>> sets) {
    std::set<int> out;
    for (const auto& s : sets) out.insert(s.begin(), s.end());
    return out;
}
}  // namespace

TEST_F(SearchWindow, ClickingAFolderListsItsRecordsAndCountsThem) {
    Start();
    Click("売上表");
    EXPECT_EQ(Numbers(), Join({kA, kB, kC}));
    EXPECT_EQ(window->HitCount, 12);
    EXPECT_EQ(Status().rfind("件数:12  検索:", 0), 0u) << Status();
    EXPECT_EQ(window->Caption(), window->BaseCaption + " - /" + Node("売上表")->Parent()->Text() + "/売上表");
    Open("売上表");
    Click("A");
    EXPECT_EQ(Numbers(), kA);
    EXPECT_EQ(window->Tv1NodeList->Count(), 1);
    // The grid shows the rows: a heading row and one row per record.
    EXPECT_EQ(window->StringGridEx1->RowCount(), 1 + 4);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SearchWindow, CtrlAddsFoldersOfOneTableAndShowsEveryRecordOnce) {
    Start();
    Open("売上表");
    Click("A");
    Click("AB", Qt::ControlModifier);
    EXPECT_EQ(window->Tv1NodeList->Count(), 2);
    EXPECT_EQ(Numbers(), Join({kA, kB}));  // the records of A found again through AB are not repeated
    EXPECT_EQ(window->HitCount, 8);
    // A folder already listed changes nothing.
    Click("A", Qt::ControlModifier);
    EXPECT_EQ(window->Tv1NodeList->Count(), 2);
    EXPECT_EQ(window->HitCount, 8);
    // A folder of another table is selected alone.
    Open("得意先表");
    Click("X", Qt::ControlModifier);
    EXPECT_EQ(window->Tv1NodeList->Count(), 1);
    ASSERT_EQ(window->ResultList->Count(), 1);
    EXPECT_EQ(window->ResultList->Get(0, window->ResultCaps->GetByDbName("得意先.コード")), "X1");
}

TEST_F(SearchWindow, APlainClickOnTheSelectedFolderListsItAlone) {
    Start();
    Open("売上表");
    Click("A");
    Click("B", Qt::ControlModifier);
    ASSERT_EQ(window->Tv1NodeList->Count(), 2);
    Click("B");
    EXPECT_EQ(window->Tv1NodeList->Count(), 1);
    EXPECT_EQ(Numbers(), kB);
    // After a union of children, a plain click on the child selected lists that child alone.
    Click("全員");
    ASSERT_EQ(window->TreeView1->Selected(), Node("C1"));
    Click("C1");
    EXPECT_EQ(window->Tv1NodeList->Count(), 1);
    EXPECT_EQ(Numbers(), kC);
}

TEST_F(SearchWindow, ShiftListsTheSiblingsBetweenTheTwoFolders) {
    Start();
    Open("売上表");
    Click("A");
    Click("C", Qt::ShiftModifier);
    EXPECT_EQ(window->Tv1NodeList->Count(), 3);
    EXPECT_EQ(Numbers(), Join({kA, kB, kC}));
    EXPECT_EQ(window->HitCount, 12);
}

TEST_F(SearchWindow, AFolderOfChildrenListsTheirUnionUpToTheChildrenLimit) {
    Start();
    Open("売上表");
    Click("全員");
    EXPECT_EQ(window->Tv1NodeList->Count(), 3);
    EXPECT_EQ(Numbers(), Join({kA, kB, kC}));
    EXPECT_EQ(window->TreeView1->Selected(), Node("C1"));  // the last child listed is selected
    EXPECT_TRUE(Node("C1")->isSelected());                  // and highlighted, not the folder clicked
    EXPECT_FALSE(Node("全員")->isSelected());
    // Past the limit the folder is listed alone, after a warning.
    window->SearchMaxExpand = 2;
    Click("A");
    Click("全員");
    EXPECT_EQ(boxes, std::vector<std::string>{"下位のフォルダ数が 2 を超えています。"});
    EXPECT_EQ(window->Tv1NodeList->Count(), 1);
    EXPECT_EQ(window->HitCount, 12);
}

TEST_F(SearchWindow, ADraggedColumnWidthIsKeptAsTheFolders) {
    Start();
    Click("売上表");
    TStringGridEx* grid = window->StringGridEx1;
    const int c = grid->FixedCols();  // the first data column
    auto* cap = static_cast<CCapInfo*>(grid->Objects(c, 0));
    ASSERT_NE(cap, nullptr);
    const int before = grid->ColWidths(c);
    const TRect r = grid->CellRect(c, 0);
    const int y = (r.Top + r.Bottom) / 2;
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Right, y));
    QTest::mouseMove(grid->viewport(), QPoint(r.Right + 40, y));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.Right + 40, y));
    QApplication::processEvents();
    EXPECT_NEAR(grid->ColWidths(c), before + 40, 2);
    EXPECT_EQ(CapAccess::Width(cap), grid->ColWidths(c));
    EXPECT_TRUE(window->FileSaveFol->Enabled());  // saved with the folder tree
    // The next listing of the folder shows the width.
    Open("売上表");
    Click("A");
    Click("売上表");
    EXPECT_EQ(grid->ColWidths(c), CapAccess::Width(cap));
}

TEST_F(SearchWindow, TheChartTabShowsTheChartInPlaceOfTheGrid) {
    Start();
    Click("売上表");
    for (int tab : {2, 3, 1, 0}) {
        window->TabControl1->SetTabIndex(tab);
        window->TabControl1Change();
        const bool chart = tab == 3;
        EXPECT_FALSE(window->NotBuiltLabel->isVisible()) << tab;
        EXPECT_EQ(window->Chart2->isVisible(), chart) << tab;
        EXPECT_EQ(window->StringGridEx1->isVisible(), !chart) << tab;
        if (chart) {
            for (int i = 0; i < 50 && window->Chart2->SeriesCount() == 0; ++i) QApplication::processEvents();
            EXPECT_GT(window->Chart2->SeriesCount(), 0);
            EXPECT_GT(window->Chart2->width(), 100);
        }
    }
    EXPECT_EQ(window->StringGridEx1->RowCount(), 1 + 12);
}

TEST_F(SearchWindow, ANodeWithoutColumnsClearsTheResult) {
    Start();
    Click("売上表");
    ASSERT_EQ(window->ResultList->Count(), 12);
    window->TreeView1->SetSelected(window->TreeView1->Items()->GetFirstNode());
    QApplication::processEvents();
    EXPECT_EQ(window->ResultList->Count(), 0);
    EXPECT_EQ(window->HitCount, 0);
    EXPECT_EQ(window->StringGridEx1->RowCount(), 2);  // one heading row and the hidden empty row
}

// A listing that goes on in the worker shows the rows it has before it ends: at the question at the row
// limit the grid holds every row taken so far, the count in the status bar, scrolling the grid loads the
// rows scrolled to, and the rest of the window takes no input (a key on the tree selects nothing).
namespace {
struct LiveView {
    TFormMain* window = nullptr;
    TTreeNode* selected = nullptr;
    int gridRows = -1, firstPageMs = -1, topBefore = -1, topAfter = -1;
    std::string status, topCell, question;
};
LiveView* g_live = nullptr;

int AnswerAtLimit(const AnsiString& text, const AnsiString& caption, int) {
    LiveView& live = *g_live;
    live.question = caption.str();
    TStringGridEx* grid = live.window->StringGridEx1;
    live.gridRows = grid->RowCount() - grid->FixedRows();
    live.firstPageMs = live.window->FirstPageMs;
    live.status = live.window->StatusBar1->PanelText(1).str();
    live.topBefore = grid->TopRow();
    QWheelEvent wheel(QPointF(5, 5), grid->viewport()->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120 * 3),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    QApplication::processEvents();
    live.topAfter = grid->TopRow();
    live.topCell = grid->Cells(1, grid->TopRow()).str();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(live.window->TreeView1, &down);
    QApplication::processEvents();
    live.selected = live.window->TreeView1->Selected();
    (void)text;
    return 7;  // no: the listing stops at the limit
}
}  // namespace

TEST_F(SearchWindow, TheRowsTakenShowWhileTheListingGoesOn) {
    Start();
    window->resize(500, 260);
    window->SearchMaxCount = 10;
    QApplication::processEvents();
    LiveView live;
    live.window = window.get();
    g_live = &live;
    SetMessageBoxHook(&AnswerAtLimit);
    Click("売上表");
    SetMessageBoxHook(nullptr);
    g_live = nullptr;

    EXPECT_EQ(live.question, "継続の確認");
    EXPECT_EQ(live.gridRows, 10);
    EXPECT_GE(live.firstPageMs, 0);
    EXPECT_EQ(live.status.rfind("件数:10", 0), 0u) << live.status;
    EXPECT_GT(live.topAfter, live.topBefore);
    EXPECT_FALSE(live.topCell.empty());
    EXPECT_EQ(live.selected, Node("売上表"));
    // The final result: the ten rows kept, the listing open for "続き".
    EXPECT_EQ(window->HitCount, 10);
    EXPECT_EQ(window->StringGridEx1->RowCount(), 1 + 10);
    EXPECT_TRUE(window->OpeContinue->Enabled());
}
