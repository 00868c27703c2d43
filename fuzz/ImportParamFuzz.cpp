// Fuzzes the import parameter text: any text sets the fields without fault, and the text written from what
// was read reads back to the same fields, every one of them: a field the writer dropped, moved or changed
// shows as a difference from what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LoneLeadByte.h"
#include "io/ReadCsvParam.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}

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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CReadCsvParam read;
    read.FromStr(AnsiString(std::string(reinterpret_cast<const char*>(data), size)));
    const AnsiString written = read.ToStr();
    CReadCsvParam back;
    back.FromStr(written);
    Require(back.FileDir == read.FileDir);
    Require(back.StartRow == read.StartRow);
    Require(back.ReadCount == read.ReadCount);
    Require(back.Kind == read.Kind);
    Require(back.Operation == read.Operation);
    Require(back.Condition == read.Condition);
    Require(back.Command == read.Command);
    Require(SameItems(back.Patterns, read.Patterns));
    Require(back.Interval == read.Interval);
    Require(back.JudgeTime == read.JudgeTime);
    Require(back.PostProcess == read.PostProcess);
    Require(back.Periodic == read.Periodic);
    Require(back.EncodeType == read.EncodeType);
    if (SheetsCarried(read.WorkSheets.get())) Require(SameSheets(back.WorkSheets.get(), read.WorkSheets.get()));
    // The text is stable from its first writing on.
    Require(back.ToStr() == written);
    return 0;
}
