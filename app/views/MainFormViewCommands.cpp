// The main window's commands that change how the shown result is viewed, without changing records:
// searching again, freezing columns and rows, exchanging rows and columns, row numbers, the ratio and cross
// menus, opening the documents a row names, the owner-drawn result tabs, and keeping the floating views in
// step with the main view. The view choices kept in folders (exchange, ratio) go into the listed folder's
// definition, which then counts as changed.
#include <QPointer>
#include <algorithm>
#include <vector>

#include "app/frame/GridChartFrame.h"
#include "app/frame/QvFloatForm.h"
#include "app/main/DocumentOpener.h"
#include "app/main/MainForm.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/TreeNodeData.h"
#include "app/tree/Tv1NodeList.h"
#include "app/views/KeptSelection.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "vcl/Canvas.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/GridFreeze.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {
// The listed folder's definition keeps one choice of a group of its action flags (on or off), and counts
// as changed.
void StoreViewChoice(CRuleFolder* def, uint32_t mask, uint32_t on, uint32_t off, bool chosen) {
    if (!def) return;
    def->ActionFlags = (def->ActionFlags & ~mask) | (chosen ? on : off);
    def->ModCountPlus(1);
}
}  // namespace

void TFormMain::BindViewCommands() {
    OpeRefresh->OnExecute = [this](TObject*) { OpeRefreshExecute(nullptr); };
    OpeFixCol->OnExecute = [this](TObject*) { OpeFixColExecute(); };
    OpeFixRow->OnExecute = [this](TObject*) { OpeFixRowExecute(); };
    OpeExchColRow->OnExecute = [this](TObject*) { OpeExchColRowExecute(); };
    OpeGridNum->OnExecute = [this](TObject*) { OpeGridNumExecute(); };
    OpeRatio->OnExecute = [this](TObject*) { OpeRatioExecute(); };
    OpeRatioMenu->OnExecute = [this](TObject*) { OpeRatioExecute(); };
    OpeCrossMenu->OnExecute = [this](TObject* s) { OpeCrossMenuExecute(s); };
    OpeCrossRevMenu->OnExecute = [this](TObject* s) { OpeCrossMenuExecute(s); };
    OpeOpenDoc->OnExecute = [this](TObject*) { OpeOpenDocExecute(); };
    OpeMultiForm->OnExecute = [this](TObject* s) { OpeMultiFormExecute(s); };
    ShellOpen = [this](CCapInfo* cap, TStringList* row) {
        CCapInfoList* caps = nullptr;
        CStringsList* rows = nullptr;
        if (GetGridInfo(caps, rows)) ShellOpenDocs(caps, cap, row);
    };
    // Documents named in folders' cells open with the desktop's opener, the user choosing among several.
    QPointer<TFormMain> self(this);
    FolderHooks().OpenDocuments = [self](const TStringList& paths) { return OpenDocuments(paths, self.data()); };
    TabControl1->OnDrawTab = [this](TTabControl* c, int i, const TRect& r, bool active) {
        TabControl1DrawTab(c, i, r, active);
    };
    // The tab drag-out: a tab change disarms it (the press that changed the tab drags nothing).
    TabControl1->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        TabControl1MouseDown(b, s, x, y);
    };
    TabControl1->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        TabControl1MouseUp(b, s, x, y);
    };
    TabControl1->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { TabControl1MouseMove(s, x, y); };
    TNotifyEvent change = TabControl1->OnChange;
    TabControl1->OnChange = [this, change](TObject* s) {
        // The press that selected the tab counts as the first press after the change.
        if (!TabPressChanging) {
            TabDragState = 0;
            TabDragArmed = false;
        }
        TabPressChanging = false;
        if (change) change(s);
    };
}

