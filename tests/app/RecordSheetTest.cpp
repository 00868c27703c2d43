// The record editing dialog driven with key presses and clicks on a table made in the table editor: typed
// text stored whole however its cell was reached, the stored rows of the add dialog marked, Escape and Enter
// as a dialog takes them, and the candidate list's window.
#include <gtest/gtest.h>

#include <QProcess>

#include <algorithm>
#include <deque>
#include <functional>

#include "SampleWindowFixture.h"
#include "TableEditorSteps.h"
#include "app/records/EditDlg.h"
#include "cards/CandForm.h"
#include "query/handle/DbHandle.h"
#include "vcl/Clipboard.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Label.h"
#include "views/MavoGrid.h"
#include "tests/app/RecordFixture.h"

#include <QHelpEvent>
#include <QToolTip>

namespace {

struct RecordSheet : SampleWindow {
    // What to do with each message box, in turn; boxes past the list get Escape.
    std::deque<std::function<void(TQvMessageDlg*)>> replies;
    AnsiString out;

    void SetUp() override {
        SampleWindow::SetUp();
        if (HasFatalFailure()) return;
        out = dir.path().toStdString().c_str();
        // The record sheet and the candidate list, as the program makes them at its start.
        EditDlg = new TEditDlg(w.get());
        CandForm = new TCandForm(w.get());
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    (void)QTest::qWaitForWindowExposed(d);
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    if (replies.empty()) {
                        QTest::keyClick(d, Qt::Key_Escape);
                        continue;
                    }
                    auto reply = replies.front();
                    replies.pop_front();
                    reply(d);
                }
        });
        answerer->start(5);
    }
    void TearDown() override {
        answerer.reset();
        w.reset();  // with the sheet and the list
        EditDlg = nullptr;
        CandForm = nullptr;
        SampleWindow::TearDown();
    }
    static std::function<void(TQvMessageDlg*)> Key(Qt::Key key) {
        return [key](TQvMessageDlg* d) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, key); };
    }
    static std::function<void(TQvMessageDlg*)> Click(const char* caption) {
        return [caption](TQvMessageDlg* d) {
            TButton* button = d->FindButton(caption);
            ASSERT_NE(button, nullptr) << caption;
            QTest::mouseClick(button, Qt::LeftButton);
        };
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // Types text into the focused widget as a keyboard does: each character with its own key (a minus sign
    // on the minus key, a point on the point key).
    static void Press(const char* text) {
        for (const char* p = text; *p; ++p) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            const QChar ch = QLatin1Char(*p);
            const Qt::Key key = Qt::Key(ch.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, focus, key, QString(ch), Qt::NoModifier);
        }
    }
    // The stock table 在庫 (txt 文字列, num 整数, dec 実数) made in the table editor.
    void MakeStock() {
        using namespace tablesteps;
        MakeTable(w.get(), "在庫", {{"txt", tablesteps::Text}, {"num", tablesteps::Integer}, {"dec", tablesteps::Real}}, [this] { replies = {Key(Qt::Key_Return)}; });
        ASSERT_NE(Node("在庫"), nullptr);
    }
    // The rows of a table of the scratch folder, read afresh ("c1,c2" per row).
    std::vector<std::string> Stored(const char* table, const char* cols) {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(out + "/" + table + ".oxr", table));
        handle.ListStart("", cols);
        std::vector<std::string> rows;
        for (TStringList row; handle.ListNext(&row);) rows.push_back(row.CommaText().str());
        handle.ListEnd();
        return rows;
    }
    void ClickFolder(const char* name) {
        TTreeNode* node = Node(name);
        ASSERT_NE(node, nullptr) << name;
        Activate(w.get());
        w->TreeView1->scrollToItem(node);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, w->TreeView1->visualItemRect(node).center());
        Settle();
        ASSERT_EQ(w->TreeView1->Selected(), node);
    }
    // A click on a cell of the sheet; the click makes the sheet's window the active one, as a window
    // manager does.
    static void ClickSheetCell(int c, int r) {
        TMavoGrid* g = EditDlg->Grid();
        Activate(g->window());
        const TRect cell = g->CellRect(c, r);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        Settle();
    }
    // Opens the sheet with the key (Ctrl+T adds, Ctrl+E edits) in the main window and runs the steps on its
    // showings in turn; the count of steps run. A sheet left standing after the steps is cancelled.
    size_t WithSheet(Qt::Key key, std::vector<std::function<void(TEditDlg*)>> steps) {
        size_t run = 0;
        int idle = 0;
        bool wasUp = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            bool up = EditDlg && EditDlg->isVisible();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (dynamic_cast<TQvMessageDlg*>(top) && top->isVisible()) up = false;
            if (!up) {
                wasUp = false;
                return;
            }
            if (wasUp || run >= steps.size()) {
                if (++idle == 300) {
                    ADD_FAILURE() << "the sheet stays after step " << run;
                    QTest::mouseClick(EditDlg->CancelBtn, Qt::LeftButton);
                }
                return;
            }
            wasUp = true;
            idle = 0;
            (void)QTest::qWaitForWindowExposed(EditDlg);
            Activate(EditDlg);
            steps[run++](EditDlg);
        });
        driver.start(10);
        Activate(w.get());
        TypeKey(key, Qt::ControlModifier);
        Settle();
        return run;
    }
};

}  // namespace

