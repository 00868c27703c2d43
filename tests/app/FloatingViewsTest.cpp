// The main view's commands and its copies over the bundled sample: a second press on the selected tab
// dragged out makes a floating copy of the view, which docks into a board and is retitled; a board saves its
// views and their places and shows them again, and on refresh a second view of the same folder shares the
// first one's rows; transposition kept in the folder through the tree file; "続き" below the row limit
// without a question; documents opened through the desktop's opener, programs refused; freezing columns.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <functional>
#include <QFile>
#include <QUrl>

#include "app/frame/GridChartFrame.h"
#include "app/frame/QvBoardForm.h"
#include "app/frame/QvFloatForm.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "tests/Eventually.h"
#include "tests/app/SampleWindowFixture.h"
#include "app/tree/TreeNodeData.h"
#include "vcl/DockTree.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/StatusBar.h"
#include "tests/app/ViewpointCaps.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {
// Records the file URLs handed to the desktop's opener.
struct UrlRecorder : QObject {
    Q_OBJECT
public:
    std::vector<QString> opened;
public Q_SLOTS:
    void Open(const QUrl& url) { opened.push_back(url.toLocalFile()); }
};
}  // namespace

namespace {
struct Views : SampleWindow {
    QWidget* Bar() { return w->TabControl1->TabBar(); }
    QPoint TabCentre(int tab) {
        for (int y = 0; y < Bar()->height(); ++y)
            for (int x = 0; x < Bar()->width(); ++x)
                if (w->TabControl1->IndexOfTabAt(x, y) == tab) return QPoint(x + 10, y + Bar()->height() / 2);
        ADD_FAILURE() << tab;
        return QPoint();
    }
    // Presses the tab (selecting it), then presses it again and drags it out to the screen point.
    TQvFloatForm* DragOut(int tab, QPoint screen) {
        const QPoint at = TabCentre(tab);
        QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        QTest::mousePress(Bar(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(Bar(), at + QPoint(20, -30));
        QTest::mouseMove(Bar(), Bar()->mapFromGlobal(screen));
        QTest::mouseRelease(Bar(), Qt::LeftButton, Qt::NoModifier, Bar()->mapFromGlobal(screen));
        QApplication::processEvents();
        TQvFloatForm* last = nullptr;
        for (QObject* o : w->TabControl1->children())
            if (auto* f = dynamic_cast<TQvFloatForm*>(o)) last = f;
        for (QWidget* top : QApplication::allWidgets())
            if (auto* f = dynamic_cast<TQvFloatForm*>(top); f && f->Docked()) last = last ? last : f;
        return last;
    }
    // The folder clicked in the tree, then 表示 → ボード表示 clicked in the menu bar.
    TQvBoardForm* OpenBoard(const char* folder) {
        TTreeNode* node = Node(folder);
        EXPECT_NE(node, nullptr) << folder;
        if (!node) return nullptr;
        w->TreeView1->scrollToItem(node);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, w->TreeView1->visualItemRect(node).center());
        QApplication::processEvents();
        EXPECT_EQ(w->TreeView1->Selected(), node);
        ChooseMenu(w->MainMenu2, "表示", "ボード表示");
        QApplication::processEvents();
        const int i = w->BoardForms->Count() - 1;
        return i >= 0 ? static_cast<TQvBoardForm*>(w->BoardForms->Objects(i)) : nullptr;
    }
    void WaitRefresh(TQvBoardForm* board) {
        for (int i = 0; i < 500; ++i) {
            QApplication::processEvents();
            if (!board->Refreshing()) break;
            QTest::qWait(10);
        }
        QApplication::processEvents();
        ASSERT_FALSE(board->Refreshing());
    }
    QPoint BoardPoint(TQvBoardForm* board, QPoint local) { return board->DockPanel->mapToGlobal(local); }
};

TEST_F(Views, ASecondPressOnTheSelectedTabDragsTheViewOut) {
    List("売上");
    // A press that selects another tab drags nothing out.
    const QPoint summary = TabCentre(1);
    QTest::mousePress(Bar(), Qt::LeftButton, Qt::NoModifier, summary);
    QTest::mouseMove(Bar(), summary + QPoint(30, -40));
    QTest::mouseRelease(Bar(), Qt::LeftButton, Qt::NoModifier, summary + QPoint(30, -40));
    QApplication::processEvents();
    ASSERT_EQ(w->TabControl1->TabIndex(), 1);
    for (QObject* o : w->TabControl1->children()) EXPECT_EQ(dynamic_cast<TQvFloatForm*>(o), nullptr);

    const QPoint drop = w->mapToGlobal(QPoint(100, 500));
    TQvFloatForm* view = DragOut(1, drop);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->Docked());
    // Out of the tabs at the bottom, the window's bottom edge lies at the drop point.
    EXPECT_EQ(view->frameGeometry().bottom() + 1, drop.y());
    EXPECT_EQ(view->frameGeometry().left(), drop.x());
    const std::string caption = view->Caption().str();
    EXPECT_EQ(caption.rfind("集計 - /", 0), 0u) << caption;  // floating: the long path
    EXPECT_NE(caption.find("売上"), std::string::npos);
    TGridChartFrame* frame = view->GetGcf();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetType(), gcfSummary);
    EXPECT_EQ(frame->StringGridEx1->RowCount(), Grid()->RowCount());
    EXPECT_EQ(frame->StringGridEx1->Cells(1, Grid()->FixedRows()), Grid()->Cells(1, Grid()->FixedRows()));
    EXPECT_FALSE(frame->TopPanel->isVisible());

