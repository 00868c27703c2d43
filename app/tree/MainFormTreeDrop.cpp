// Drag and drop on the main window's folder tree: a folder node moved or copied before, into or after
// another (within or between the two views, the second view standing for the working tree), result rows
// dropped into a folder through the folder's record drop, and a grid heading or cell dropped on a folder
// to make an enumeration or search folder there. The position under the mouse is drawn on the tree.
#include <initializer_list>

#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/ColumnDrop.h"
#include "app/tree/FolderDragObject.h"
#include "app/tree/RuleTreeFrame.h"
#include "app/tree/TreeDropMark.h"
#include "app/tree/TreeGuards.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/KeptFocus.h"
#include "app/views/KeptSelection.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/TreeView.h"
#include "views/CapInfoAccess.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

namespace {

// The working-tree node a node of view stands for.
TTreeNode* WorkingNode(TFormMain* w, TTreeView* view, TTreeNode* node) {
    return view == w->TreeView2 ? MirroredNode(node) : node;
}

// The heading's descriptor of a grid column; null outside the columns.
CCapInfo* DropHeadingCap(TStringGridEx* grid, int col) {
    return col >= 0 && col < grid->ColCount() ? static_cast<CCapInfo*>(grid->Objects(col, 0)) : nullptr;
}

// The class name of a drag's sender or source, for the debug log.
const char* KindName(TObject* object) {
    if (!object) return "NULL";
    if (dynamic_cast<TTreeView*>(object)) return "TTreeView";
    if (dynamic_cast<TStringGridEx*>(object)) return "TStringGridEx";
    if (dynamic_cast<TStringGrid*>(object)) return "TStringGrid";
    if (dynamic_cast<TQvDragObject*>(object)) return "TQvDragObject";
    if (dynamic_cast<TDragControlObject*>(object)) return "TDragControlObject";
    return "TObject";
}

}  // namespace

void TFormMain::BindTreeDrops() {
    TreeDragObject = std::make_unique<TFolderDragObject>(TreeView1);
    TTreeView* views[2] = {TreeView1, TreeView2};
    for (int i = 0; i < 2; ++i) {
        TTreeView* view = views[i];
        TreeDropMarks[i] = new TTreeDropMark(view);
        view->OnStartDrag = [this](TObject* s, TDragObject*& o) { TreeView1StartDrag(s, o); };
        view->OnEndDrag = [this](TObject* s, TObject* t, int x, int y) { TreeView1EndDrag(s, t, x, y); };
        view->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& accept) {
            TreeView1DragOver(s, src, x, y, st, accept);
        };
        view->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) { TreeView1DragDrop(s, src, x, y); };
    }
    // A press in the second view remembers the working-tree node it mirrors (TreeView1's press handler is
    // the selection's).
    TreeView2->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        DragTreeNode = MirroredNode(TreeView2->GetNodeAt(x, y));
        PrintLog("    DragNode=%s", DragTreeNode ? DragTreeNode->Text().c_str() : "NULL");
    };
    // A dropped table definition file becomes a table under the root (the root reports its own failures).
    TreeDrops.TableRead = [this](const AnsiString& file) { return TopFolder && TopFolder->TableRead(file) ? 1 : 0; };
}

void TFormMain::TreeView1StartDrag(TObject* Sender, TDragObject*& Object) {
    PrintLog("TreeView StartDrag");
    // A drag still registered for either view ends without a drop.
    for (TTreeView* view : {TreeView1, TreeView2})
        if (view != Sender && DragManager::IsDragging(view)) DragManager::End(view, false);
    TreeDragObject->Control = dynamic_cast<TControl*>(Sender);
    Object = TreeDragObject.get();
}

void TFormMain::TreeView1EndDrag(TObject*, TObject*, int, int) {
    PrintLog("TreeView EndDrag");
    DragTreeNode = nullptr;
    for (TTreeDropMark* mark : TreeDropMarks)
        if (mark) mark->Clear();
}