// 在庫 made in the table editor, 追加 (Ctrl+T): a minus sign typed first into a cell is kept whether the cell
// was clicked or reached with Tab, in a text, an integer and a real column alike; the stored rows hold the
// typed texts whole.
TEST_F(RecordSheet, ATypedMinusIsStoredWholeHoweverTheCellWasReached) {
    MakeStock();
    ClickFolder("在庫");
    std::vector<AnsiString> sheet;
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  // Row 1: each cell clicked, typed, the typing ended with Ctrl+Enter.
                  const char* clicked[] = {"-x", "-987654321", "-0.5"};
                  for (int c = 1; c <= 3; ++c) {
                      ClickSheetCell(c, 1);
                      Press(clicked[c - 1]);
                      TypeKey(Qt::Key_Return, Qt::ControlModifier);
                  }
                  // Row 2: its first cell clicked, the others reached with Tab.
                  ClickSheetCell(1, 2);
                  Press("t2");
                  TypeKey(Qt::Key_Tab);
                  Press("-66");
                  TypeKey(Qt::Key_Tab);
                  Press("-1.25");
                  TypeKey(Qt::Key_Return, Qt::ControlModifier);
                  for (int r = 1; r <= 2; ++r)
                      for (int c = 1; c <= 3; ++c) sheet.push_back(d->Grid()->Cells(c, r));
                  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
              }}),
              1u);
    EXPECT_EQ(sheet, (std::vector<AnsiString>{"-x", "-987654321", "-0.5", "t2", "-66", "-1.25"}));
    EXPECT_EQ(Stored("在庫", "在庫.txt,在庫.num,在庫.dec"), (std::vector<std::string>{"-x,-987654321,-0.5", "t2,-66,-1.25"}));
}