    // Docked into a board the caption shortens; undocked it lengthens again.
    TQvBoardForm* board = OpenBoard("売上");
    ASSERT_NE(board, nullptr);
    WaitRefresh(board);
    board->DockTree->InsertControl(view);
    QApplication::processEvents();
    EXPECT_TRUE(view->Docked());
    EXPECT_EQ(view->Caption().str(), std::string("集計 - 売上"));
    board->DockTree->Undock(view, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_FALSE(view->Docked());
    EXPECT_EQ(view->Caption().str(), caption);
    delete view;
}

TEST_F(Views, ABoardKeepsItsViewsAndTheirPlacesAndSharesRowsOnRefresh) {
    // The root has no board.
    w->TreeView1->SetSelected(w->TreeView1->Items()->GetFirstNode());
    w->OpeMultiForm->Execute();
    EXPECT_EQ(w->BoardForms->Count(), 0);

    List("売上");
    TQvBoardForm* board = OpenBoard("売上");
    ASSERT_NE(board, nullptr);
    board->resize(800, 500);
    WaitRefresh(board);
    EXPECT_EQ(OpenBoard("売上"), board);  // a second open raises the same board
    EXPECT_EQ(w->BoardForms->Count(), 1);
    // Without a saved arrangement the board stands empty: its views are the ones dragged onto it.
    EXPECT_TRUE(board->ViewWindows().empty());
    {
        TQvFloatForm* view = DragOut(0, BoardPoint(board, QPoint(board->DockPanel->width() / 2, 40)));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->Docked());
    }
    ASSERT_EQ(board->ViewWindows().size(), 1u);
    EXPECT_EQ(board->ViewWindows()[0]->GetGcf()->GetListViewData()->Count(), w->ResultList->Count());
    // A second list view of the same folder below it.
    {
        const QPoint bottom(board->DockPanel->width() / 2, board->DockPanel->height() - 5);
        TQvFloatForm* view = DragOut(0, BoardPoint(board, bottom));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->Docked());
    }
    ASSERT_EQ(board->ViewWindows().size(), 2u);

    // After "更新" the second frame shares the rows of the first instead of searching.
    board->OpeUpdate->Execute();
    WaitRefresh(board);
    TGridChartFrame* first = board->ViewWindows()[0]->GetGcf();
    TGridChartFrame* second = board->ViewWindows()[1]->GetGcf();
    EXPECT_GT(first->GetListViewData()->Count(), 0);
    EXPECT_EQ(first->GetListViewData(), second->GetListViewData());

    // Saved: the window line, one line per view and the dock line; saving again changes nothing.
    board->OpeSave->Execute();
    EXPECT_EQ(board->GetSaveCount(), 4);
    board->OpeSave->Execute();
    EXPECT_EQ(board->GetSaveCount(), 4);
    CRuleFolder* def = board->GetFolder()->RuleFolder;
    TStringList* lines = def->SearchMultiInfoList();
    ASSERT_EQ(lines->Count(), 4);
    EXPECT_EQ(lines->Strings(3).str().rfind("dock|", 0), 0u);
    std::vector<QRect> places;
    for (TQvFloatForm* v : board->ViewWindows())
        places.emplace_back(board->DockTree->ZoneOf(v)->mapTo(board, QPoint(0, 0)), board->DockTree->ZoneOf(v)->size());
    const int before = w->TopFolder->GetModCount();
    board->Close();
    QApplication::processEvents();
    EXPECT_EQ(w->BoardForms->Count(), 0);
    EXPECT_EQ(w->TopFolder->GetModCount(), before + 4);  // the saved lines count as changes of the tree

    // Opened again, the board shows both views in the same places.
    board = OpenBoard("売上");
    ASSERT_NE(board, nullptr);
    board->resize(800, 500);
    WaitRefresh(board);
    ASSERT_EQ(board->ViewWindows().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        QWidget* zone = board->DockTree->ZoneOf(board->ViewWindows()[i]);
        EXPECT_EQ(QRect(zone->mapTo(board, QPoint(0, 0)), zone->size()), places[i]) << i;
    }
    EXPECT_GT(board->ViewWindows()[1]->GetGcf()->GetListViewData()->Count(), 0);

    // Closing while a refresh runs aborts it and keeps the board; a second close closes it.
    board->OpeUpdate->Execute();
    if (board->Refreshing()) {
        board->Close();
        QApplication::processEvents();
        EXPECT_EQ(w->BoardForms->Count(), 1);
    }
    WaitRefresh(board);
    board->Close();
    QApplication::processEvents();
    EXPECT_EQ(w->BoardForms->Count(), 0);
    // The views' searches ran side by side: errors reach the user again once they are done.
    EXPECT_FALSE(ErrorsQuiet());
}

