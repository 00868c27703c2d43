// TTextTarget: the caller's memo or rich edit as the text editors see it. A memo counts a line break as CR
// LF (two positions), a rich edit as one; positions and texts here follow the control's own way, so a
// selection set from a byte offset of the Shift_JIS text lands where the control's own caret would.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/UnicodeString.h"

class QPlainTextEdit;
class TCustomMemo;
class TRichEdit;

class TTextTarget {
public:
    TTextTarget() = default;
    explicit TTextTarget(TCustomMemo* memo);
    explicit TTextTarget(TRichEdit* rich);
    bool IsBound() const { return edit_ != nullptr; }
    bool IsMemo() const { return memo_; }
    QPlainTextEdit* Edit() const { return edit_; }
    void Unbind() { edit_ = nullptr; }

    // The whole text: lines joined by CR LF for a memo, by LF for a rich edit.
    UnicodeString Text() const;
    AnsiString AnsiText() const;
    int SelStart() const;
    int SelLength() const;
    UnicodeString SelText() const;
    // Selects length characters from start, both in the control's own counting.
    void SetSel(int start, int length);
    // Replaces the selection by text (line breaks as CR LF or LF) and leaves the caret after it.
    void ReplaceSel(const UnicodeString& text);
    // Replaces the whole text.
    void SetText(const UnicodeString& text);
    // Selects the part [byteStart, byteStart + byteLength) of source, the Shift_JIS form of Text().
    void SelectBytes(const AnsiString& source, int byteStart, int byteLength);
    // The byte offset in the Shift_JIS form of Text() of the caret and the byte length of the selection.
    int CaretBytes() const;
    int SelBytes() const;

private:
    QPlainTextEdit* edit_ = nullptr;
    bool memo_ = false;
    UnicodeString LfText() const;
    int ToTarget(int qtPos) const;
    int ToQt(int targetPos) const;
};