// Escape and Enter in the sheet as in a dialog: Escape while typing puts the cell back and closes its editor,
// the next Escape cancels the dialog (nothing stored); Enter in a cell whose typing ended (Ctrl+Enter, or
// Tab on to a cell) presses OK, the default button, and the typed row is stored. The edit command's sheet
// closes with Escape too.
TEST_F(RecordSheet, EscapeCancelsAndEnterInACommittedCellPressesOk) {
    MakeStock();
    ClickFolder("在庫");
    bool stayed = false, reverted = false;
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  EXPECT_TRUE(d->OKBtn->isDefault());
                  ClickSheetCell(1, 1);
                  Press("abc");
                  TypeKey(Qt::Key_Escape);
                  Settle();
                  stayed = d->isVisible();
                  reverted = d->Grid()->Cells(1, 1).IsEmpty() && !d->Grid()->EditorMode();
                  TypeKey(Qt::Key_Escape);
                  Settle();
              }}),
              1u);
    EXPECT_TRUE(stayed) << "the first Escape closes the cell's editor only";
    EXPECT_TRUE(reverted);
    EXPECT_FALSE(EditDlg->isVisible());
    EXPECT_TRUE(Stored("在庫", "在庫.txt,在庫.num,在庫.dec").empty());

    int enters = 0;
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  ClickSheetCell(1, 1);
                  Press("one");
                  TypeKey(Qt::Key_Return, Qt::ControlModifier);
                  // The typing ended: Enter presses OK.
                  TypeKey(Qt::Key_Return);
                  ++enters;
                  Settle();
                  if (d->isVisible()) QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
              }}),
              1u);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(Stored("在庫", "在庫.txt,在庫.num,在庫.dec"), (std::vector<std::string>{"one,,"}));

    ClickFolder("在庫");
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  ClickSheetCell(1, 2);
                  Press("two");
                  TypeKey(Qt::Key_Tab);
                  Press("2");
                  TypeKey(Qt::Key_Tab);
                  // Nothing typed into the cell Tab reached: Enter presses OK.
                  TypeKey(Qt::Key_Return);
                  Settle();
                  if (d->isVisible()) QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
              }}),
              1u);
    EXPECT_EQ(Stored("在庫", "在庫.txt,在庫.num,在庫.dec"), (std::vector<std::string>{"one,,", "two,2,"}));

    // データの編集 on the listed row: Escape closes it, nothing written.
    ClickFolder("在庫");
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("txt"), 1));
    Settle();
    AnsiString caption;
    std::vector<std::string> steps;
    EXPECT_EQ(WithSheet(Qt::Key_E, {[&](TEditDlg* d) {
                  caption = d->Caption();
                  ClickSheetCell(1, 1);
                  // The stored texts from the typed one on are offered.
                  Press("changed");
                  const auto state = [&] {
                      steps.push_back(std::string(CandForm->isVisible() ? "list " : "") +
                                      (d->Grid()->EditorMode() ? "editor " : "") + d->Grid()->Cells(1, 1).str() +
                                      (d->isVisible() ? "" : " closed"));
                  };
                  state();
                  for (int k = 0; k < 3 && d->isVisible(); ++k) {
                      TypeKey(Qt::Key_Escape);
                      Settle();
                      state();
                  }
              }}),
              1u);
    EXPECT_EQ(caption, AnsiString("データの編集"));
    // The list goes first, then the typing, then the dialog.
    EXPECT_EQ(steps, (std::vector<std::string>{"list editor changed", "editor changed", "one", "one closed"}));
    EXPECT_FALSE(EditDlg->isVisible());
    EXPECT_EQ(Stored("在庫", "在庫.txt,在庫.num,在庫.dec"), (std::vector<std::string>{"one,,", "two,2,"}));
}

// 追加 on the selected sale 10002: its copy in row 1 is marked as a stored record in its row heading, with a
// tip saying it will be updated, and a note beside the buttons; the new rows keep their numbers. A changed
// 伝票番号 in that row updates the record (10002 becomes 30003; no record is added).
TEST_F(RecordSheet, TheAddSheetMarksTheCopiedStoredRecordsRows) {
    ClickFolder("売上");
    int row = -1;
    for (int r = 1; r < Grid()->RowCount(); ++r)
        if (Grid()->Cells(Column("伝票番号"), r) == "10002") row = r;
    ASSERT_GT(row, 0);
    Grid()->SetTopRow(std::max(1, row - 2));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("伝票番号"), row));
    Settle();
    const size_t before = recordtest::Rows(out, "売上", "売上.伝票番号", "").size();
    std::vector<AnsiString> headings;
    QString tip, noTip = "none";
    bool noted = false;
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  TMavoGrid* g = d->Grid();
                  headings = {g->Cells(0, 1), g->Cells(0, 2), g->Cells(0, 3)};
                  noted = d->StoredNote->isVisible();
                  // The mouse resting on the row headings.
                  for (int r : {2, 1}) {
                      const TRect cell = g->CellRect(0, r);
                      const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
                      QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
                      QApplication::sendEvent(g->viewport(), &help);
                      (r == 1 ? tip : noTip) = QToolTip::isVisible() ? QToolTip::text() : QString();
                  }
                  int number = -1;
                  for (int c = 1; c < g->ColCount(); ++c)
                      if (g->Cells(c, 0) == "伝票番号") number = c;
                  ASSERT_GT(number, 0);
                  ClickSheetCell(number, 1);
                  Press("30003");
                  TypeKey(Qt::Key_Return, Qt::ControlModifier);
                  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
              }}),
              1u);
    EXPECT_EQ(headings, (std::vector<AnsiString>{AnsiString("1 ") + TEditDlg::StoredRowMark, "2", "3"}));
    EXPECT_TRUE(noted);
    EXPECT_EQ(ToAnsi(tip), AnsiString(TEditDlg::StoredRowHint));
    EXPECT_TRUE(noTip.isEmpty()) << noTip.toStdString();
    EXPECT_TRUE(recordtest::Rows(out, "売上", "売上.伝票番号", "売上.伝票番号 = 10002").empty());
    EXPECT_EQ(recordtest::Rows(out, "売上", "売上.伝票番号", "売上.伝票番号 = 30003").size(), 1u);
    EXPECT_EQ(recordtest::Rows(out, "売上", "売上.伝票番号", "").size(), before);
}