TEST_F(Views, ABoardOpensAgainAtTheSizeItWasSavedAt) {
    List("売上");
    TQvBoardForm* board = OpenBoard("売上");
    ASSERT_NE(board, nullptr);
    WaitRefresh(board);
    const QSize chosen(board->width() - 97, board->height() - 61);
    board->resize(chosen);
    QApplication::processEvents();
    // 設定保存 pressed on the tool bar, then the board closed.
    QWidget* save = board->ToolBar1->widgetForAction(board->OpeSave->QtAction());
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_GT(board->GetSaveCount(), 0);
    board->Close();
    QApplication::processEvents();
    ASSERT_EQ(w->BoardForms->Count(), 0);
    // The window line went into the tree file with the folder.
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* sales = nullptr;
    std::function<void(CRuleFolder*)> find = [&](CRuleFolder* f) {
        for (int i = 0; f && !sales && i < f->Children.Count(); ++i) {
            if (f->Children.Get(i)->Name == "売上") sales = f->Children.Get(i);
            find(f->Children.Get(i));
        }
    };
    find(saved.get());
    ASSERT_NE(sales, nullptr);
    ASSERT_NE(sales->MultiInfoList, nullptr);
    ASSERT_GT(sales->MultiInfoList->Count(), 0);
    EXPECT_EQ(sales->MultiInfoList->Strings(0).str().rfind("Form|", 0), 0u) << sales->MultiInfoList->Strings(0).str();

    // Opened again, the board has the size it was saved at; unchanged, saving again changes nothing.
    board = OpenBoard("売上");
    ASSERT_NE(board, nullptr);
    WaitRefresh(board);
    EXPECT_EQ(board->size(), chosen);
    board->OpeSave->Execute();
    EXPECT_EQ(board->GetSaveCount(), 0);
    board->Close();
    QApplication::processEvents();
}

TEST_F(Views, BadDockLinesLeaveTheDefaultDocking) {
    List("売上");
    TQvBoardForm* board = OpenBoard("売上");
    ASSERT_NE(board, nullptr);
    WaitRefresh(board);
    ASSERT_NE(DragOut(0, BoardPoint(board, QPoint(board->DockPanel->width() / 2, 40))), nullptr);
    ASSERT_NE(DragOut(0, BoardPoint(board, QPoint(10, 10))), nullptr);  // beside the first view
    ASSERT_EQ(board->ViewWindows().size(), 2u);
    const std::string layout = board->DockTree->SaveToStream();
    for (const char* line : {"dock", "dock|", "card|AAAA", "dock|!!!not base64", "dock|AAAAAAAA"}) {
        board->DockRestore(line);
        EXPECT_EQ(board->DockTree->SaveToStream(), layout) << line;
    }
    WaitRefresh(board);
    board->Close();
}

