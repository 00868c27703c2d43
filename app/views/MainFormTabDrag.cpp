// Dragging a result tab out of the main window: a second press on the selected tab followed by a move makes
// a copy of the main view in a floating view window at the pointer, which follows the pointer until the
// button goes up; released over a board's dock site it docks there, elsewhere it floats where it was left.
// The copy takes the main view's rows and summary at the end of the drag.
#include "app/frame/GridChartFrame.h"
#include "app/frame/QvFloatForm.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/TreeNodeData.h"
#include "app/tree/Tv1NodeList.h"
#include "folders/base/StringsList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/runtime/DbFolderList.h"
#include "summary/SummaryMod.h"
#include "users/QvUser.h"
#include "vcl/DockTree.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

CDbFolder* TFormMain::GetTopFolder(TObject*) { return TopFolder ? TopFolder->GetDbFolder() : nullptr; }

namespace {
// Where a view window dragged out of the tabs lies: beside the tabs it came from, with the tabs at the
// bottom its bottom edge at the pointer, with the tabs on the right its right edge.
QPoint DragWindowPlace(TTabControl* Tabs, QWidget* Window, QPoint Pointer) {
    const QSize size = Window->frameGeometry().size();
    if (Tabs->TabPosition() == tpBottom) Pointer.ry() -= size.height();
    if (Tabs->TabPosition() == tpRight) Pointer.rx() -= size.width();
    return Pointer;
}
}  // namespace

void TFormMain::TabControl1MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    TabDragX = X;
    TabDragY = Y;
    // The tab bar selects the pressed tab after this: that press is the first after the change.
    const int pressed = TabControl1->IndexOfTabAt(X, Y);
    if (pressed >= 0 && pressed != TabControl1->TabIndex()) {
        TabDragState = 0;
        TabPressChanging = true;
    }
    const int before = TabDragState++;
    TabDragNode = TreeView1->Selected();
    if (Button == mbLeft && before > 0) TabDragArmed = true;
}

void TFormMain::TabControl1MouseUp(TMouseButton, TShiftState, int X, int Y) {
    TabDragArmed = false;
    QWidget* window = TabDragWindow;
    TabDragWindow = nullptr;
    if (!window) return;
    // The end of the docking drag: over a board's dock site the window docks, elsewhere it floats.
    const QPoint global = TabControl1->TabBar()->mapToGlobal(QPoint(X, Y));
    TDockTree* site = TDockTree::SiteAt(global);
    if (site) site->InsertControl(window, site->Site()->mapFromGlobal(global));
    TabControl1EndDock(dynamic_cast<TObject*>(window), site ? TControl::FromWidget(site->Site()) : nullptr, global.x(),
                       global.y());
}

void TFormMain::TabControl1MouseMove(TShiftState Shift, int X, int Y) {
    QWidget* bar = TabControl1->TabBar();
    if (TabDragWindow) {
        // The window follows the pointer.
        TabDragWindow->move(DragWindowPlace(TabControl1, TabDragWindow, bar->mapToGlobal(QPoint(X, Y))));
        return;
    }
    if (!TabDragArmed || !Shift.Contains(ssLeft) || (X == TabDragX && Y == TabDragY)) return;
    // 1.
    TabDragArmed = false;
    TGridChartFrame* frame = MakeViewFrame(bar->width(), bar->height() * 12);
    if (!frame) return;
    // 6.
    auto* window = new TQvFloatForm(TabControl1);
    window->SetControl(frame);
    window->move(DragWindowPlace(TabControl1, window, bar->mapToGlobal(QPoint(X, Y))));
    window->show();
    TabDragWindow = window;
}

TGridChartFrame* TFormMain::MakeViewFrame(int Width, int Height) {
    CDbFolder* node = NodeFolder(TabDragNode);
    if (!node) return nullptr;
    // 2.
    auto* frame = new TGridChartFrame(this);
    frame->resize(Width, Height);
    // 3. A folder whose definition is plural alone, else the folders listed together.
    CDbFolder* resolved = node->GetDbFolder();
    if (resolved && resolved->RuleFolder && (resolved->RuleFolder->ActionFlags & CRuleFolder::ActAllChildren))
        frame->SetDbFolder(node);
    else
        frame->SetDbFolList(Tv1NodeList->GetFolList());
    // 4. The frame copies the main view's data at its refresh instead of searching.
    frame->SetSummaryMod(SumMod.get());
    frame->SetListViewData(ResultList.get());
    SetViewFrameLooks(frame, resolved);
    return frame;
}

void TFormMain::SetViewFrameLooks(TGridChartFrame* frame, CDbFolder* resolved) {
    frame->SetOnGetTopFolder([this](TObject* s) { return GetTopFolder(s); });
    frame->SetListViewDataMax(SearchMaxCount);
    frame->SetControlProperty(StringGridEx1);
    frame->OpenDocs = [](const TStringList& paths) { CapAccess::OpenDoc(&paths); };
    frame->SetFlagAccOutClp(!QvUser || !resolved || !resolved->RuleFolder ||
                            QvUser->CheckAccess(resolved->RuleFolder, 0x200));
    // 5.
    frame->SetType(static_cast<TGcfType>(CurTab >= 0 && CurTab <= 3 ? CurTab : 0));
    frame->SetFlagCross(OpeCrossRev->Checked() ? 2 : OpeCross->Checked() ? 1 : 0);
    frame->SetCrossNum(SumMod->GetCrossNum());
    frame->SetFlagRatio(OpeRatio->Checked());
    frame->SetExchColRowSw(ExchColRow);
    frame->SetGridShowNum(ShowGridNum);
    frame->SetXsvChar(XsvChar);
    frame->SetSortCaps(SortCaps.get());
    frame->SetSumSortCaps(SumSortCaps.get());
}

void TFormMain::TabControl1EndDock(TObject* Sender, TObject*, int X, int Y) {
    auto* window = dynamic_cast<TQvFloatForm*>(Sender);
    if (!window) return;
    if (!window->Docked() && !window->isVisible()) window->show();
    window->UpdateGcfr();
    window->FormEndDock(window, nullptr, X, Y);
}