// The candidate list opens as a frameless pop-up under the typed cell, taking no activation; and a row made
// higher by a value of two lines is of the default height again the next time the sheet opens.
TEST_F(RecordSheet, TheCandidateListIsAPopupAtTheCellAndRowsStartAtTheirHeight) {
    ClickFolder("売上");
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("伝票番号"), 1));
    Settle();
    int code = -1;
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  TMavoGrid* g = d->Grid();
                  for (int c = 1; c < g->ColCount(); ++c)
                      if (g->Cells(c, 0) == "得意先コード") code = c;
                  ASSERT_GT(code, 0);
                  ClickSheetCell(code, 2);
                  Press("C00");
                  Settle();
                  ASSERT_TRUE(CandForm->isVisible());
                  EXPECT_EQ(CandForm->windowType(), Qt::ToolTip);
                  EXPECT_TRUE(CandForm->windowFlags() & Qt::FramelessWindowHint);
                  EXPECT_FALSE(CandForm->windowFlags() & (Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint));
                  EXPECT_EQ(QApplication::activeWindow(), d) << "the list takes no activation";
                  // Its key column's left edge at the cell's, its top just below the cell.
                  const TRect cell = g->CellRect(code, 2);
                  const QPoint bottomLeft = g->viewport()->mapToGlobal(QPoint(cell.Left, cell.Bottom));
                  int keyLeft = CandForm->frameGeometry().left();
                  for (int c = 0; c < CandForm->KeyCol; ++c) keyLeft += CandForm->CandGrid->ColWidths(c);
                  EXPECT_EQ(keyLeft, bottomLeft.x());
                  EXPECT_EQ(CandForm->frameGeometry().top(), bottomLeft.y() + 1);
                  // Escape closes the list only.
                  TypeKey(Qt::Key_Escape);
                  Settle();
                  EXPECT_FALSE(CandForm->isVisible());
                  EXPECT_TRUE(d->isVisible());
                  // A value of two lines in row 3 makes the row higher. Enter breaks the line in a column
                  // that holds lines: one whose value in row 2 (pasted) has two.
                  ClickSheetCell(code + 1, 2);
                  Clipboard()->SetAsText("\"x\r\ny\"");
                  TypeKey(Qt::Key_V, Qt::ControlModifier);
                  Settle();
                  ClickSheetCell(code + 1, 3);
                  Press("a");
                  TypeKey(Qt::Key_Return);
                  Press("b");
                  TypeKey(Qt::Key_Return, Qt::ControlModifier);
                  EXPECT_GT(g->RowHeights(3), g->DefaultRowHeight());
                  QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
              }}),
              1u);
    std::vector<int> heights;
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  for (int r = 1; r <= 4; ++r) heights.push_back(d->Grid()->RowHeights(r) - d->Grid()->DefaultRowHeight());
                  QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
              }}),
              1u);
    EXPECT_EQ(heights, (std::vector<int>{0, 0, 0, 0}));
}

