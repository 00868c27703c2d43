// The desktop check of the work grid, find in results and the reference grid on the real program: under a
// virtual X display, runs talvenor on a copy of the bundled sample whose settings ask for the work grid,
// sees the work grid in front at the start, lists the sales folder, finds a clerk's name with Ctrl+F and the
// find box as a user would (the hit scrolled into view and drawn inverted, the mark gone when the box
// closes), then shows the reference grid: placed at the main window's lower right, switched to the summary
// by its speed button, moved by the user and shown again where the user left it. Pictures of the screen
// are saved when a folder is named for them.
//
//   ref_grid_drive <sample-data folder> [picture folder]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main/MainForm.h"
#include "app/main/ProgramMain.h"
#include "app/refgrid/RefGridDlg.h"
#include "app/workgrid/MavoGridFrame.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/Files.h"
#include "tests/app/desktop/DriveUtil.h"
#include "vcl/FindDialog.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/RadioButton.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/SpeedButton.h"
#include "vcl/controls/TabControl.h"
#include "views/MavoGrid.h"

using namespace drive;

namespace {
QString g_pictures;

void Picture(const char* name) {
    if (g_pictures.isEmpty()) return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) screen->grabWindow(0).save(QDir(g_pictures).filePath(name));
}

// Whether wanted (or a child of it) shows at the middle of the view area.
bool InFront(TFormMain* form, QWidget* wanted) {
    QWidget* page = form->TabControl1->Page();
    QWidget* at = page->childAt(page->rect().center());
    return at && (at == wanted || wanted->isAncestorOf(at));
}

// The window as a user's click leaves it: active, taking the keys and its shortcuts.
void Activate(QWidget* window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// Where typed keys go now: the focused widget (an opened cell editor), else fallback.
QWidget* Focused(QWidget* fallback) {
    QWidget* w = QApplication::focusWidget();
    return w ? w : fallback;
}

QPoint Centre(TStringGridEx* grid, int c, int r) {
    const TRect rc = grid->CellRect(c, r);
    return QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
}
}  // namespace