void TFormMain::TreeView1DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                                  bool& Accept) {
    PrintLog("TreeView1DragOver/Sender=%s/Source=%s", KindName(Sender), KindName(Source));
    Accept = false;
    auto* view = dynamic_cast<TTreeView*>(Sender);
    TTreeDropMark* mark = view == TreeView2 ? TreeDropMarks[1] : TreeDropMarks[0];
    if (State == dsDragLeave || TreeBusy || !TreeView1->OnChange) {
        if (mark) mark->Clear();
        return;
    }
    if (!view) return;
    if (auto* object = dynamic_cast<TQvDragObject*>(Source)) {
        Accept = TreeViewDragFunc(view, object, X, Y, State, false);
        return;
    }
    if (Source == TreeDragObject.get()) Source = TreeDragObject->Control;
    if (auto* from = dynamic_cast<TTreeView*>(Source); from == TreeView1 || from == TreeView2) {
        Accept = FolderDragDrop(view, from, X, Y, false);
        return;
    }
    // Records dropped with Ctrl held are copied: the plus cursor says so while the drag runs.
    const TCursor cursor = !CommandMode && TFolderDragObject::CopyKeyHeld() ? crDragPlus : crDrag;
    for (TControl* control : std::initializer_list<TControl*>{TreeView1, TreeView2, StringGridEx1})
        if (control) control->DragCursor = cursor;
    if (dynamic_cast<TStringGrid*>(Source)) Accept = RecordDragDrop(view, X, Y, false);
    else if (mark) mark->Clear();
}

void TFormMain::TreeView1DragDrop(TObject* Sender, TObject* Source, int X, int Y) {
    auto* view = dynamic_cast<TTreeView*>(Sender);
    for (TTreeDropMark* mark : TreeDropMarks)
        if (mark) mark->Clear();
    if (!view || TreeBusy || !TreeView1->OnChange) return;
    if (auto* object = dynamic_cast<TQvDragObject*>(Source)) {
        TreeViewDragFunc(view, object, X, Y, dsDragMove, true);
        return;
    }
    if (Source == TreeDragObject.get()) Source = TreeDragObject->Control;
    if (auto* from = dynamic_cast<TTreeView*>(Source); from == TreeView1 || from == TreeView2) {
        FolderDragDrop(view, from, X, Y, true);
        return;
    }
    if (dynamic_cast<TStringGrid*>(Source)) RecordDragDrop(view, X, Y, true);
}

bool TFormMain::FolderDragDrop(TTreeView* targetView, TTreeView* sourceView, int X, int Y, bool Execute) {
    const bool copy = !CommandMode && TFolderDragObject::CopyKeyHeld();
    TTreeNode* source = DragTreeNode ? DragTreeNode : sourceView->Selected();
    TTreeNode* target = targetView->GetNodeAt(X, Y);
    TTreeDropMark* mark = targetView == TreeView2 ? TreeDropMarks[1] : TreeDropMarks[0];
    if (!target) {
        if (mark) mark->Clear();
        return false;
    }
    const QRect r = TTreeDropMark::TextRect(targetView, target);
    const int position = TRuleTreeFrame::DropPosition(r.top(), r.top() + r.height(), Y);
    if (mark && !Execute) mark->Mark(target, position);
    // DragTreeNode is always a working-tree node; the selection of the second view is a mirror.
    if (!DragTreeNode) source = WorkingNode(this, sourceView, source);
    target = WorkingNode(this, targetView, target);
    CRuleFolder* sourceDef = NodeRuleFolder(source);
    CRuleFolder* targetDef = NodeRuleFolder(target);
    if (!sourceDef || !targetDef) return false;
    CRuleFolder* changed = nullptr;
    if (!targetDef->DropFolder(sourceDef, position, copy, Execute, &changed)) return false;
    if (Execute) RuleFolderChange(changed);
    return true;
}