// Enter while typing in a column of one-line values ends the typing, the text kept without a line break
// (a number refused at OK names it without one, its limit without a stray blank); in a column that holds
// lines Enter breaks the line. A number too large for any column (1e400) asks the candidates for nothing
// and shows no box while it is typed.
TEST_F(RecordSheet, EnterEndsTheTypingInOneLineColumnsAndBreaksTheLineWhereLinesAre) {
    MakeStock();
    boxes.clear();  // the creation's question
    ClickFolder("在庫");
    std::vector<std::string> seen;
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  TMavoGrid* g = d->Grid();
                  ClickSheetCell(1, 1);
                  Press("zzz");
                  TypeKey(Qt::Key_Return);
                  seen.push_back(std::string(g->EditorMode() ? "editor " : "") + g->Cells(1, 1).str());
                  ClickSheetCell(3, 1);
                  Press("1e400");
                  Settle();
                  seen.push_back(std::to_string(boxes.size()) + " boxes");
                  TypeKey(Qt::Key_Return);
                  ClickSheetCell(2, 1);
                  Press("3000000000");
                  TypeKey(Qt::Key_Return);
                  seen.push_back(g->Cells(2, 1).str());
                  // Row 2's text holds two lines (pasted): its column takes line breaks from Enter.
                  ClickSheetCell(1, 2);
                  Clipboard()->SetAsText("\"a\r\nb\"");
                  TypeKey(Qt::Key_V, Qt::ControlModifier);
                  Settle();
                  ClickSheetCell(1, 3);
                  Press("p");
                  TypeKey(Qt::Key_Return);
                  Press("q");
                  TypeKey(Qt::Key_Return, Qt::ControlModifier);
                  seen.push_back(g->Cells(1, 3).str());
                  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
              },
                                    [](TEditDlg* d) { QTest::mouseClick(d->CancelBtn, Qt::LeftButton); }}),
              2u);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "zzz");
    EXPECT_EQ(seen[1], "0 boxes");
    EXPECT_EQ(seen[2], "3000000000");
    EXPECT_NE(seen[3].find("p"), std::string::npos);
    EXPECT_NE(seen[3].find('\n'), std::string::npos) << seen[3];
    ASSERT_GE(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find(AnsiString("「3000000000」は入りません").str()), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(AnsiString("までの整数です。").str()), std::string::npos) << boxes[0];
    EXPECT_TRUE(Stored("在庫", "在庫.txt,在庫.num,在庫.dec").empty());
}

// Escape right after Tab left a typed cell asks before the sheet's edits go: いいえ keeps the sheet with the
// edit, はい closes it and stores nothing; a sheet without edits closes at once.
TEST_F(RecordSheet, EscapeAfterTabAsksBeforeDroppingTheEdits) {
    MakeStock();
    boxes.clear();  // the creation's question
    ClickFolder("在庫");
    bool kept = false;
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  ClickSheetCell(1, 1);
                  Press("abc");
                  TypeKey(Qt::Key_Tab);
                  replies = {Click("いいえ(&N)")};
                  TypeKey(Qt::Key_Escape);
                  Settle();
                  kept = d->isVisible() && d->Grid()->Cells(1, 1) == "abc";
                  replies = {Click("はい(&Y)")};
                  // The sheet is the active window again once the box closed, its grid with the keys.
                  Activate(d);
                  d->Grid()->setFocus();
                  TypeKey(Qt::Key_Escape);
                  Settle();
              }}),
              1u);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(EditDlg->isVisible());
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0], AnsiString("編集した内容を保存せずに閉じます。よろしいですか？").str());
    EXPECT_TRUE(Stored("在庫", "在庫.txt,在庫.num,在庫.dec").empty());
    // Nothing edited: Escape closes without a question.
    boxes.clear();
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg*) {
                  ClickSheetCell(1, 1);
                  TypeKey(Qt::Key_Escape);
                  Settle();
              }}),
              1u);
    EXPECT_FALSE(EditDlg->isVisible());
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

