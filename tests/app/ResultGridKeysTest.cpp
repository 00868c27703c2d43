// The result grid of the main window on the bundled sample driven with the keyboard and the mouse: each
// selection key (arrows, PgUp/PgDn, Home/End, Ctrl+Home/End, each with and without Shift) moves the
// selection or, with Shift, extends it from the anchor; the rows painted selected are the rows marked, and
// Delete with ＯＫ deletes exactly them (read back from the stored table). データ → CSV出力 says how many
// rows it writes and offers every row where a listing's lone current row is all that is selected. After each
// command that refreshes the list (データ → 再検索, a record dropped on a clerk's folder, データの編集 and データの
// 追加 closed with ＯＫ, a delete, a folder made, フォルダ編集 closed) exactly the rows the user chose are
// selected (none once they are gone), and the grid (or the tree, where it had them) has the keyboard focus:
// the keys that follow act on what shows selected.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTabBar>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <set>

#include "SampleWindowFixture.h"
#include "app/output/CsvWriteDlg.h"
#include "rtl/Files.h"
#include "tests/app/RecordFixture.h"
#include "rtl/Color.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/RadioGroup.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "app/records/EditDlg.h"
#include "app/tree/TreeDropMark.h"
#include "app/workers/CmdYesNoForm.h"
#include "editors/folders/FolCreateDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/workers/CmdYesNoUnit.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/ToolBar.h"
#include "views/MavoGrid.h"

namespace {

struct ResultGridKeys : SampleWindow {
    AnsiString out;

    void SetUp() override {
        SampleWindow::SetUp();
        out = dir.path().toStdString().c_str();
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // A click on the folder's node in the tree (a folder under 売上 reached by opening 売上 first).
    void ClickNode(const char* text) {
        if (!Node(text)) {
            TTreeNode* sales = Node("売上");
            ASSERT_NE(sales, nullptr);
            sales->Expand(false);
            Settle();
        }
        TTreeNode* node = Node(text);
        ASSERT_NE(node, nullptr) << text;
        w->TreeView1->scrollToItem(node);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, w->TreeView1->visualItemRect(node).center());
        Settle();
        ASSERT_EQ(w->TreeView1->Selected(), node);
    }
    std::vector<std::string> StoredNumbers() { return recordtest::Rows(out, "売上", "売上.伝票番号", ""); }
    // The invoice number a grid row shows.
    std::string NumberOf(int row) {
        const int cell = w->ResultCaps->GetByDbName("売上.伝票番号");
        const int index = w->GridRowToDataIndex(Grid(), row);
        if (index < 0 || index >= w->ListRows()->Count()) return std::string();
        return w->ListRows()->Get(index, cell).str();
    }
    int RowOf(const char* number) {
        for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r)
            if (NumberOf(r) == number) return r;
        return -1;
    }
    void ClickRow(int row) {
        ASSERT_GE(row, Grid()->FixedRows());
        Grid()->SetTopRow(std::max(Grid()->FixedRows(), row - 2));
        Settle();
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Centre(Column("伝票番号"), row));
        Settle();
        w->ClickState.Tick = 0;
    }
    void FocusGrid() {
        if (QApplication::activeWindow() != w.get()) QApplication::setActiveWindow(w.get());
        Grid()->setFocus(Qt::MouseFocusReason);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), Grid());
    }
    // The grid rows marked as selected, read after the grid painted itself.
    std::vector<int> Marked() {
        std::vector<int> rows;
        for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r)
            if (Grid()->RowSelects(r)) rows.push_back(r);
        return rows;
    }
    // The data rows in view that the grid paints in the selection colour.
    std::vector<int> PaintedSelected() {
        const QImage picture = Picture(Grid()->viewport());
        const int c = Column("伝票番号");
        std::vector<int> rows;
        for (int r = Grid()->TopRow(); r < std::min(Grid()->RowCount(), Grid()->TopRow() + Grid()->VisibleRowCount()); ++r) {
            const TRect cell = Grid()->CellRect(c, r);
            if (PixelAt(picture, cell.Left + 2, cell.Top + 2) == ColorToRGB(clHighlight)) rows.push_back(r);
        }
        return rows;
    }
    std::vector<int> InView(const std::vector<int>& rows) {
        std::vector<int> shown;
        for (int r : rows)
            if (r >= Grid()->TopRow() && r < Grid()->TopRow() + Grid()->VisibleRowCount()) shown.push_back(r);
        return shown;
    }
    // Delete on the grid answered with ＯＫ (Return).
    void DeleteShown() {
        FocusGrid();
        answers = {Qt::Key_Return};
        TypeKey(Qt::Key_Delete);
        Settle();
        EXPECT_EQ(boxes, std::vector<std::string>{"削除します。よろしいですか？"});
        boxes.clear();
    }
};