bool TFormMain::RecordDragDrop(TTreeView* View, int X, int Y, bool Execute) {
    TTreeNode* node = WorkingNode(this, View, View->GetNodeAt(X, Y));
    CDbFolder* target = NodeFolder(node);
    TTreeDropMark* mark = View == TreeView2 ? TreeDropMarks[1] : TreeDropMarks[0];
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    CDbFolder* source = ListedFolder();
    if (!Execute) {
        // Only a folder that takes the rows is marked.
        const bool ok = target && GetGridInfo(caps, rows) &&
                        target->IsDropOK(source, caps, rows, StringGridEx1, false);
        TTreeNode* shown = View->GetNodeAt(X, Y);
        if (mark && ok && shown) mark->Mark(shown, CRuleFolder::DropInto);
        else if (mark) mark->Clear();
        return ok;
    }
    if (!target || !GetGridInfo(caps, rows)) return false;
    // A folder the drop's process chooses (selefol) is shown once the drop and the list's refresh are over.
    CProcessHold hold(*this);
    // The grid the rows came from has the keys again once the question closed and the list was refreshed.
    CKeptFocus focus(this);
    const bool copy = !CommandMode && TFolderDragObject::CopyKeyHeld();
    if (!target->BeginWrite()) {
        PrintErr("他で処理中なので、書き換えができません。");
        return false;
    }
    {
        CHourGlass hourglass;
        try {
            target->Drop(source, caps, rows, StringGridEx1, copy);
        } catch (...) {
            target->EndWrite();
            throw;
        }
        target->EndWrite();
    }
    // The dropped rows stay selected in the new result, and no other row joins them.
    CKeptSelection selected(*this);
    if (CDbFolder* listed = ListedFolder()) listed->ListEnd();
    ListedTreeNode = nullptr;
    HitCount = 0;
    RefreshListView(TreeView1->Selected(), false);
    selected.Restore();
    return true;
}

bool TFormMain::TreeViewDragFunc(TTreeView* View, TQvDragObject* Object, int X, int Y, TDragState,
                                 bool Execute) {
    Object->SetPlusCursor(false);
    TTreeNode* shown = View->GetNodeAt(X, Y);
    CDbFolder* folder = NodeFolder(WorkingNode(this, View, shown));
    TTreeDropMark* mark = View == TreeView2 ? TreeDropMarks[1] : TreeDropMarks[0];
    if (!folder || !folder->GetCapInfoList()) {
        if (mark) mark->Clear();
        return false;
    }
    const QRect r = TTreeDropMark::TextRect(View, shown);
    const int position = TRuleTreeFrame::DropPosition(r.top(), r.top() + r.height(), Y);
    if (mark && !Execute) mark->Mark(shown, position);
    // Beside the node, the new folder goes under the node's parent, which must have columns.
    if (position != CRuleFolder::DropInto && (!folder->Parent || !folder->Parent->GetCapInfoList())) return false;
    auto* grid = dynamic_cast<TStringGridEx*>(Object->SourceControl);
    CCapInfoList* columns = grid ? reinterpret_cast<CCapInfoList*>(grid->Tag) : nullptr;
    const int col = Object->DragCol;
    if (!columns || col < grid->FixedCols() || col >= grid->ColCount() || grid->RowCount() <= grid->FixedRows())
        return false;
    CCapInfo* column = DropHeadingCap(grid, col);
    if (!column) return false;
    const bool heading = Object->DragRow < grid->FixedRows();
    const ColumnDrop::TMake make = ColumnDrop::Decide(column, columns->ListKind, heading, folder->GetCapInfoList(),
                                                      folder->GetSumCapInfoList());
    const bool enumeration = make == ColumnDrop::MakeEnum;
    // Without the command that makes such folders, nothing is allowed.
    const bool allowed = make != ColumnDrop::MakeNone &&
                         (enumeration ? bool(TreeDrops.MakeEnumFol) : bool(TreeDrops.MakeSearchFol));
    // The value as stored, without the colour escapes the grid writes in front of it.
    const AnsiString value = heading ? AnsiString() : CapAccess::StripES(grid->Cells(col, Object->DragRow));
    Object->SetPlusCursor(allowed);
    if (allowed && Execute) {
        if (enumeration) TreeDrops.MakeEnumFol(folder, column, position);
        else TreeDrops.MakeSearchFol(folder, columns, column, value, position);
    }
    return allowed;
}
