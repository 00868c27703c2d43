// The basic tab's values of a folder: loading, saving in the frame's order, and the tab's fixed texts.
#include "editors/folders/FolderSettings.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"
#include "script/functions/FuncDate.h"

namespace {
// Copies a folder's basic values into form fields and back, with the folder's kind deciding which
// of them count. Load works the kind out through ShownKind and keeps it in Kind; Save follows Kind
// rather than the target's own type, so Kind must be right before saving. Columns are held under
// their display names and turned into database names against the target's table. The remaining
// functions supply labels, column choices and a suggested name, and check typed input, returning
// an empty text when it is acceptable.
const char* const PastYearTail = "過去年検索";

// Save keeps the condition only for these kinds; DiagramLabel has a text for exactly the same
// ones.
bool HasDiagram(int kind) {
    return kind == CRuleFolder::TypeCondition || kind == CRuleFolder::TypeEnum || kind == CRuleFolder::TypeList;
}

// Save stores a column only for these kinds, the same ones that ColumnLabel names; a new kind with
// a column needs both.
bool HasColumn(int kind) {
    return kind == CRuleFolder::TypeEnum || kind == CRuleFolder::TypePeriod || kind == CRuleFolder::TypeList ||
           kind == CRuleFolder::TypePastYear;
}

// Item 0 stands for no icon, so image 4 becomes item 5. Save subtracts 1 again, which turns any
// negative image into -1.
int IconItem(int index) { return index < 0 ? 0 : index + 1; }
}  // namespace

// The link test comes first because a link without a table would otherwise be taken for a heading.
// Any other folder without a table is a heading, whatever its Type says.
int CFolderSettings::ShownKind(const CRuleFolder& subject) {
    if (subject.Type == CRuleFolder::TypeLink || subject.GetClassNameW() == "link") return CRuleFolder::TypeLink;
    if (subject.GetTableName(0).IsEmpty()) return CRuleFolder::TypeHeading;
    return subject.Type;
}

bool CFolderSettings::IsTableFolder(const CRuleFolder& subject) { return subject.GetClassNameW() == "table"; }

bool CFolderSettings::ShowsProcessing(const CRuleFolder& subject) {
    return !subject.GetTableName(0).IsEmpty() && ShownKind(subject) != CRuleFolder::TypeLink &&
           !IsTableFolder(subject);
}

// tableFolder overrides kind, and an unknown kind is named as a heading folder.
AnsiString CFolderSettings::KindName(int kind, bool tableFolder) {
    if (tableFolder) return "表フォルダ";
    switch (kind) {
        case CRuleFolder::TypeCondition: return "条件フォルダ";
        case CRuleFolder::TypeEnum: return "列挙フォルダ";
        case CRuleFolder::TypePeriod: return "期間仕分フォルダ";
        case CRuleFolder::TypeLink: return "ショートカットフォルダ";
        case CRuleFolder::TypeList: return "リスト条件フォルダ";
        case CRuleFolder::TypePastYear: return "過去年検索フォルダ";
        default: return "見出しフォルダ";
    }
}

AnsiString CFolderSettings::ColumnLabel(int kind) {
    switch (kind) {
        case CRuleFolder::TypeEnum: return "列挙カラム";
        case CRuleFolder::TypePeriod: return "仕分カラム";
        case CRuleFolder::TypeList: return "リストカラム";
        case CRuleFolder::TypePastYear: return "日付カラム";
        default: return "";
    }
}

AnsiString CFolderSettings::DiagramLabel(int kind) {
    switch (kind) {
        case CRuleFolder::TypeCondition: return "検索条件図";
        case CRuleFolder::TypeEnum: return "列挙時条件図";
        case CRuleFolder::TypeList: return "リスト条件図";
        default: return "";
    }
}