void TFormMain::OpeRefreshExecute(TObject* Sender) {
    CHourGlass hourglass;
    // Run again for the card window that asked for it (the pending refresh's sender).
    const bool fromCard = PendingRefresh && Sender && Sender == PendingRefreshArg;
    // 1. A card window showing closes first; the search runs once it has closed.
    if (CloseCardWindow && !PendingRefresh) {
        PendingRefresh = [this](TObject* s) { OpeRefreshExecute(s); };
        PendingRefreshArg = Sender;
        if (CloseCardWindow()) return;
        PendingRefresh = nullptr;
        PendingRefreshArg = nullptr;
    }
    // The records the user selected stay selected in the new result, and no other row joins them.
    CKeptSelection selected(*this);
    {
        // 2. and 5. The trees' events are parked for the search and put back however it ends.
        CTreeHandlerPark parked(TreeView1, TreeView2, TreeBusy);
        struct ClearPending {
            TFormMain* w;
            ~ClearPending() {
                w->PendingRefresh = nullptr;
                w->PendingRefreshArg = nullptr;
            }
        } clear{this};
        // 3. The new search starts from nothing: no listing, no base rows, no rows to narrow.
        ForgetListing();
        // 4.
        if (Tv1NodeList->Count() == 0) {
            if (TTreeNode* node = TreeView1->Selected()) TreeView1Change_a(TreeView1, node, nullptr, false, false);
        } else {
            std::vector<TTreeNode*> nodes;
            for (int i = 0; i < Tv1NodeList->Count(); ++i) nodes.push_back(Tv1NodeList->Get(i));
            for (size_t i = 0; i < nodes.size(); ++i) {
                SearchStopped = false;
                TreeView1Change_a(TreeView1, nodes[i], nullptr, false, i > 0);
                if (OpeContinue->Enabled() || SearchStopped) break;
            }
        }
    }
    selected.Restore();
    // 6. Asked by the card window: it opens again.
    if (fromCard) OpeCardExecute();
}

void TFormMain::ForgetListing() {
    ListedTreeNodeClear();
    PluralFol = nullptr;
    PluralFolList.reset();
    PreFolder = nullptr;
    PreResultList.reset();
    PreResultCaps = nullptr;
}

// Freezing or releasing keeps the records the user selected selected; a record whose row becomes frozen
// can be marked no more, and no other row takes its mark (a following delete or copy takes only what the
// user chose).
void TFormMain::OpeFixColExecute() {
    CKeptSelection selected(*this);
    ToggleFreeze(StringGridEx1, true, MouseX, MouseY);
    selected.Restore();
}
void TFormMain::OpeFixRowExecute() {
    CKeptSelection selected(*this);
    ToggleFreeze(StringGridEx1, false, MouseX, MouseY);
    selected.Restore();
}

void TFormMain::OpeExchColRowExecute() {
    ExchColRow = !ExchColRow;
    {
        CHourGlass hourglass;
        SetListViewData();
    }
    StoreViewChoice(NodeRuleFolder(ListedTreeNode), CRuleFolder::ActOrientMask, 0x200000u, 0x100000u, ExchColRow);
    UpdateFileSaveFol();
}

void TFormMain::OpeGridNumExecute() {
    ShowGridNum = !ShowGridNum;
    CDbFolder::SetGridShowNum(ShowGridNum);
    CHourGlass hourglass;
    // The refill keeps the records the user selected, and no other row joins them.
    CKeptSelection selected(*this);
    SetListViewData();
    selected.Restore();
}

void TFormMain::OpeRatioExecute() {
    const bool on = !OpeRatio->Checked();
    OpeRatio->SetChecked(on);
    OpeRatioMenu->SetChecked(on);
    if (CurTab != 0) TabControl1Change();
    StoreViewChoice(NodeRuleFolder(ListedTreeNode), CRuleFolder::ActRatioMask, 0x40000000u, 0x80000000u, on);
    UpdateFileSaveFol();
}

void TFormMain::OpeCrossMenuExecute(TObject* Sender) {
    // The tool buttons' commands toggle their own check marks, and the menu twins follow.
    if (Sender == OpeCrossMenu) OpeCrossExecute();
    else OpeCrossRevExecute();
}

