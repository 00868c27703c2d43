// Fuzzes the import parameter text: any text sets the fields without fault, and the text written from what
// was read reads back to the same fields, every one of them: a field the writer dropped, moved or changed
// shows as a difference from what was read (texts the escaped field form cannot carry are left out).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Differs.h"
#include "EscapeCarried.h"
#include "LoneLeadByte.h"
#include "io/ReadCsvParam.h"

namespace {
bool SameItems(const TStringList& a, const TStringList& b) {
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The worksheet list as written: no list and an empty list are both written as an empty field.
bool SameSheets(const TStringList* a, const TStringList* b) {
    const bool noneA = !a || a->Count() == 0, noneB = !b || b->Count() == 0;
    if (noneA || noneB) return noneA == noneB;
    return SameItems(*a, *b);
}

// Comma text cannot carry an item that ends in a lead byte without its trail byte (the writer drops it).
bool SheetsCarried(const TStringList* sheets) {
    if (sheets)
        for (int i = 0; i < sheets->Count(); ++i)
            if (EndsInLoneLeadByte((*sheets)[i])) return false;
    return true;
}

// Every field of what was read came back (texts only where the escaped field form carries them).
bool SameFields(const CReadCsvParam& a, const CReadCsvParam& b) {
    SAME_SETTING(StartRow);
    SAME_SETTING(ReadCount);
    SAME_SETTING(Kind);
    SAME_SETTING(Operation);
    SAME_SETTING(Interval);
    SAME_SETTING(JudgeTime);
    SAME_SETTING(PostProcess);
    SAME_SETTING(Periodic);
    SAME_SETTING(EncodeType);
    if (EscapeCarries(a.FileDir)) SAME_SETTING(FileDir);
    if (EscapeCarries(a.Condition)) SAME_SETTING(Condition);
    if (EscapeCarries(a.Command)) SAME_SETTING(Command);
    if (EscapeCarries(a.Patterns.Text()) && !SameItems(a.Patterns, b.Patterns)) return Differs("Patterns");
    if (SheetsCarried(a.WorkSheets.get()) && !SameSheets(a.WorkSheets.get(), b.WorkSheets.get()))
        return Differs("WorkSheets");
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CReadCsvParam read;
    read.FromStr(AnsiString(std::string(reinterpret_cast<const char*>(data), size)));
    const AnsiString written = read.ToStr();
    CReadCsvParam back;
    back.FromStr(written);
    if (!SameFields(read, back)) std::abort();
    // The text is stable from its first writing on.
    if (back.ToStr() != written) std::abort();
    return 0;
}