void CFolderSettings::Load(const CRuleFolder& subject, bool edit) {
    Kind = ShownKind(subject);
    CloseIcon = IconItem(subject.CloseImage);
    OpenIcon = IconItem(subject.OpenImage);
    FontColor = subject.FontColor;
    BackColor = subject.BackColor;
    // Without edit only the kind, icons and colours are taken from subject and the note is
    // emptied; the other fields keep what this object already holds.
    if (!edit) {
        Note = "";
        return;
    }
    const AnsiString table = subject.GetTableName(0);
    Name = subject.Name;
    Note = subject.Note;
    Column = subject.EnumCol.IsEmpty() ? AnsiString() : CRuleFolder::disp_name(table, subject.EnumCol);
    CharLen = subject.CharLen;
    MaxEnum = subject.MaxEnum;
    MaxSearch = subject.MaxSearch;
    LinkPath = subject.LinkPath;
    Cond = subject.Cond;
    const int division = static_cast<int>((subject.ActionFlags & FiscalDivisionMask) >> 24);
    // The bits can hold more than the six known divisions; a stored 9, for example, is shown as 0.
    FiscalDivision = division >= 1 && division <= 6 ? division : 0;
    if (Kind == CRuleFolder::TypePeriod) {
        subject.GetDateDivInfo(PeriodStart, PeriodDays, Repeat);
    } else if (Kind == CRuleFolder::TypePastYear) {
        subject.GetDateDivInfo2(FiscalStart, BaseDate, BaseChoice, Range, Repeat);
        // Both values come from stored text and are used as positions, so anything outside their
        // choices becomes 0.
        if (BaseChoice < 0 || BaseChoice > 5) BaseChoice = 0;
        if (Range < 0 || Range > 3) Range = 0;
    } else {
        FiscalStart = subject.DateDivInfo;
    }
}

// The order matters: EnumCol is set before an enumeration takes its name from it, and CheckName
// runs once the name is final.
void CFolderSettings::Save(CRuleFolder& target) const {
    const AnsiString table = target.GetTableName(0);
    target.Name = Name;
    target.Note = Note;
    target.Type = Kind;
    // Emptied for every kind first, so a folder changed to a kind without a diagram does not keep
    // its old condition.
    target.Cond = "";
    target.EnumCol = HasColumn(Kind) ? CRuleFolder::db_name(table, Column) : AnsiString();
    // A list folder keeps the target's own CharLen and MaxEnum; the other kinds except the
    // enumeration get -1.
    if (Kind != CRuleFolder::TypeList) {
        target.CharLen = Kind == CRuleFolder::TypeEnum ? CharLen : -1;
        target.MaxEnum = Kind == CRuleFolder::TypeEnum ? MaxEnum : -1;
    }
    if (HasDiagram(Kind)) target.Cond = Cond;
    if (Kind == CRuleFolder::TypeEnum) {
        // The & 0xf keeps the division within bits 24 to 27, so it cannot spill into the cross
        // summary and ratio bits above. Division 3 is stored as 0x03000000.
        target.ActionFlags = (target.ActionFlags & ~FiscalDivisionMask) |
                             (static_cast<uint32_t>(FiscalDivision & 0xf) << 24);
        // An enumeration folder is named after its column, which replaces the Name set above.
        target.Name = CRuleFolder::disp_name(table, target.EnumCol);
    } else if (Kind == CRuleFolder::TypePeriod || Kind == CRuleFolder::TypePastYear) {
        target.ActionFlags &= ~FiscalDivisionMask;
    }
    if (Kind == CRuleFolder::TypePeriod)
        target.SetDateDivInfo(PeriodStart, PeriodDays, Repeat);
    else if (Kind == CRuleFolder::TypePastYear)
        target.SetDateDivInfo2(FiscalStart, BaseDate, BaseChoice, Range, Repeat);
    target.CheckName();
    target.LinkPath = LinkPath;
    target.MaxSearch = MaxSearch;
    target.CloseImage = CloseIcon - 1;
    target.OpenImage = OpenIcon - 1;
    target.FontColor = FontColor;
    target.BackColor = BackColor;
    // The fiscal start is shown for enumeration and heading folders only; the division kinds keep their
    // division text in the same field.
    if (Kind != CRuleFolder::TypePeriod && Kind != CRuleFolder::TypePastYear)
        target.DateDivInfo =
            (Kind == CRuleFolder::TypeEnum || Kind == CRuleFolder::TypeHeading) ? FiscalStart : AnsiString();
}

