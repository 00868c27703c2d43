// TInplaceEditEx: the extended grid's editor, multi-line with optional word wrap. In a multi-line editor
// Enter breaks the line and Ctrl+Enter closes the editor; arrows leave the editor for the next cell only
// at the edges of the text (Ctrl+arrow always).
#pragma once
#include "vcl/InplaceEdit.h"

class TInplaceEditEx : public TInplaceEdit {
public:
    explicit TInplaceEditEx(TCustomGrid* grid);

    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool v) { multiLine_ = v; }
    bool WordWrap() const { return wordWrap_; }
    // Wrapped lines scroll vertically only; unwrapped lines also scroll sideways.
    void SetWordWrap(bool v);
    // Caret at the end of the text, nothing selected.
    void CaretToEnd();

    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;

private:
    bool multiLine_ = false;
    bool wordWrap_ = false;
};
