// Compiled commands, their owning lists and the runner's value cells.
#include "script/SmCmdInfo.h"

#include <utility>

#include "script/core/MacroNumber.h"

// Frees, copies and empties compiled commands, and keeps the values their runner computes.
// Ownership forms a tree: deleting a command deletes its argument lists, which delete their
// command lists, which delete their own commands. A value cell delays writing a number's text
// until the text is first read, then keeps it.
TSmCmdInfo::~TSmCmdInfo() { delete ArgLists; }

TSmCmdInfo* TSmCmdInfo::Clone() const {
    // ArgLists is left null because each command deletes its own; a shared pointer would be
    // deleted twice. The copy also starts unresolved.
    TSmCmdInfo* c = new TSmCmdInfo;
    c->Kind = Kind;
    c->Text = Text;
    c->Number = Number;
    return c;
}

bool TSmCmdInfo::IsTrue() const {
    if (Kind == LexNumber) return !std::isnan(Number) && Number != 0;
    return QvTextIsNonZeroInt(Text);
}

void TSmCmdInfoList::Clear() {
    for (int i = Count() - 1; i >= 0; --i) delete Cmd(i);
    TList::Clear();
}

void TSmCmdInfoList::Truncate(int n) {
    while (Count() > n) Delete(Count() - 1);
}

void TSmCmdInfoList::Delete(int index) {
    // The command must be fetched and deleted before its entry goes, as the index then names the
    // next command.
    delete Cmd(index);
    TList::Delete(index);
}

TSmCmdInfoList* TSmCmdInfoListList::AddList() {
    TSmCmdInfoList* l = new TSmCmdInfoList;
    Add(l);
    return l;
}

void TSmCmdInfoListList::Clear() {
    for (int i = Count() - 1; i >= 0; --i) delete List(i);
    TList::Clear();
}

void TSmCmdInfoListList::Delete(int index) {
    delete List(index);
    TList::Delete(index);
}

void TSmCell::SetNumber(double v) {
    Kind = LexNumber;
    Number = v;
    // The old text stays in text_ but is overwritten at the next Text().
    textReady_ = false;
}

void TSmCell::SetText(const AnsiString& s) {
    Kind = LexString;
    Number = std::numeric_limits<double>::quiet_NaN();
    text_ = s;
    textReady_ = true;
}

void TSmCell::SetText(AnsiString&& s) {
    Kind = LexString;
    Number = std::numeric_limits<double>::quiet_NaN();
    text_ = std::move(s);
    textReady_ = true;
}

void TSmCell::SetLiteral(int32_t kind, const AnsiString& text, double number) {
    Kind = kind;
    Number = number;
    text_ = text;
    textReady_ = true;
}

const AnsiString& TSmCell::Text() const {
    if (!textReady_) {
        text_ = QvNumberText(Number);
        textReady_ = true;
    }
    return text_;
}

AnsiString TSmCell::TakeText() {
    // Writes a number's pending text first, so there is something to move.
    Text();
    return std::move(text_);
}

bool TSmCell::IsTrue() const {
    if (Kind == LexNumber) return !std::isnan(Number) && Number != 0;
    return QvTextIsNonZeroInt(Text());
}
