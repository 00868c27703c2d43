// The work grid: the numbered sheet with its pop-up, CSV files read from the selected cell through the
// file chooser and cut at the sheet's edges, tab-separated copies, and the main window's settings key that
// puts it in front of the result grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <string>
#include <vector>

#include "app/main/MainForm.h"
#include "app/workgrid/MavoGridFrame.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "tests/QtTestSupport.h"
#include "tests/app/SampleWindowFixture.h"
#include "vcl/Clipboard.h"
#include "vcl/Menus.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/MavoGrid.h"

namespace {
std::vector<std::string> g_errors;
void NoteError(const AnsiString& text) { g_errors.push_back(text.str()); }

struct WorkGrid : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<TMavoGridFrame> frame = std::make_unique<TMavoGridFrame>();
    TMavoGrid* g = frame->Grid;

    void SetUp() override {
        g_errors.clear();
        SetPrintErrBoxHook(NoteError);
    }
    void TearDown() override { SetPrintErrBoxHook(nullptr); }
    AnsiString File(const char* name, const std::string& text) {
        const AnsiString path = (dir.path().toStdString() + "/" + name).c_str();
        EXPECT_TRUE(WriteWholeFile(path, text));
        return path;
    }
    // Chooses path in the file chooser that the next modal loop opens, or cancels it when path is empty.
    void ChooseLater(const AnsiString& path) {
        QTimer::singleShot(0, [path] {
            for (int i = 0; i < 200; ++i) {
                if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    if (path.IsEmpty()) {
                        d->reject();
                    } else {
                        d->selectFile(ToQString(path));
                        static_cast<QDialog*>(d)->accept();
                    }
                    return;
                }
                QTest::qWait(10);
            }
        });
    }
};
}  // namespace

TEST_F(WorkGrid, ANewSheetIsNumberedWithItsFirstCellSelectedAndItsMenuLedByTheReader) {
    EXPECT_EQ(g->ColCount(), 1001);
    EXPECT_EQ(g->RowCount(), 1001);
    EXPECT_EQ(g->FixedCols(), 1);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g->Cells(0, 0), "");
    EXPECT_EQ(g->Cells(1, 0), "1");
    EXPECT_EQ(g->Cells(1000, 0), "1000");
    EXPECT_EQ(g->Cells(0, 1), "1");
    EXPECT_EQ(g->Cells(0, 1000), "1000");
    EXPECT_EQ(g->Selection().Left, 1);
    EXPECT_EQ(g->Selection().Top, 1);
    EXPECT_FALSE(g->DrawHorzLine());
    EXPECT_TRUE(g->Options().Contains(goRowSizing));
    EXPECT_TRUE(g->Options().Contains(goColSizing));
    TMenuItem* items = g->GridPopup()->Items();
    ASSERT_EQ(items->Count(), 2 + 9);
    EXPECT_EQ(items->Items(0)->Caption(), "CSV読み込み");
    EXPECT_TRUE(items->Items(1)->IsSeparator());
    EXPECT_EQ(g->PopupMenu, g->GridPopup());
    // Typed into: the first cell takes the text.
    ShowAndWait(frame.get());
    g->setFocus();
    for (char key : std::string("12")) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : g;
        QTest::keyClick(to, key);
    }
    EXPECT_EQ(g->Cells(1, 1), "12");
}

TEST_F(WorkGrid, ACsvFileFillsFromTheSelectedCellAndCopiesComeOutTabSeparated) {
    // Cell (2, 5) selected: the file's lines go to rows 5 on, its fields to columns 2 on.
    g->SetSelection(TGridRect{2, 5, 2, 5});
    ChooseLater(File("a.csv", "a,b,\"c,d\"\n1,2,3\n"));
    g->GridPopup()->Items()->Items(0)->Click();
    EXPECT_EQ(g->Cells(2, 5), "a");
    EXPECT_EQ(g->Cells(3, 5), "b");
    EXPECT_EQ(g->Cells(4, 5), "c,d");
    EXPECT_EQ(g->Cells(4, 6), "3");
    EXPECT_EQ(g->Cells(1, 5), "");
    EXPECT_EQ(g->Cells(2, 4), "");
    EXPECT_EQ(g->UndoCount(), 0);  // no undo step
    g->SetSelection(TGridRect{2, 5, 4, 6});
    g->SelCopy(false);
    EXPECT_EQ(Clipboard()->AsText(), "a\tb\t\"c,d\"\r\n1\t2\t3\r\n");

    // A tab-separated file is judged so; what lies beyond the last row or column is dropped.
    g->SetSelection(TGridRect{999, 999, 999, 999});
    ASSERT_TRUE(frame->ReadCsv(File("b.txt", "p\tq\tr\ns\tt\tu\nv\tw\tx\n")));
    EXPECT_EQ(g->Cells(999, 999), "p");
    EXPECT_EQ(g->Cells(1000, 999), "q");
    EXPECT_EQ(g->Cells(999, 1000), "s");
    EXPECT_EQ(g->Cells(1000, 1000), "t");
    EXPECT_EQ(g->ColCount(), 1001);
    EXPECT_EQ(g->RowCount(), 1001);
    EXPECT_TRUE(g_errors.empty());
}