void TFormMain::OpeOpenDocExecute() {
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (GridExchanged || !GetGridInfo(caps, rows)) return;
    TStringGridEx* g = StringGridEx1;
    int col = -1, row = -1;
    g->MouseToCell(MouseX, MouseY, col, row);
    row = std::max(row, g->FixedRows());
    // The marked row from the pointer's row down, else the nearest marked one above it.
    int found = -1;
    for (int r = row; r < g->RowCount() && found < 0; ++r)
        if (g->RowSelects(r)) found = r;
    for (int r = row - 1; r >= g->FixedRows() && found < 0; --r)
        if (g->RowSelects(r)) found = r;
    if (found < g->FixedRows() || found <= 0) return;
    // The grid row's own view row (the filler keeps it; rows need not follow the grid's order).
    const int index = GridRowToDataIndex(g, found);
    if (index < 0 || index >= rows->Count()) return;
    ShellOpenDocs(caps, nullptr, rows->Get(index));
}

void TFormMain::ShellOpenDocs(CCapInfoList* viewColumns, CCapInfo* column, TStringList* viewRow) {
    TStringList paths;
    CapAccess::DocPaths(viewColumns, column, viewRow, paths);
    CapAccess::OpenDoc(&paths);
}

void TFormMain::TabControl1DrawTab(TTabControl* Control, int TabIndex, const TRect& Rect, bool Active) {
    TCanvas& canvas = Control->Canvas();
    const AnsiString caption = TabIndex >= 0 && TabIndex < Control->TabCount() ? Control->TabCaption(TabIndex)
                                                                               : AnsiString();
    const bool filtered = SumMod && SumMod->IsFiltered();
    const TColor brush = canvas.Brush().Color;
    const TColor fontColour = canvas.Font().Color();
    const TFontStyles style = canvas.Font().Style();
    canvas.Brush().Color = filtered ? clHighlight : Active ? clWindow : clBtnFace;
    canvas.FillRect(Rect);
    canvas.Font().SetColor(filtered ? clHighlightText : clWindowText);
    TFontStyles styles;
    // The list tab is in italics while the result lacks rows that were found.
    if (TabIndex == 0 && ResultList && ResultList->Count() < HitCount) styles << fsItalic;
    const bool top = Control->TabPosition() == tpTop;
    int x = Rect.Left, y = Rect.Top;
    if (Active) {
        if (!filtered) canvas.Font().SetColor(static_cast<TColor>(0x005423FF));
        styles << fsBold;
        y += top ? 3 : 4;
        x += 8;
    } else {
        y += top ? 2 : -2;
        if (filtered) canvas.Font().SetColor(clInactiveCaption);
        x += 4;
    }
    canvas.Font().SetStyle(styles);
    canvas.TextRect(TRect{x, y, x + canvas.TextWidth(caption), y + canvas.TextHeight(caption)}, x, y, caption);
    canvas.Font().SetColor(fontColour);
    canvas.Font().SetStyle(style);
    canvas.Brush().Color = brush;
}

void TFormMain::SyncGridChartFrame() {
    std::unique_ptr<TGridChartFrame> view;
    const QObjectList owned = TabControl1->children();
    for (int i = owned.size() - 1; i >= 0; --i) {
        auto* window = dynamic_cast<TQvFloatForm*>(owned[i]);
        if (!window) continue;
        if (!view) {
            // The main view as a frame: its folders, kind and switches.
            view = std::make_unique<TGridChartFrame>(nullptr);
            view->SetDbFolList(Tv1NodeList->GetFolList());
            view->SetType(static_cast<TGcfType>(CurTab >= 0 && CurTab <= 3 ? CurTab : 0));
            view->SetFlagCross(OpeCross->Checked() ? 1 : 0);
            view->SetFlagRatio(OpeRatio->Checked());
            view->SetExchColRowSw(ExchColRow);
            view->SetGridShowNum(ShowGridNum);
            view->SetXsvChar(XsvChar);
        }
        const QObjectList kids = window->children();
        for (QObject* o : kids) {
            auto* frame = dynamic_cast<TGridChartFrame*>(o);
            if (!frame || !frame->SyncData(view.get())) continue;
            frame->SetSummaryMod(SumMod.get());
            frame->SetListViewData(ResultList.get());
            frame->SetSortCaps(SortCaps.get());
            frame->SetSumSortCaps(SumSortCaps.get());
            frame->Update();
        }
    }
}
