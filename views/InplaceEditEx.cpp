// The multi-line editor of the extended grid.
#include "views/InplaceEditEx.h"

#include "vcl/CustomGrid.h"

TInplaceEditEx::TInplaceEditEx(TCustomGrid* grid) : TInplaceEdit(grid) {}

void TInplaceEditEx::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TInplaceEditEx::CaretToEnd() { SetSelStart(Text().Length()); }

// Key is passed by reference: setting it to 0 marks the key as consumed, while any other value
// goes back to the caller.
void TInplaceEditEx::KeyDown(Word& Key, TShiftState Shift) {
    if (!multiLine_) {
        // A single-line editor moves on with Enter as with the right arrow.
        if (Key == VK_RETURN) Key = VK_RIGHT;
        TInplaceEdit::KeyDown(Key, Shift);
        return;
    }
    const bool arrow = Key == VK_UP || Key == VK_DOWN || Key == VK_LEFT || Key == VK_RIGHT;
    // The shift state must match exactly, so Ctrl+Shift+Enter falls through to the inherited
    // handling.
    if (Key == VK_RETURN && Shift == TShiftState{ssCtrl}) {
        Grid()->HideEditor();
        Key = 0;
        return;
    }
    if (arrow && Shift.Empty()) {
        const bool noSel = SelLength() == 0;
        // A selection rules out both edges. In "abc" Up leaves only at position 0 and Down only at
        // 3; in an empty text all four arrows leave.
        const bool atStart = noSel && SelStart() == 0 && (Key == VK_UP || Key == VK_LEFT);
        const bool atEnd = noSel && SelStart() == Text().Length() && (Key == VK_DOWN || Key == VK_RIGHT);
        if (atStart || atEnd) {
            Grid()->KeyDown(Key, Shift);
            Deselect();
            Key = 0;
            return;
        }
        // Inside the text only the grid's handler sees the arrow, not the grid's own KeyDown,
        // which would act on the cell.
        if (Grid()->OnKeyDown) Grid()->OnKeyDown(Grid(), Key, Shift);
        return;
    }
    if (arrow && Shift == TShiftState{ssCtrl}) {
        // Ctrl is dropped, so the grid handles a plain arrow.
        Grid()->KeyDown(Key, TShiftState{});
        Deselect();
        Key = 0;
        return;
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

void TInplaceEditEx::KeyPress(char16_t& Key) {
    // Enter breaks the line (when the cell may change).
    if (multiLine_ && Key == 13) {
        // A 0 here swallows Enter before the inherited KeyPress sees it.
        Key = Grid()->CanEditModify() ? char16_t(10) : char16_t(0);
        if (Key == 0) return;
    }
    TInplaceEdit::KeyPress(Key);
}