std::vector<int> Span(int a, int b) {
    std::vector<int> rows;
    for (int r = std::min(a, b); r <= std::max(a, b); ++r) rows.push_back(r);
    return rows;
}

}  // namespace

// On 売上 sorted by 伝票番号, from a clicked row: every selection key without Shift leaves the row it reaches
// selected alone, with Shift the rows from the anchor to it; the grid paints those rows selected and no
// other. Delete and ＯＫ then delete exactly the rows selected.
TEST_F(ResultGridKeys, EachSelectionKeyMovesOrExtendsTheSelectionAndDeleteTakesTheRowsShown) {
    ClickNode("売上");
    ClickHeading("伝票番号");
    const std::vector<std::string> before = StoredNumbers();
    ASSERT_EQ(NumberOf(Grid()->FixedRows()), "10001");
    const int first = Grid()->FixedRows(), last = Grid()->RowCount() - 1;
    ClickRow(RowOf("10007"));
    ASSERT_EQ(Marked(), std::vector<int>{RowOf("10007")});
    FocusGrid();
    struct TStep {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const std::vector<TStep> steps = {
        {"Down", Qt::Key_Down, none},           {"Shift+Down", Qt::Key_Down, shift},
        {"Shift+Down", Qt::Key_Down, shift},    {"Up", Qt::Key_Up, none},
        {"Shift+Up", Qt::Key_Up, shift},        {"PgDn", Qt::Key_PageDown, none},
        {"Shift+PgDn", Qt::Key_PageDown, shift}, {"PgUp", Qt::Key_PageUp, none},
        {"Shift+PgUp", Qt::Key_PageUp, shift},  {"End", Qt::Key_End, none},
        {"Shift+Up", Qt::Key_Up, shift},        {"Home", Qt::Key_Home, none},
        {"Shift+Down", Qt::Key_Down, shift},    {"Ctrl+End", Qt::Key_End, ctrl},
        {"Shift+Ctrl+Home", Qt::Key_Home, shift | ctrl}, {"Ctrl+Home", Qt::Key_Home, ctrl},
        {"Shift+End", Qt::Key_End, shift},      {"Down", Qt::Key_Down, none},
        {"Shift+Home", Qt::Key_Home, shift},    {"Ctrl+End", Qt::Key_End, ctrl},
        {"Up", Qt::Key_Up, none},               {"Shift+Ctrl+End", Qt::Key_End, shift | ctrl},
        {"Ctrl+Home", Qt::Key_Home, ctrl},      {"Down", Qt::Key_Down, none},
        {"Down", Qt::Key_Down, none},           {"Down", Qt::Key_Down, none},
        {"Down", Qt::Key_Down, none},           {"Down", Qt::Key_Down, none},
        {"Shift+Ctrl+End", Qt::Key_End, shift | ctrl},
    };
    int anchor = Grid()->Row();
    for (const TStep& step : steps) {
        const int from = Grid()->Row();
        const int page = Grid()->VisibleRowCount();
        TypeKey(step.key, step.mods);
        Settle();
        const int row = Grid()->Row();
        switch (step.key) {
            case Qt::Key_Down: EXPECT_EQ(row, std::min(from + 1, last)) << step.name; break;
            case Qt::Key_Up: EXPECT_EQ(row, std::max(from - 1, first)) << step.name; break;
            case Qt::Key_PageDown: EXPECT_EQ(row, std::min(from + page, last)) << step.name; break;
            case Qt::Key_PageUp: EXPECT_EQ(row, std::max(from - page, first)) << step.name; break;
            case Qt::Key_Home: EXPECT_EQ(row, first) << step.name; break;
            default: EXPECT_EQ(row, last) << step.name; break;
        }
        if (!(step.mods & Qt::ShiftModifier)) anchor = row;
        const std::vector<int> painted = PaintedSelected();
        const std::vector<int> expected = Span(anchor, row);
        EXPECT_EQ(Marked(), expected) << step.name << " from row " << from;
        EXPECT_EQ(painted, InView(expected)) << step.name << " from row " << from;
    }
    // The walk ended on the rows from 10006 to the last one.
    const std::vector<int> selected = Marked();
    ASSERT_EQ(selected, Span(RowOf("10006"), last));
    std::set<std::string> gone;
    for (int r : selected) gone.insert(NumberOf(r));
    DeleteShown();
    std::vector<std::string> expected;
    for (const std::string& number : before)
        if (!gone.count(number)) expected.push_back(number);
    EXPECT_EQ(StoredNumbers(), expected);
}

// Click 10007, Ctrl+End (the last row alone shows selected), Delete, ＯＫ: that row alone is gone.
TEST_F(ResultGridKeys, CtrlEndFromAClickedRowDeletesOnlyTheLastRow) {
    ClickNode("売上");
    ClickHeading("伝票番号");
    std::vector<std::string> expected = StoredNumbers();
    ClickRow(RowOf("10007"));
    FocusGrid();
    TypeKey(Qt::Key_End, Qt::ControlModifier);
    Settle();
    const int last = Grid()->RowCount() - 1;
    const std::string lastNumber = NumberOf(last);
    ASSERT_EQ(lastNumber, *std::max_element(expected.begin(), expected.end()));
    EXPECT_EQ(PaintedSelected(), std::vector<int>{last});
    EXPECT_EQ(Marked(), std::vector<int>{last});
    DeleteShown();
    expected.erase(std::find(expected.begin(), expected.end(), lastNumber));
    EXPECT_EQ(StoredNumbers(), expected);
}

namespace {
// The data lines of a written CSV file (the heading line left out), its first field each.
std::vector<std::string> CsvFirstFields(const AnsiString& name) {
    std::string text;
    EXPECT_TRUE(ReadWholeFile(name, text)) << name.str();
    std::vector<std::string> fields;
    size_t at = text.find("\r\n");
    while (at != std::string::npos && at + 2 < text.size()) {
        const size_t next = text.find("\r\n", at + 2);
        const std::string line = text.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        fields.push_back(line.substr(0, line.find(',')));
        at = next;
    }
    return fields;
}
}  // namespace

// データ → CSV出力 straight after opening 大口取引（10万円以上）: the dialog offers the selected row and every
// row with their counts, every row chosen; ＯＫ writes all of them. With three rows selected it offers those
// first; 選択行のみ clicked on one selected row writes that one. The selection is left as it was.
TEST_F(ResultGridKeys, CsvOutputSaysHowManyRowsItWritesAndOffersEveryRow) {
    ClickNode("大口取引（10万円以上）");
    std::vector<std::string> large = recordtest::Rows(out, "売上", "売上.伝票番号", "売上.金額 >= 100000");
    std::sort(large.begin(), large.end());
    ASSERT_EQ(w->ResultList->Count(), static_cast<int>(large.size()));
    ASSERT_EQ(Marked().size(), 1u);
    struct TSeen {
        std::string some, all;
        bool someOn = false, allChecked = false, someChecked = false;
    };
    // Opens the dialog from the menu, notes what it offers, picks the rows (-1: as offered), names the file
    // and clicks ＯＫ.
    auto output = [&](const char* file, int pick) {
        TSeen seen;
        ChooseMenu(w->MainMenu2, "データ", "CSV出力", [&] {
            TCsvWriteDlg* d = WaitForModal<TCsvWriteDlg>();
            ASSERT_NE(d, nullptr);
            QRadioButton* some = d->RadioGroup3->Button(0);
            QRadioButton* all = d->RadioGroup3->Button(1);
            seen.some = ToAnsi(some->text()).str();
            seen.all = ToAnsi(all->text()).str();
            seen.someOn = some->isEnabled();
            seen.someChecked = some->isChecked();
            seen.allChecked = all->isChecked();
            if (pick >= 0) QTest::mouseClick(d->RadioGroup3->Button(pick), Qt::LeftButton, {}, QPoint(6, 6));
            QTest::mouseClick(d->Edit1, Qt::LeftButton);
            TypeText(ToQString(out + "/" + file));
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        });
        Settle();
        return seen;
    };
    const std::string count = std::to_string(large.size());
    TSeen seen = output("opened.csv", -1);
    EXPECT_EQ(seen.some, "選択行のみ (1行)");
    EXPECT_EQ(seen.all, "すべての行 (" + count + "行)");
    EXPECT_TRUE(seen.someOn);
    EXPECT_TRUE(seen.allChecked);
    std::vector<std::string> written = CsvFirstFields(out + "/opened.csv");
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, large);
    EXPECT_EQ(Marked().size(), 1u) << "every row written, the selection is left as it was";

    // Three rows selected: those offered first and written.
    ClickRow(Grid()->FixedRows() + 2);
    FocusGrid();
    TypeKey(Qt::Key_Down, Qt::ShiftModifier);
    TypeKey(Qt::Key_Down, Qt::ShiftModifier);
    Settle();
    std::vector<std::string> three;
    for (int r : Marked()) three.push_back(NumberOf(r));
    ASSERT_EQ(three.size(), 3u);
    seen = output("three.csv", -1);
    EXPECT_EQ(seen.some, "選択行のみ (3行)");
    EXPECT_TRUE(seen.someChecked);
    EXPECT_EQ(CsvFirstFields(out + "/three.csv"), three);

    // One row clicked and 選択行のみ chosen: that row alone.
    ClickRow(Grid()->FixedRows() + 4);
    const std::string one = NumberOf(Grid()->FixedRows() + 4);
    seen = output("one.csv", 0);
    EXPECT_TRUE(seen.allChecked);
    EXPECT_EQ(CsvFirstFields(out + "/one.csv"), std::vector<std::string>{one});
    EXPECT_TRUE(boxes.empty());
}