// Each item carries a pointer to its column entry, which stays in the caps list, so the items must
// not be used after that list is gone. Without a list the choices are empty.
void CFolderSettings::ColumnChoices(CRuleFolder& folder, TStringList& items) {
    items.Clear();
    CCapInfoList* caps = folder.SearchCapInfoList();
    if (!caps) return;
    const AnsiString table = folder.GetTableName(0);
    for (int i = 0; i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        // The record id is the table's own bookkeeping, no column a folder works on.
        if (CCapInfo::ColumnName(cap->DbName) == oxr::kRecIdColumn) continue;
        items.AddObject(CRuleFolder::disp_name(table, cap->DbName), cap);
    }
}

AnsiString CFolderSettings::PastYearName(const AnsiString& name, const AnsiString& column, int range) {
    if (column.IsEmpty()) return name;
    const AnsiString tail = PastYearTail;
    // A name counts as generated when it is empty, the default, or ends in the tail with something
    // before it. The tail alone counts as typed and is kept.
    const bool generated =
        name.IsEmpty() || name == CRuleFolder::DefaultName ||
        (name.Length() > tail.Length() && name.SubString(name.Length() - tail.Length() + 1, tail.Length()) == tail);
    if (!generated) return name;
    const int unit = range >= 0 && range <= 3 ? range : 0;
    // The new name ends in the tail as well, so the next call recognises it and can follow another
    // column or range.
    return CCapInfo::ColumnName(column) + "を" + Ranges[unit] + "で" + tail;
}

// Choice 0 and any value outside 1 to 5 give a null pointer, so callers must test the result
// before making a text of it.
const char* CFolderSettings::BaseDateExpression(int choice) {
    switch (choice) {
        case 1: return "$(date(substring(date(),1,7)+\"/01\",-1))";
        case 2: return "$(date(-1))";
        case 3: return "$(date(0))";
        case 4: return "$(date(1))";
        case 5: return "$(date(date(substring(date(),1,7)+\"/01\",0,1),-1))";
        default: return nullptr;
    }
}

// With limits 1 and 100, "abc" reads as 0 and then -1, which disagree, so it is a fault; "0" reads
// the same twice but is below 1. Empty text is a fault too. least - 2 must not overflow, so least
// cannot be one of the two lowest int values.
AnsiString CFolderSettings::NumberFault(const char* label, const AnsiString& text, int least, int greatest) {
    const AnsiString trimmed = text.Trim();
    // Two different defaults agree only when the whole text was read as a number.
    const int value = trimmed.ToIntDef(least - 1);
    if (!trimmed.IsEmpty() && value == trimmed.ToIntDef(least - 2) && value >= least && value <= greatest)
        return AnsiString();
    return CFormat("%s「%s」は %d から %d までの整数ではありません。", label, text.c_str(), least, greatest);
}

// Empty text, any whole number or a calendar date passes. "0" reads as 0 with both defaults and so
// counts as a number, while "abc" gives 0 and 1 and must then pass as a date.
AnsiString CFolderSettings::PeriodStartFault(const AnsiString& text) {
    const AnsiString trimmed = text.Trim();
    if (trimmed.IsEmpty() || trimmed.ToIntDef(0) == trimmed.ToIntDef(1) || TQvFuncDate::IsCalendarDate(trimmed))
        return AnsiString();
    return CFormat("期間開始日「%s」は日付ではありません。", text.c_str());
}
