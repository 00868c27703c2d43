// Rule folder: computed date columns. A date column of the display list gets a computed neighbour that
// shows the date's year, month, day, weekday, year and month, fiscal year or fiscal quarter through a
// formula over the date column's stored name. The fiscal year of these columns begins on 1 April, written
// into the formula; the folder's own fiscal start (its period folders' and date buckets') is not asked.
#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"

namespace {

struct DateColumnKind {
    const char* suffix;   // appended to the source's display name
    const char* formula;  // %1$s the source's stored name
};

// Indexed by CRuleFolder::FreeColType.
const DateColumnKind Kinds[] = {
    {"の年", "年(%1$s)"},
    {"の月", "月(%1$s)"},
    {"の日", "日(%1$s)"},
    {"の曜日", "曜日(%1$s)"},
    {"の年月", "文字列結合(年(%1$s), 月(%1$s))"},
    {"の年度", "文字列結合(年度('04/01', %1$s), '年度')"},
    {"の四半期", "文字列結合(年度('04/01', %1$s), 'Q', 四半期('04/01', %1$s))"},
};
constexpr int KindCount = static_cast<int>(sizeof Kinds / sizeof Kinds[0]);

bool StoredNameTaken(const CCapInfoList& list, const AnsiString& name) {
    for (int i = 0; i < list.Count(); ++i)
        if (const CCapInfo* cap = list.Get(i))
            if (cap->DbName == name) return true;
    return false;
}

}  // namespace

int CRuleFolder::ColAdd(CCapInfo* source, int kind) {
    if (!source || kind < 0 || kind >= KindCount) return 0;
    CCapInfoList* list = SearchCapInfoList();
    if (!list) return 0;
    const int at = list->IndexOf(source);
    if (at < 0) return 0;

    CCapInfo* column = source->Clone();
    column->Editable = false;
    column->Flags |= CCapInfo::FlagExtension | CCapInfo::FlagNoInputAssist;
    if (kind == FreeColWeekDay)
        column->Flags = (column->Flags & ~CCapInfo::FlagSortKindMask) | CCapInfo::FlagSortWeekday;
    column->Name = source->Name + Kinds[kind].suffix;
    column->Formula = CFormat(Kinds[kind].formula, source->DbName.c_str());

    const AnsiString base = AnsiString(CCapInfo::ExtTable) + "." + column->Name;
    AnsiString stored = base;
    for (int n = 1; StoredNameTaken(*list, stored); ++n) stored = CFormat("%s_%d", base.c_str(), n);
    column->DbName = stored;
    column->Name = CCapInfo::ColumnName(stored);

    list->Insert(at + 1, column);
    ModCountPlus(1);
    return 1;
}