namespace {

struct RefreshSelection : ResultGridKeys {
    std::vector<std::unique_ptr<QTimer>> watchers;

    void SetUp() override {
        InstallCmdYesNoWindows();
        ResultGridKeys::SetUp();
        if (HasFatalFailure()) return;
        EditDlg = new TEditDlg(w.get());
    }
    void TearDown() override {
        watchers.clear();
        ResultGridKeys::TearDown();  // the sheet goes with the window
        EditDlg = nullptr;
        SetCmdYesNoViewFactory(nullptr);
        SetGridSelectionReader(nullptr);
    }
    static void Settle() {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }
    template <class T>
    void WhenShown(std::function<void(T*)> drive) {
        watchers.push_back(std::make_unique<QTimer>());
        WhenModalShown<T>(*watchers.back(), std::move(drive));
    }
    std::vector<std::string> Stored(const char* column = "売上.伝票番号", const char* cond = "") {
        return recordtest::Rows(out, "売上", column, cond);
    }
    // The invoice numbers of the rows marked as selected, and of those in view painted so.
    std::set<std::string> Selected() {
        std::set<std::string> numbers;
        for (int r : Marked()) numbers.insert(NumberOf(r));
        return numbers;
    }
    std::set<std::string> Painted() {
        std::set<std::string> numbers;
        for (int r : PaintedSelected()) numbers.insert(NumberOf(r));
        return numbers;
    }
    // A click on the row of the invoice number (the window made the active one first, as a click makes it).
    void ClickRecord(const std::string& number) {
        Activate(w.get());
        ClickRow(RowOf(number.c_str()));
        ASSERT_EQ(QApplication::focusWidget(), Grid());
        ASSERT_EQ(Selected(), std::set<std::string>{number});
    }
    // フォルダ → フォルダ作成 → 見出し, the dialog given the name and closed by 作成; the new folder as the tree
    // file saved afterwards holds it (null when it is not there).
    CRuleFolder* MakeHeading(const char* name) {
        bool created = false;
        WhenShown<TFolCreateDlg>([&](TFolCreateDlg* d) {
            TFolEditFrame* f = d->Frame;
            QTabBar* bar = f->Pages->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(f->Pages->indexOf(f->SheetBasic)).center());
            QTest::mouseClick(f->EditName, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            TypeText(ToQString(AnsiString(name)));
            QTest::mouseClick(d->CreateBtn, Qt::LeftButton);
            created = d->Created() != nullptr;
        });
        ChooseSubMenu(w->MainMenu2, "フォルダ", "フォルダ作成", "見出し");
        Settle();
        EXPECT_TRUE(created) << name;
        saved = SavedTree();
        std::function<CRuleFolder*(CRuleFolder*)> find = [&](CRuleFolder* f) -> CRuleFolder* {
            if (f->Name == name) return f;
            for (int i = 0; i < f->Children.Count(); ++i)
                if (CRuleFolder* found = find(f->Children.Get(i))) return found;
            return nullptr;
        };
        return saved ? find(saved.get()) : nullptr;
    }
    std::unique_ptr<CTopRuleFolder> saved;  // the tree file read back by MakeHeading
    // 売上 listed and sorted by 伝票番号.
    void ListSales() {
        ClickNode("売上");
        ClickHeading("伝票番号");
        ASSERT_EQ(NumberOf(Grid()->FixedRows()), "10001");
    }
    // What the window shows after a command: exactly these rows selected, painted so, and the grid takes the
    // keys. A box, sheet or menu that closed leaves the main window the active one, as the window system
    // makes it (the offscreen platform leaves no window active).
    void ExpectSelectedAndFocused(const std::set<std::string>& numbers, const char* after) {
        Settle();
        if (QWidget* active = QApplication::activeWindow(); !active || !active->isVisible()) Activate(w.get());
        EXPECT_EQ(Selected(), numbers) << after;
        EXPECT_EQ(Painted(), numbers) << after;
        EXPECT_EQ(QApplication::activeWindow(), w.get()) << after;
        EXPECT_EQ(QApplication::focusWidget(), Grid()) << after;
    }
    // Delete typed into the focused widget, answered with ＯＫ (Return).
    void DeleteByKey() {
        answers = {Qt::Key_Return};
        boxes.clear();
        TypeKey(Qt::Key_Delete);
        Settle();
    }
    // Presses on the row's cell, moves over the node's text and lets go there; the question is answered はい.
    void DragRowTo(const char* number, TTreeNode* node) {
        // Answered はい, then the window of the finished run closed.
        bool answered = false, closed = false;
        QTimer yes;
        QObject::connect(&yes, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = dynamic_cast<TCmdYesNoForm*>(top); f && f->isVisible() && f->OKBtn->isVisible()) {
                    answered = true;
                    QTest::mouseClick(f->OKBtn, Qt::LeftButton);
                } else if (f && f->isVisible()) {
                    closed = answered;
                    QTest::mouseClick(f->AbortBtn, Qt::LeftButton);
                }
        });
        yes.start(20);
        w->TreeView1->scrollToItem(node);
        Settle();
        QWidget* from = Grid()->viewport();
        const QPoint start = Centre(Column("担当者"), RowOf(number));
        const QRect target = TTreeDropMark::TextRect(w->TreeView1, node);
        const QPoint over = from->mapFromGlobal(w->TreeView1->viewport()->mapToGlobal(target.center()));
        QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(from, start + QPoint(0, 12));
        QTest::mouseMove(from, over);
        QTest::mouseRelease(from, Qt::LeftButton, Qt::NoModifier, over);
        // The run goes on in its worker: the step waits until its window closed (the bound only ends a hang).
        for (int i = 0; i < 6000 && !closed; ++i) QTest::qWait(10);
        yes.stop();
        Settle();
        EXPECT_TRUE(closed);
    }
    // The record sheet opened by the key (Ctrl+E edit, Ctrl+A... add through the menu) and closed by ＯＫ
    // after drive.
    void SheetOk(const char* item, const std::function<void(TEditDlg*)>& drive = {}) {
        bool shown = false;
        WhenShown<TEditDlg>([&](TEditDlg* d) {
            shown = true;
            if (drive) drive(d);
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        });
        ChooseMenu(w->MainMenu2, "データ", item);
        Settle();
        EXPECT_TRUE(shown) << item;
    }
};

}  // namespace