TEST_F(Views, TransposingIsKeptInTheFolderThroughTheTreeFile) {
    List("売上");
    ASSERT_FALSE(w->ExchColRow);
    w->OpeExchColRow->Execute();
    EXPECT_TRUE(w->ExchColRow);
    EXPECT_TRUE(w->GridExchanged);
    EXPECT_EQ(NodeRuleFolder(Node("売上"))->ActionFlags & CRuleFolder::ActOrientMask, 0x200000u);
    ASSERT_TRUE(w->TopFolder->WriteToFile());
    const AnsiString base = w->Args[0];
    const AnsiString program = w->ProgramPath;
    w.reset();
    w = std::make_unique<TFormMain>(std::vector<AnsiString>{base}, program);
    w->resize(900, 600);
    ShowAndWait(w.get());
    for (int i = 0; i < 10 && !Node("売上"); ++i) QApplication::processEvents();
    EXPECT_FALSE(w->ExchColRow);
    List("売上");
    EXPECT_TRUE(w->ExchColRow);
    EXPECT_TRUE(w->GridExchanged);
}

TEST_F(Views, SearchAgainWaitsForTheCardWindowAndGivesTheTreesTheirEventsBack) {
    List("売上");
    int closed = 0;
    w->CloseCardWindow = [&] { return ++closed > 0; };
    const int rows = w->ResultList->Count();
    const TStringList* shown = w->ResultList->Get(0);
    w->OpeRefresh->Execute();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(static_cast<bool>(w->PendingRefresh));  // left for the card window's close
    EXPECT_EQ(w->ResultList->Get(0), shown);
    w->WMCardClosed();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(static_cast<bool>(w->PendingRefresh));
    EXPECT_EQ(w->ResultList->Count(), rows);
    EXPECT_NE(w->ResultList->Get(0), shown);  // searched anew
    EXPECT_TRUE(static_cast<bool>(w->TreeView1->OnChange));
    EXPECT_FALSE(w->TreeBusy);
    w->CloseCardWindow = nullptr;
}

TEST_F(Views, ContinueBelowTheRowLimitAsksNothing) {
    List("売上");
    const int rows = w->ResultList->Count();
    ASSERT_LT(rows, w->SearchMaxCount);
    w->OpeContinueExecute();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(w->ResultList->Count(), rows);
}

TEST_F(Views, DocumentsOpenThroughTheDesktopAndProgramsAreRefused) {
    List("売上");
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("file", &recorder, "Open");
    const QString text = dir.path() + "/memo.txt";
    const QString program = dir.path() + "/run.sh";
    for (const QString& f : {text, program}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f == program ? "#!/bin/sh\necho hi\n" : "memo\n");
    }
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    // The first shown column of the list becomes a document column naming the file.
    CCapInfo* cap = nullptr;
    for (int i = 0; i < w->ResultCaps->Count() && !cap; ++i)
        if (CapAccess::Visible(w->ResultCaps->Get(i))) cap = w->ResultCaps->Get(i);
    ASSERT_NE(cap, nullptr);
    MarkDocumentColumn(cap, true);
    TStringList* row = w->ResultList->Get(0);
    for (const QString& f : {text, program}) {
        row->Put(CapAccess::Index(cap), ToAnsi(f));
        boxes.clear();
        w->ShellOpenDocs(w->ResultCaps, nullptr, row);
        QApplication::processEvents();
        if (f == text) {
            ASSERT_EQ(recorder.opened.size(), 1u);
            EXPECT_EQ(recorder.opened[0], text);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(recorder.opened.size(), 1u);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find("を開くのに失敗しました。"), std::string::npos);
        }
    }
    // "関連文書を開く" opens the document of the marked grid row's own view row.
    row->Put(CapAccess::Index(cap), ToAnsi(text));
    w->SetListViewData();
    const int gridRow = Grid()->FixedRows();
    for (int r = 1; r < Grid()->RowCount(); ++r) Grid()->SetRowSelects(r, r == gridRow);
    w->MouseX = 1;
    w->MouseY = Grid()->CellRect(1, gridRow).Top + 2;
    const int index = w->GridRowToDataIndex(Grid(), gridRow);
    ASSERT_GE(index, 0);
    row = w->ResultList->Get(index);
    row->Put(CapAccess::Index(cap), ToAnsi(text));
    recorder.opened.clear();
    w->OpeOpenDoc->Execute();
    EXPECT_EQ(recorder.opened.size(), 1u);
    QDesktopServices::unsetUrlHandler("file");
    MarkDocumentColumn(cap, false);
}

