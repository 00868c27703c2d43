// Column descriptors as the condition windows read them.
#include "editors/conditions/CondCaps.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"

namespace CondCaps {

// Gives the condition windows null-tolerant access to column descriptors and their lists, and
// writes the comparison for a grid cell. A missing descriptor or list yields an empty text, the
// unchanged value, null or 0, so callers can loop and look up without checks of their own.
AnsiString DbName(const CCapInfo* cap) { return cap ? cap->DbName : AnsiString(); }
AnsiString Name(const CCapInfo* cap) { return cap ? cap->Name : AnsiString(); }
AnsiString UnCooked(const CCapInfo* cap, const AnsiString& text) { return cap ? cap->UnCookedStr(text) : text; }
AnsiString TablePart(const AnsiString& name) { return CCapInfo::TableName(name); }
AnsiString ColumnPart(const AnsiString& name) { return CCapInfo::ColumnName(name); }
CCapInfo* At(const CCapInfoList* caps, int index) {
    return caps && index >= 0 && index < caps->Count() ? caps->Get(index) : nullptr;
}
int Count(const CCapInfoList* caps) { return caps ? caps->Count() : 0; }

AnsiString CellCondition(const CCapInfoList* caps, const CCapInfo* cap, const AnsiString& cellText) {
    if (!caps || !cap) return AnsiString();
    // Converted first, then escaped: the escaping has to cover the stored text that stands between
    // the quotes.
    const AnsiString value = CRuleFolder::escape(cap->UnCookedStr(cellText));
    AnsiString text;
    if (caps->ListKind == CCapInfoList::KindSummary)
        text.sprintf("%s.%s = '%s'", "__集計表__", cap->Name.c_str(), value.c_str());
    else
        text.sprintf("%s = '%s'", cap->DbName.c_str(), value.c_str());
    return text;
}

}  // namespace CondCaps
