// CListBoxDrag over the list box and the check list box, which share their Qt list.
#include "vcl/ListBoxDrag.h"

#include <cstdlib>

#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ListBox.h"

namespace {

// The Qt list of a sender that is a list box or a check list box; null otherwise.
QListWidget* ListOf(TObject* sender) {
    // The cast starts from TObject, so it finds the actual class of the box; a null sender gives
    // null too.
    if (auto* b = dynamic_cast<TListBox*>(sender)) return b;
    if (auto* b = dynamic_cast<TCheckListBox*>(sender)) return b;
    return nullptr;
}

}  // namespace

// Replaces whatever handlers the box had for these four events. The handlers capture this, so the
// drag object must stay alive and in place while the box can raise them.
void CListBoxDrag::Bind(TControl* box) {
    box->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ListBoxMouseDown(s, b, sh, x, y);
    };
    box->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { ListBoxMouseMove(s, sh, x, y); };
    box->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& accept) {
        ListBoxDragOver(s, src, x, y, st, accept);
    };
    box->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) { ListBoxDragDrop(s, src, x, y); };
}

void CListBoxDrag::SetListBox(TListBox* listBox) { Bind(listBox); }
void CListBoxDrag::SetCheckListBox(TCheckListBox* checkListBox) { Bind(checkListBox); }

void CListBoxDrag::ListBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    // Forgets the old press first, so a right click or a press beside the lines leaves none
    // pending.
    press_.X = NoPress;
    QListWidget* list = ListOf(Sender);
    if (Button != mbLeft || !list) return;
    const int index = ListItems::ItemAtPos(list, X, Y);
    // Stored even when it is -1, so that no earlier line is left to be dragged.
    dynamic_cast<TControl*>(Sender)->Tag = index;
    if (index >= 0) press_ = TPoint{X, Y};
}

void CListBoxDrag::ListBoxMouseMove(TObject* Sender, TShiftState Shift, int X, int Y) {
    if (press_.X == NoPress) return;
    QListWidget* list = ListOf(Sender);
    if (list && Shift.Contains(ssLeft)) {
        // One pixel sideways weighs 1 and keeps waiting with the press pending; one pixel up or
        // down weighs 2 and starts the drag.
        if (std::abs(X - press_.X) + 2 * std::abs(Y - press_.Y) < 2) return;
        auto* box = dynamic_cast<TControl*>(Sender);
        if (box->Tag >= 0) {
            // The line may have gone since the press, in which case item() returns null.
            if (QListWidgetItem* it = list->item(static_cast<int>(box->Tag))) {
                list->setCurrentItem(it, QItemSelectionModel::Select);
            }
            box->BeginDrag(false);
        }
    }
    // Reached once the drag was begun or the left button is no longer held, so one press starts at
    // most one drag.
    press_.X = NoPress;
}

void CListBoxDrag::ListBoxDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState, bool& Accept) {
    QListWidget* list = ListOf(Sender);
    Accept = list && Source == Sender && ListItems::ItemAtPos(list, X, Y) >= 0;
}

void CListBoxDrag::ListBoxDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
    QListWidget* list = ListOf(Sender);
    if (!list || Source != Sender) return;
    const int target = ListItems::ItemAtPos(list, X, Y);
    if (target < 0) return;
    // The Tag still holds the index stored at the press.
    const int dragged = static_cast<int>(dynamic_cast<TControl*>(Sender)->Tag);
    // The move comes before the selection, so that row target already holds the dragged line. A
    // drop on the same line only selects it.
    if (dragged >= 0 && dragged != target) ListItems::Move(list, dragged, target);
    list->setCurrentRow(target, QItemSelectionModel::Select);
}