TEST_F(WorkGrid, ACancelledChoiceOrAFileThatCannotBeOpenedChangesNothing) {
    g->SetCells(1, 1, "keep");
    ChooseLater(AnsiString());
    frame->ReadMIClick(nullptr);
    EXPECT_EQ(g->Cells(1, 1), "keep");
    EXPECT_TRUE(g_errors.empty());
    const AnsiString missing = (dir.path().toStdString() + "/none.csv").c_str();
    EXPECT_FALSE(frame->ReadCsv(missing));
    EXPECT_EQ(g->Cells(1, 1), "keep");
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find("none.csv"), std::string::npos);
}

TEST_F(WorkGrid, TakesTheLooksOfAResultGrid) {
    TStringGridEx source;
    source.SetDefaultRowHeight(31);
    source.SetGridLineWidth(2);
    source.SetColor(0x102030);
    source.SetFixedColor(0x405060);
    source.SetStripeColor(0x708090);
    frame->SetGridProp(&source);
    EXPECT_EQ(g->DefaultRowHeight(), 31);
    EXPECT_EQ(g->GridLineWidth(), 2);
    EXPECT_EQ(g->Color(), 0x102030);
    EXPECT_EQ(g->FixedColor(), 0x405060);
    EXPECT_EQ(g->StripeColor(), 0x708090);
}

// The settings key of the main window: the sheet fills the view area in the result grid's looks, stands in
// front at the top folder and behind a listed folder's rows; the key at 0 frees it.
TEST_F(SampleWindow, TheSettingsKeyShowsTheWorkGridInPlaceOfTheResultGrid) {
    EXPECT_EQ(w->WorkGridFrame, nullptr);
    ASSERT_TRUE(WriteWholeFile(w->IniFileName, "[FUTURE]\nワークグリッド=1\n[StringGridEx1]\nColor=12345\n"));
    w->ReadIni();
    w->BringWorkGridToFront();
    QApplication::processEvents();
    TMavoGridFrame* frame = w->WorkGridFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->Grid->Color(), 12345);
    QWidget* page = w->TabControl1->Page();
    EXPECT_EQ(frame->geometry(), page->rect());
    const QPoint middle = page->rect().center();
    auto inFront = [&](QWidget* wanted) {
        QWidget* at = page->childAt(middle);
        return at && (at == wanted || wanted->isAncestorOf(at));
    };
    EXPECT_TRUE(inFront(frame));
    List("売上");
    EXPECT_TRUE(inFront(Grid()));
    w->TreeView1->SetSelected(w->TreeView1->Items()->GetFirstNode());
    QApplication::processEvents();
    EXPECT_TRUE(inFront(frame));

    ASSERT_TRUE(WriteWholeFile(w->IniFileName, "[FUTURE]\nワークグリッド=0\n"));
    w->ReadIni();
    EXPECT_EQ(w->WorkGridFrame, nullptr);
}

// Enter ends the typing in a cell and moves on to the next one, the text stored without a line break;
// in a column that already holds a value of several lines it breaks the line, and Ctrl+Enter ends the
// typing there.
TEST_F(WorkGrid, EnterEndsTheTypingUnlessTheColumnHoldsLines) {
    frame->resize(600, 400);
    ShowAndWait(frame.get());
    Activate(frame.get());
    auto click = [&](int c, int r) {
        const TRect rc = g->CellRect(c, r);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2));
        QApplication::processEvents();
    };
    // Each key to the widget that has the focus then (the first key opens the cell's editor).
    auto type = [](const char* text) {
        for (const char* c = text; *c; ++c) {
            QTest::keyClicks(QApplication::focusWidget(), QString(QChar(*c)));
            QApplication::processEvents();
        }
    };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    };
    click(1, 2);
    type("abc");
    key(Qt::Key_Return);
    EXPECT_EQ(g->Cells(1, 2), "abc");
    type("de");
    key(Qt::Key_Return);
    EXPECT_EQ(g->Cells(2, 2).str(), "de");  // the typing went on in the next cell
    // A column with a value of two lines (read from a file) keeps line breaks.
    g->SetSelection(TGridRect{3, 5, 3, 5});
    ASSERT_TRUE(frame->ReadCsv(File("lines.csv", "\"x\ny\"\n")));
    ASSERT_EQ(g->Cells(3, 5), "x\ny");
    click(3, 2);
    type("p");
    key(Qt::Key_Return);
    type("q");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(g->Cells(3, 2).str(), "p\r\nq");  // the sheet shows a line break as CR LF
}
