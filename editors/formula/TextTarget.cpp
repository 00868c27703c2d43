// The caller's memo or rich edit, in the control's own counting.
#include "editors/formula/TextTarget.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "editors/formula/CaretUnits.h"
#include "rtl/CodePage.h"
#include "vcl/QtText.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/RichEdit.h"

namespace {
// Translates between three countings of one text: Qt positions, the control's own positions and
// Shift_JIS byte offsets. Reading starts at the Qt cursor and goes through ToTarget; selecting
// goes through ToQt back to a cursor, and byte offsets become UTF-16 lengths before that. Text on
// its way into the document is first brought to LF breaks.
UnicodeString LfOnly(const UnicodeString& text) { return TCustomMemo::LfLineBreaks(text); }
}  // namespace

TTextTarget::TTextTarget(TCustomMemo* memo) : edit_(memo), memo_(true) {}
TTextTarget::TTextTarget(TRichEdit* rich) : edit_(rich), memo_(false) {}

UnicodeString TTextTarget::LfText() const { return edit_ ? ToUnicode(edit_->toPlainText()) : UnicodeString(); }

UnicodeString TTextTarget::Text() const { return memo_ ? CrLfText(LfText()) : LfText(); }

AnsiString TTextTarget::AnsiText() const { return Utf16ToCp932(Text()); }

int TTextTarget::ToTarget(int qtPos) const { return memo_ ? MemoPosOfLfPos(LfText(), qtPos) : qtPos; }
int TTextTarget::ToQt(int targetPos) const { return memo_ ? LfPosOfMemoPos(LfText(), targetPos) : targetPos; }

int TTextTarget::SelStart() const {
    if (!edit_) return 0;
    return ToTarget(edit_->textCursor().selectionStart());
}

int TTextTarget::SelLength() const {
    if (!edit_) return 0;
    QTextCursor c = edit_->textCursor();
    // Both ends are converted, not the length: in a memo "a", break, "b" is 3 in Qt and 4 here.
    return ToTarget(c.selectionEnd()) - ToTarget(c.selectionStart());
}

UnicodeString TTextTarget::SelText() const {
    UnicodeString text = Text();
    int start = SelStart();
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(SelLength()));
}

void TTextTarget::SetSel(int start, int length) {
    if (!edit_) return;
    // characterCount includes the final paragraph separator, so the last caret position is one
    // less.
    int total = static_cast<int>(edit_->document()->characterCount()) - 1;
    int a = std::min(std::max(ToQt(start), 0), total);
    int b = std::min(std::max(ToQt(start + std::max(length, 0)), a), total);
    QTextCursor c = edit_->textCursor();
    // Without KeepAnchor this moves the anchor too, so it has to come before the move to b.
    c.setPosition(a);
    c.setPosition(b, QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

void TTextTarget::ReplaceSel(const UnicodeString& text) {
    if (!edit_) return;
    QTextCursor c = edit_->textCursor();
    c.insertText(ToQString(LfOnly(text)));
    edit_->setTextCursor(c);
}

void TTextTarget::SetText(const UnicodeString& text) {
    if (edit_) edit_->setPlainText(ToQString(LfOnly(text)));
}

void TTextTarget::SelectBytes(const AnsiString& source, int byteStart, int byteLength) {
    // Measured from the source's start, since a two-byte character is one UTF-16 unit.
    int start = Utf16LengthOfSjis(source, byteStart);
    int end = Utf16LengthOfSjis(source, byteStart + byteLength);
    SetSel(start, end - start);
}

int TTextTarget::CaretBytes() const { return SjisLengthOfUtf16(Text(), SelStart()); }

int TTextTarget::SelBytes() const { return Utf16ToCp932(SelText()).Length(); }