int main(int argc, char** argv) {
    g_program = "ref_grid_drive";
    QTemporaryDir work;
    if (argc < 2 || !work.isValid() || !CopySample(QString::fromLocal8Bit(argv[1]), work.path())) {
        std::printf("ref_grid_drive: the sample cannot be prepared\n0 passed, 1 failed\n");
        return 1;
    }
    g_pictures = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::string base = QDir(work.path()).filePath("talvenor-sample").toStdString();
    if (!WriteWholeFile(AnsiString((base + ".ini").c_str()), "[FUTURE]\nワークグリッド=1\n")) {
        std::printf("ref_grid_drive: the settings cannot be written\n0 passed, 1 failed\n");
        return 1;
    }
    std::vector<char*> args = {argv[0], base.data()};
    int programArgc = static_cast<int>(args.size());
    Script script;
    // The clerk looked for and where the find should stop: its grid cell.
    AnsiString wanted;
    int wantedCol = -1, wantedRow = -1;
    QPoint moved;

    RunTalvenor(programArgc, args.data(), [&](TFormMain* form) {
        TTreeView* tree = form->TreeView1;
        auto node = [tree](const char* text) { return FindNode(tree->Items()->GetFirstNode(), text); };
        TStringGridEx* grid = form->StringGridEx1;
        auto& steps = script.steps;
        steps.push_back({[=] { return node("売上") != nullptr && form->isVisible(); },
                         [=] {
                             form->setGeometry(40, 40, 1000, 700);
                             TMavoGridFrame* sheet = form->WorkGridFrame;
                             Check(sheet != nullptr, "the settings made the work grid");
                             if (!sheet) return;
                             Check(InFront(form, sheet), "the work grid stands in front at the start");
                             TMavoGrid* g = sheet->Grid;
                             Check(g->Cells(1000, 0) == "1000" && g->Cells(0, 1000) == "1000",
                                   "the work grid numbers 1000 columns and rows");
                             // Typed into as a sheet: the editor opens on the selected cell.
                             Activate(form);
                             g->setFocus();
                             for (char key : std::string("123")) QTest::keyClick(Focused(g), key);
                             Check(g->Cells(1, 1) == "123", "typing fills the first cell of the work grid");
                             QTest::qWait(200);
                             Picture("talvenor-workgrid.png");
                             Click(tree, node("売上"));
                         },
                         "the tree shows the sales folder"});
        steps.push_back({[=] { return form->ResultList->Count() > 0 && grid->RowCount() > grid->FixedRows() + 20; },
                         [=, &wanted, &wantedCol, &wantedRow] {
                             Check(InFront(form, grid), "the listed rows stand in front of the work grid");
                             // The clerk of the twentieth row, looked for from the third row down.
                             int clerk = -1;
                             for (int c = grid->FixedCols(); c < grid->ColCount(); ++c)
                                 if (grid->Cells(c, 0) == "担当者") clerk = c;
                             const int cell = form->ResultCaps->GetByDbName("売上.担当者");
                             Check(clerk >= 0 && cell >= 0, "the list shows the clerk column");
                             if (clerk < 0 || cell < 0) return;
                             wanted = form->ResultList->Get(20, cell);
                             for (int r = 3; r < form->ResultList->Count(); ++r)
                                 if (form->ResultList->Get(r, cell) == wanted) {
                                     wantedRow = grid->FixedRows() + r;
                                     break;
                                 }
                             wantedCol = clerk;
                             Activate(form);
                             grid->setFocus();
                             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                               Centre(grid, grid->FixedCols(), grid->FixedRows() + 3));
                             QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
                         },
                         "the sales rows"});
        steps.push_back({[=] { return form->FindDialog1 && form->FindDialog1->isVisible(); },
                         [=, &wanted] {
                             TFindDialog* box = form->FindDialog1;
                             Check(!box->MatchCaseBox->isVisible() && box->DownBtn->isVisible() && box->Down(),
                                   "the find box offers the text and the direction, down");
                             Activate(box);
                             box->FindEdit->setFocus();
                             // Japanese text arrives as the input method commits it.
                             QInputMethodEvent commit;
                             commit.setCommitString(ToQString(wanted));
                             QApplication::sendEvent(box->FindEdit, &commit);
                             QTest::mouseClick(box->FindBtn, Qt::LeftButton);
                         },
                         "Ctrl+F opens the find box"});
        steps.push_back({[=] { return form->FindCol >= 0; },
                         [=, &wantedCol, &wantedRow] {
                             Check(form->FindCol == wantedCol && form->FindRow == wantedRow,
                                   "the find stops at the clerk's next row in the clerk column");
                             Check(form->FindRow >= grid->TopRow() && form->FindRow < grid->TopRow() + grid->VisibleRowCount(),
                                   "the hit is scrolled into view");
                             QApplication::processEvents();
                             const QImage shot = grid->viewport()->grab().toImage();
                             const TRect rc = grid->CellRect(form->FindCol, form->FindRow);
                             const QColor fill = shot.pixelColor(rc.Left + 2, rc.Top + 2);
                             Check(fill.lightness() < 64, "the found cell is drawn inverted");
                             Picture("talvenor-find.png");
                             QTest::mouseClick(form->FindDialog1->CloseBtn, Qt::LeftButton);
                         },
                         "the hit"});
        steps.push_back({[=] { return !form->FindDialog1->isVisible(); },
                         [=] {
                             Check(form->FindCol == -1 && form->FindRow == -1, "closing the find box removes the mark");
                             form->ShowRefGrid->Execute();
                         },
                         "the find box closed"});
        steps.push_back({[=] { return form->RefGridDlg->isVisible(); },
                         [=] {
                             TRefGridDlg* d = form->RefGridDlg;
                             const QRect m = form->frameGeometry(), r = d->frameGeometry();
                             Check(r.right() == m.right() - 32, "the reference grid's right edge lies 32 pixels inside");
                             Check(r.top() == m.top() + m.height() - 64, "its top 64 pixels above the main window's bottom");
                             Check(d->Caption() == "参照用グリッド - 検索表示", "it shows the search under its caption");
                             Check(d->RefGrid->RowCount() - d->RefGrid->FixedRows() == form->ResultList->Count(),
                                   "it shows every listed row");
                             Picture("talvenor-refgrid-search.png");
                             QTest::mouseClick(d->SumBtn, Qt::LeftButton);
                         },
                         "the reference grid shows"});
        steps.push_back({[=] { return form->RefGridDlg->ShowMode == 1; },
                         [=, &moved] {
                             TRefGridDlg* d = form->RefGridDlg;
                             Check(d->Caption() == "参照用グリッド - 集計表示", "its speed button switches to the summary");
                             Check(d->RefGrid->RowCount() > d->RefGrid->FixedRows() &&
                                       d->RefGrid->RowCount() - d->RefGrid->FixedRows() < form->ResultList->Count(),
                                   "the summary rows were made from the list");
                             Picture("talvenor-refgrid.png");
                             d->move(d->pos() - QPoint(300, 200));
                             moved = d->pos();
                             QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
                         },
                         "the summary display"});
        steps.push_back({[=] { return !form->RefGridDlg->isVisible(); },
                         [=] {
                             Check(!form->ShowRefGrid->Checked(), "closing hides it and unchecks the command");
                             form->ShowRefGrid->Execute();
                         },
                         "the reference grid hidden"});
        steps.push_back({[=] { return form->RefGridDlg->isVisible(); },
                         [=, &moved] {
                             Check(form->RefGridDlg->pos() == moved, "shown again where the user left it");
                             form->Close();
                         },
                         "the reference grid shown again"});
        script.Start();
    });
    std::printf("%d passed, %d failed\n", g_passed, g_failures + (script.next < script.steps.size() ? 1 : 0));
    return g_failures == 0 && script.next >= script.steps.size() ? 0 : 1;
}