// A paste of two lines into a cell of データの編集, whose rows are the chosen records, is refused whole with a
// box (no row is added that OK would drop); the record stays as it was. The add sheet grows to take it.
TEST_F(RecordSheet, ATwoLinePasteIntoTheEditSheetIsRefusedWholeAndTheAddSheetGrows) {
    MakeStock();
    boxes.clear();  // the creation's question
    ClickFolder("在庫");
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  ClickSheetCell(1, 1);
                  Press("one");
                  TypeKey(Qt::Key_Return);
                  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
              }}),
              1u);
    ASSERT_EQ(Stored("在庫", "在庫.txt"), std::vector<std::string>{"one"});
    ClickFolder("在庫");
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("txt"), 1));
    Settle();
    int rows = -1;
    AnsiString cell;
    EXPECT_EQ(WithSheet(Qt::Key_E, {[&](TEditDlg* d) {
                  ClickSheetCell(1, 1);
                  Clipboard()->SetAsText("l1\r\nl2\r\n");
                  TypeKey(Qt::Key_V, Qt::ControlModifier);
                  Settle();
                  rows = d->Grid()->RowCount();
                  cell = d->Grid()->Cells(1, 1);
                  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
              }}),
              1u);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cell, AnsiString("one"));
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find(AnsiString("貼り付けませんでした").str()), std::string::npos) << boxes[0];
    EXPECT_EQ(Stored("在庫", "在庫.txt"), std::vector<std::string>{"one"});
    // The add sheet takes both lines as two new records, pasted into its first new row.
    ClickFolder("在庫");
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  int first = 1;
                  while (d->StoredRow(first)) ++first;
                  ClickSheetCell(1, first);
                  Clipboard()->SetAsText("l1\r\nl2\r\n");
                  TypeKey(Qt::Key_V, Qt::ControlModifier);
                  Settle();
                  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
              }}),
              1u);
    std::vector<std::string> stored = Stored("在庫", "在庫.txt");
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"l1", "l2", "one"}));
}

// データの編集 on a stored 在庫 row: one Enter confirms a typed cell also while the candidate list shows (the
// list closes and the typing ends, the typed text kept); a typing taken back with Escape leaves nothing to
// undo, so that Ctrl+Z takes back the confirmed edit; a sheet whose edits were all undone closes with Escape
// without a question, and so does an add sheet that only grew rows under the Down key. OK then stores the
// record as it was.
TEST_F(RecordSheet, OneEnterConfirmsUnderTheListAndOnlyRealEditsCount) {
    MakeStock();
    boxes.clear();  // the creation's question
    ClickFolder("在庫");
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  ClickSheetCell(1, 1);
                  Press("one");
                  TypeKey(Qt::Key_Return, Qt::ControlModifier);
                  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
              }}),
              1u);
    ASSERT_EQ(Stored("在庫", "在庫.txt"), std::vector<std::string>{"one"});
    ClickFolder("在庫");
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("txt"), 1));
    Settle();
    std::vector<std::string> seen;
    EXPECT_EQ(WithSheet(Qt::Key_E, {[&](TEditDlg* d) {
                  TMavoGrid* g = d->Grid();
                  const auto state = [&] {
                      seen.push_back(std::string(CandForm->isVisible() ? "list " : "") +
                                     (g->EditorMode() ? "editor " : "") + g->Cells(1, 1).str());
                  };
                  ClickSheetCell(1, 1);
                  Press("o");
                  state();
                  TypeKey(Qt::Key_Return);
                  Settle();
                  state();
                  // Typed into another cell, then taken back: the list (when it came) and the typing go with
                  // Escape.
                  ClickSheetCell(2, 1);
                  Press("5");
                  for (int k = 0; k < 2 && g->EditorMode(); ++k) {
                      TypeKey(Qt::Key_Escape);
                      Settle();
                  }
                  state();
                  TypeKey(Qt::Key_Z, Qt::ControlModifier);
                  Settle();
                  state();
                  TypeKey(Qt::Key_Escape);
                  Settle();
              }}),
              1u);
    EXPECT_EQ(seen, (std::vector<std::string>{"list editor o", "o", "o", "one"}));
    EXPECT_FALSE(EditDlg->isVisible());
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    // The add sheet grown by Down alone holds no edit.
    ClickFolder("在庫");
    int grownTo = 0;
    EXPECT_EQ(WithSheet(Qt::Key_T, {[&](TEditDlg* d) {
                  const int rows = d->Grid()->RowCount();
                  ClickSheetCell(1, 1);
                  for (int k = 0; k < rows + 3; ++k) TypeKey(Qt::Key_Down);
                  Settle();
                  grownTo = d->Grid()->RowCount() - rows;
                  TypeKey(Qt::Key_Escape);
                  Settle();
              }}),
              1u);
    EXPECT_GT(grownTo, 0);
    EXPECT_FALSE(EditDlg->isVisible());
    EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    EXPECT_EQ(Stored("在庫", "在庫.txt"), std::vector<std::string>{"one"});
}