TEST_F(Views, FreezingColumnsAndRowsTogglesAtThePointer) {
    List("売上");
    const int left = Grid()->LeftCol();
    const TRect cell = Grid()->CellRect(left + 1, Grid()->FixedRows() + 1);
    w->MouseX = cell.Left + 2;
    w->MouseY = cell.Top + 2;
    w->OpeFixColExecute();
    EXPECT_EQ(Grid()->FixedDatCols(), 2);
    w->MouseX = 1;  // anywhere: pressed again, the columns are released
    w->OpeFixColExecute();
    EXPECT_EQ(Grid()->FixedDatCols(), 0);
    w->MouseX = cell.Left + 2;
    w->OpeFixRowExecute();
    EXPECT_EQ(Grid()->FixedDatRows(), 2);
    w->OpeFixRowExecute();
    EXPECT_EQ(Grid()->FixedDatRows(), 0);
}

// A floating copy of 売上's list: a record clicked, rows frozen from the view's pop-up (行固定) at a row above
// it, then Shift+Down and Ctrl+C: the copy holds that record and the next, the rows the user went from; the
// freeze did not move the current row to the first scrolling row.
TEST_F(Views, FreezingRowsInAViewKeepsTheChosenRecordCurrentAndMarked) {
    List("売上");
    TQvFloatForm* view = DragOut(0, QPoint(300, 300));
    ASSERT_NE(view, nullptr);
    TGridChartFrame* frame = view->GetGcf();
    ASSERT_NE(frame, nullptr);
    TStringGridEx* g = frame->StringGridEx1;
    for (int i = 0; i < 200 && g->RowCount() <= g->FixedRows() + 6; ++i) QTest::qWait(5);
    ASSERT_GT(g->RowCount(), g->FixedRows() + 6);
    const auto centre = [g](int c, int r) {
        const TRect rc = g->CellRect(c, r);
        return QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    };
    const int chosen = g->FixedRows() + 4;
    const AnsiString first = g->Cells(g->FixedCols(), chosen), second = g->Cells(g->FixedCols(), chosen + 1);
    QApplication::setActiveWindow(view);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, centre(g->FixedCols(), chosen));
    QApplication::processEvents();
    ASSERT_TRUE(g->RowSelects(chosen));

    // 行固定 from the pop-up opened on the row above the record.
    const QPoint above = centre(g->FixedCols(), g->FixedRows() + 1);
    QTimer::singleShot(50, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
                for (QAction* a : menu->actions())
                    if (PlainCaption(a) == ToQString(AnsiString("行固定"))) {
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                        return;
                    }
    });
    QTest::mousePress(g->viewport(), Qt::RightButton, {}, above);
    QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, above);
    QContextMenuEvent request(QContextMenuEvent::Mouse, above, g->viewport()->mapToGlobal(above));
    QApplication::sendEvent(g->viewport(), &request);
    QApplication::processEvents();
    ASSERT_GT(g->FixedDatRows(), 0) << "rows frozen";
    ASSERT_LT(g->FixedRows(), chosen) << "the record's row scrolls";

    // The closed pop-up hands the activation back to the view later on a loaded machine: wait for the grid to
    // have the keyboard, as the keys below go to whatever has it.
    QApplication::setActiveWindow(view);
    g->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(Eventually([&] { return QApplication::focusWidget() == g; }));
    TypeKey(Qt::Key_Down, Qt::ShiftModifier);
    QApplication::clipboard()->clear();
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(lines[0].startsWith(ToQString(first) + "\t")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(ToQString(second) + "\t")) << lines[1].toStdString();
    view->close();
    QApplication::processEvents();
}
}  // namespace

#include "FloatingViewsTest.moc"
