// Replacing the text field of a stored "Memo" layout line; see CardLayoutLines.h. Kept apart from the
// frame code: the field reader of the record layer names the show modes too.
#include "cards/sumcard/CardLayoutLines.h"
#include "recfile/values/CardEscape.h"
#include "recfile/values/CardLayoutLine.h"

namespace CardLines {
bool ReplaceMemoText(const AnsiString& line, const AnsiString& text, AnsiString& out) {
    TCardLayoutLine read;
    if (!ReadCardLayoutLine(line, read) || read.Kind != "Memo" || read.Fields.size() < 7) return false;
    AnsiString rebuilt = read.Fields[0];
    for (size_t i = 1; i < read.Fields.size(); ++i) rebuilt += "|" + (i == 6 ? CardEscapeStr(text) : read.Fields[i]);
    out = rebuilt;
    return true;
}
}  // namespace CardLines