// Click 10005, データ → 再検索: 10005 alone is selected, and Delete with ＯＫ takes only 10005. Then no row is
// selected, a second Delete deletes nothing, and Down selects the row below where the cursor was.
TEST_F(RefreshSelection, SearchAgainKeepsTheClickedRowAloneAndDeleteTakesOnlyIt) {
    ListSales();
    std::vector<std::string> expected = Stored();
    ClickRecord("10005");
    ChooseMenu(w->MainMenu2, "データ", "再検索");
    ExpectSelectedAndFocused({"10005"}, "再検索");
    DeleteByKey();
    EXPECT_EQ(boxes, std::vector<std::string>{"削除します。よろしいですか？"});
    expected.erase(std::find(expected.begin(), expected.end(), "10005"));
    EXPECT_EQ(Stored(), expected);
    ExpectSelectedAndFocused({}, "削除");
    // Nothing is selected: Delete asks nothing and deletes nothing.
    DeleteByKey();
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Stored(), expected);
    // Down selects the row after the place of the deleted one.
    TypeKey(Qt::Key_Down);
    Settle();
    EXPECT_EQ(Selected(), std::set<std::string>{"10007"});
    EXPECT_EQ(Painted(), std::set<std::string>{"10007"});
}

// After Delete and Enter every selection key works without a click: Down, Ctrl+Home, Shift+End; Delete then
// takes exactly the rows shown selected.
TEST_F(RefreshSelection, TheKeysWorkAfterADeleteAnsweredWithEnter) {
    ListSales();
    std::vector<std::string> expected = Stored();
    ClickRecord("10003");
    DeleteByKey();
    expected.erase(std::find(expected.begin(), expected.end(), "10003"));
    ASSERT_EQ(Stored(), expected);
    ExpectSelectedAndFocused({}, "削除");
    TypeKey(Qt::Key_Down);
    Settle();
    EXPECT_EQ(Selected(), std::set<std::string>{"10005"});
    TypeKey(Qt::Key_Home, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Selected(), std::set<std::string>{"10001"});
    TypeKey(Qt::Key_Down);
    TypeKey(Qt::Key_Down, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(Selected(), (std::set<std::string>{"10002", "10004"}));
    DeleteByKey();
    for (const char* gone : {"10002", "10004"}) expected.erase(std::find(expected.begin(), expected.end(), gone));
    EXPECT_EQ(Stored(), expected);
    ExpectSelectedAndFocused({}, "二度目の削除");
    // From the row the cursor was on to the last one.
    const int from = Grid()->Row();
    TypeKey(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Selected().size(), static_cast<size_t>(Grid()->RowCount() - from));
    EXPECT_EQ(Selected().count(expected.back()), 1u);
}

// A record dragged onto 担当者別/伊藤 誠 and the question answered はい: the record takes the clerk, and it
// alone stays selected; Delete then takes only it.
TEST_F(RefreshSelection, ARecordDropKeepsTheDroppedRowAlone) {
    Node("売上")->Expand(false);
    Settle();
    TTreeNode* byClerk = Node("担当者別");
    ASSERT_NE(byClerk, nullptr);
    byClerk->Expand(true);
    Settle();
    TTreeNode* ito = Node("伊藤 誠");
    ASSERT_NE(ito, nullptr);
    ListSales();
    std::vector<std::string> expected = Stored();
    ClickRecord("10003");
    DragRowTo("10003", ito);
    ASSERT_EQ(Stored("売上.担当者", "売上.伝票番号 = 10003"), std::vector<std::string>{"伊藤 誠"});
    ExpectSelectedAndFocused({"10003"}, "ドロップ");
    DeleteByKey();
    expected.erase(std::find(expected.begin(), expected.end(), "10003"));
    EXPECT_EQ(Stored(), expected);
}

// データの編集 and データの追加 closed with ＯＫ: the rows chosen stay selected alone and the grid takes the
// keys (Down moves the selection).
TEST_F(RefreshSelection, TheRecordSheetsKeepTheChosenRowsAndTheKeys) {
    ListSales();
    ClickRecord("10004");
    TypeKey(Qt::Key_Down, Qt::ShiftModifier);
    Settle();
    ASSERT_EQ(Selected(), (std::set<std::string>{"10004", "10005"}));
    SheetOk("編集");
    ExpectSelectedAndFocused({"10004", "10005"}, "データの編集");
    TypeKey(Qt::Key_Down);
    Settle();
    EXPECT_EQ(Selected(), std::set<std::string>{"10006"});
    const size_t before = Stored().size();
    SheetOk("追加", [](TEditDlg* d) {
        // A new record below the copied row: its invoice number typed into the first empty row.
        TMavoGrid* g = d->Grid();
        int column = -1;
        for (int c = 1; c < g->ColCount(); ++c)
            if (g->Cells(c, 0) == "伝票番号") column = c;
        ASSERT_GT(column, 0);
        const TRect cell = g->CellRect(column, 2);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        TypeText("99001");
        TypeKey(Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(Stored().size(), before + 1);
    ExpectSelectedAndFocused({"10006"}, "データの追加");
    TypeKey(Qt::Key_Up);
    Settle();
    EXPECT_EQ(Selected(), std::set<std::string>{"10005"});
}

// On 大口取引（10万円以上）, a folder made through フォルダ → フォルダ作成 and フォルダ編集 closed: the clicked row stays
// selected alone and the grid takes the keys.
TEST_F(RefreshSelection, FolderCommandsKeepTheChosenRowAndTheKeys) {
    Node("売上")->Expand(false);
    Settle();
    ClickNode("大口取引（10万円以上）");
    ClickHeading("伝票番号");
    const int first = Grid()->FixedRows();
    ASSERT_GT(Grid()->RowCount(), first + 4);
    const std::string third = NumberOf(first + 2), fourth = NumberOf(first + 3), fifth = NumberOf(first + 4);
    ClickRecord(third);
    CRuleFolder* z = MakeHeading("Z");
    ASSERT_NE(z, nullptr);
    ASSERT_NE(z->Parent, nullptr);
    EXPECT_EQ(z->Parent->Name, "大口取引（10万円以上）");
    ExpectSelectedAndFocused({third}, "フォルダ作成");
    TypeKey(Qt::Key_Down);
    Settle();
    EXPECT_EQ(Selected(), std::set<std::string>{fourth});

    bool closed = false;
    WhenShown<TEditAllFolDlg>([&](TEditAllFolDlg* d) {
        QTest::mouseClick(d->ToolBar1->widgetForAction(d->ActClose->QtAction()), Qt::LeftButton);
        closed = true;
    });
    ASSERT_TRUE(ChoosePopupItem(Grid()->viewport(), Centre(Column("伝票番号"), RowOf(fourth.c_str())), "フォルダ編集"));
    Settle();
    ASSERT_TRUE(closed);
    ExpectSelectedAndFocused({fourth}, "フォルダ編集");
    TypeKey(Qt::Key_Down, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(Selected(), (std::set<std::string>{fourth, fifth}));
}

// The tree keeps the keys too: with 2024年 clicked in the tree, a folder made through the menu and then
// deleted with the Delete key (ＯＫ) leave the keyboard in the tree, and Down moves its selection.
TEST_F(RefreshSelection, TheTreeKeepsTheKeysAfterAFolderIsMadeAndDeleted) {
    Node("売上")->Expand(false);
    Settle();
    ClickNode("2024年");
    ASSERT_EQ(QApplication::focusWidget(), w->TreeView1);
    CRuleFolder* made = MakeHeading("Z");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent->Name, "2024年");
    const auto keysInTheTree = [&](const char* after) {
        Settle();
        if (QWidget* active = QApplication::activeWindow(); !active || !active->isVisible()) Activate(w.get());
        ASSERT_EQ(QApplication::focusWidget(), w->TreeView1) << after;
        TTreeNode* before = w->TreeView1->Selected();
        TypeKey(Qt::Key_Down);
        Settle();
        EXPECT_NE(w->TreeView1->Selected(), before) << after;
    };
    keysInTheTree("フォルダ作成");
    Node("2024年")->Expand(false);
    Settle();
    ClickNode("Z");
    answers = {Qt::Key_Return};
    boxes.clear();
    TypeKey(Qt::Key_Delete);
    Settle();
    EXPECT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Node("Z"), nullptr);
    saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(ChildNamed(ChildNamed(ChildNamed(saved.get(), "売上"), "2024年"), "Z"), nullptr);
    keysInTheTree("フォルダ削除");
}
