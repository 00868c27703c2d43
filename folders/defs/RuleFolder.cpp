// Rule folder: construction and destruction, children and their names, copies, and the questions the
// root answers for the whole tree.
#include "folders/defs/RuleFolder.h"

#include "folders/columns/CapInfo.h"
#include "rtl/CodePage.h"

namespace {

const char* const LinkTag = "link";
const char* const TableTag = "table";

// The tail that past-year folders named after their settings end in, and the unit texts in front of it.
const char* const PastYearTail = "過去年検索";
// Indexed by the unit number in the fourth field of DateDivInfo, so the order matters. Each text
// ends in PastYearTail, which is how CheckName recognises a name it made earlier.
const char* const PastYearUnits[] = {"年度で過去年検索", "半期で過去年検索", "四半期で過去年検索", "月で過去年検索"};

bool IsFolderNameDigit(char c) { return c >= '0' && c <= '9'; }

// A new owning list of copies of list's descriptors, or null for none.
std::unique_ptr<CCapInfoList> CopyColumns(const CCapInfoList* list) {
    // A null list stays null in the copy, so "no list" and "empty list" remain distinct.
    if (!list) return nullptr;
    auto copy = std::make_unique<CCapInfoList>();
    for (int i = 0; i < list->Count(); ++i)
        if (const CCapInfo* cap = list->Get(i)) copy->Add(cap->Clone());
    return copy;
}

std::unique_ptr<TStringList> CopyLines(const std::unique_ptr<TStringList>& lines) {
    return lines ? std::make_unique<TStringList>(*lines) : nullptr;
}

}  // namespace

CRuleFolder::CRuleFolder(CRuleFolder* parent) : Parent(parent) {}

CRuleFolder::~CRuleFolder() {
    // The children point back to this folder through Parent, so they go first, while its members
    // still exist.
    Children.ClearItems();
    CapInfoList.reset();
    DbHandle.reset();
    if (CapInfoList2) CapInfoList2->Clear();  // its descriptors belong to the display list
    CapInfoList2.reset();
    SumCapInfoList.reset();
    CardInfoList.reset();
    SumCardInfoList.reset();
    GraCardInfoList.reset();
    HtmlInfoList.reset();
    MultiInfoList.reset();
    CsvDefList.reset();
}

// This version never answers "table", the tag that GetTableFolderListHir looks for.
AnsiString CRuleFolder::GetClassNameW() const { return Type == TypeLink ? LinkTag : ""; }

// depth counts the steps climbed so far. A shortcut asked directly (depth 0) answers empty, while
// a folder just below it reaches it with depth 1 and is passed on to the shortcut's parent.
AnsiString CRuleFolder::GetTableName(int depth) const {
    // A shortcut has no table of its own, but the folders below it take the one above it.
    if (Type == TypeLink && depth == 0) return AnsiString();
    return Parent ? Parent->GetTableName(depth + 1) : AnsiString();
}

CRuleFolder* CRuleFolder::CreateChild() {
    CRuleFolder* child = new CRuleFolder(this);
    AddChild(child);
    return child;
}

// The name is made unique before the child joins Children, with the child itself excepted from the
// comparison. The change is counted on this folder's tree.
int CRuleFolder::AddChild(CRuleFolder* child) {
    child->Name = CheckedName(child, child->Name);
    child->Parent = this;
    ModCountPlus(1);
    return Children.Add(child);
}

// Only direct children are found; for any other pointer nothing is deleted or counted.
bool CRuleFolder::DeleteChild(CRuleFolder* child) {
    const int index = Children.IndexOf(child);
    if (index < 0) return false;
    Children.DeleteItem(index);
    ModCountPlus(1);
    return true;
}

int CRuleFolder::Type1Count() const {
    int count = 0;
    for (int i = 0; i < Children.Count(); ++i) {
        const int type = Children.Get(i)->Type;
        if (type == TypeEnum || type == TypePeriod) ++count;
    }
    return count;
}

// Appends table folders depth first and does not descend into one it has found, so tables nested
// below a table are not listed. The result is the whole length of list, including entries it held
// before the call.
int CRuleFolder::GetTableFolderListHir(TList* list) {
    for (int i = 0; i < Children.Count(); ++i) {
        CRuleFolder* child = Children.Get(i);
        if (child->GetClassNameW() == TableTag)
            list->Add(child);
        else
            child->GetTableFolderListHir(list);
    }
    return list->Count();
}

int CRuleFolder::GetTableFolderList(TList* list) { return Parent ? Parent->GetTableFolderList(list) : list->Count(); }

int CRuleFolder::GetTableNameList(TStringList* list) {
    return Parent ? Parent->GetTableNameList(list) : list->Count();
}

CRuleFolder* CRuleFolder::Clone(CRuleFolder* parent) { return Clone_a(parent, true); }

// The copy knows parent but is not entered in parent's Children, and its name is not checked
// against the siblings there; AddChild does both.
CRuleFolder* CRuleFolder::Clone_a(CRuleFolder* parent, bool deep) {
    CRuleFolder* copy = new CRuleFolder(parent);
    CopyDefinition(*copy);
    if (deep) CloneChildren(*copy);
    return copy;
}

// Lists are duplicated rather than shared, so either folder can change or free its own. DbHandle
// and CapInfoList2 are not carried over, and Parent comes from the constructor. A new definition
// field must be added here too, or clones lose it.
void CRuleFolder::CopyDefinition(CRuleFolder& copy) const {
    copy.Name = Name;
    copy.Type = Type;
    copy.Cond = Cond;
    copy.EnumCol = EnumCol;
    copy.CharLen = CharLen;
    copy.MaxEnum = MaxEnum;
    copy.MaxSearch = MaxSearch;
    copy.GroupKey = GroupKey;
    copy.CapInfoList = CopyColumns(CapInfoList.get());
    copy.SumCapInfoList = CopyColumns(SumCapInfoList.get());
    copy.EditMask = EditMask;
    copy.ActionFlags = ActionFlags;
    copy.OnChange = OnChange;
    copy.OnChangeCaps = OnChangeCaps;
    copy.CloseImage = CloseImage;
    copy.OpenImage = OpenImage;
    copy.PrInfo = PrInfo;
    copy.SumPrInfo = SumPrInfo;
    copy.GraPrInfo = GraPrInfo;
    copy.CardInfoList = CopyLines(CardInfoList);
    copy.SumCardInfoList = CopyLines(SumCardInfoList);
    copy.GraCardInfoList = CopyLines(GraCardInfoList);
    copy.HtmlInfoList = CopyLines(HtmlInfoList);
    copy.MultiInfoList = CopyLines(MultiInfoList);
    copy.CsvDefList = CopyLines(CsvDefList);
    copy.CsvFilter = CsvFilter;
    copy.CsvDir = CsvDir;
    copy.SearchCmdName = SearchCmdName;
    copy.SearchCmdNote = SearchCmdNote;
    copy.SearchCmd = SearchCmd;
    copy.SearchCmdTarget = SearchCmdTarget;
    copy.SumCmdName = SumCmdName;
    copy.SumCmdNote = SumCmdNote;
    copy.SumCmd = SumCmd;
    copy.SumCmdTarget = SumCmdTarget;
    copy.AcTableId = AcTableId;
    copy.OwnerId = OwnerId;
    copy.GroupId = GroupId;
    copy.AccMode = AccMode;
    copy.ChartStyle = ChartStyle;
    copy.CsvParam = CsvParam;
    copy.DateDivInfo = DateDivInfo;
    copy.ChartOutParam = ChartOutParam;
    copy.LinkPath = LinkPath;
    copy.CrossNum = CrossNum;
    copy.FontColor = FontColor;
    copy.BackColor = BackColor;
    copy.SimuId = SimuId;
    copy.Note = Note;
}

// Adds directly instead of through AddChild: the names are taken over unchanged from the source's
// children, and building a copy does not raise the change count.
void CRuleFolder::CloneChildren(CRuleFolder& copy) const {
    for (int i = 0; i < Children.Count(); ++i) copy.Children.Add(Children.Get(i)->Clone_a(&copy, true));
}

// Returns the wanted name if no child other than except has it, else the first free numbered one.
// With "A" and "A#1" present, another "A" becomes "A#2".
AnsiString CRuleFolder::CheckedName(const CRuleFolder* except, const AnsiString& name) const {
    const AnsiString wanted = name.IsEmpty() ? AnsiString(DefaultName) : name;
    auto taken = [&](const AnsiString& candidate) {
        for (int i = 0; i < Children.Count(); ++i) {
            const CRuleFolder* child = Children.Get(i);
            if (child != except && child->Name == candidate) return true;
        }
        return false;
    };
    if (!taken(wanted)) return wanted;

    // A name that already ends in "#" and digits counts on from its number; any other name gets "#1" on.
    // Digits are single bytes, never the trail byte of a double-byte character, so a plain scan suffices.
    int digitsStart = wanted.Length();
    while (digitsStart > 0 && IsFolderNameDigit(wanted[digitsStart])) --digitsStart;
    AnsiString base = wanted;
    int number = 1;
    const int digits = wanted.Length() - digitsStart;
    // Positions are 1-based. For "A#12" the scan stops at 2, the "#", leaving base "A" and number
    // 12; 12 is tried again, found taken, and "A#13" follows. An all-digit name such as "2024"
    // stops at 0 and becomes "2024#1".
    if (digits > 0 && digitsStart > 0 && wanted[digitsStart] == '#') {
        base = wanted.SubString(1, digitsStart - 1);
        number = wanted.SubString(digitsStart + 1, digits).ToIntDef(1);
    }
    for (;; ++number) {
        const AnsiString candidate = base + "#" + AnsiString(number);
        if (!taken(candidate)) return candidate;
    }
}

// Only a past-year folder with a default or generated name is renamed, so a name the user chose
// survives unless it ends in the same tail. With EnumCol "T.日付" and unit 1 the name becomes
// "日付を半期で過去年検索".
void CRuleFolder::CheckName() {
    if (Name.IsEmpty()) Name = DefaultName;
    if (Type != TypePastYear) return;
    const AnsiString tail = PastYearTail;
    // The length must exceed the tail's, so a name consisting of the tail alone is kept.
    const bool settingsName =
        Name == DefaultName ||
        (Name.Length() > tail.Length() && Name.SubString(Name.Length() - tail.Length() + 1, tail.Length()) == tail);
    if (!settingsName) return;
    TStringList fields;
    DivInfoFields(DateDivInfo, fields);
    // A missing or non-numeric fourth field counts as unit 0; a number outside 0 to 3 gets the
    // plain tail without a unit.
    const int unit = fields.Count() > 3 ? fields.Strings(3).ToIntDef(0) : 0;
    const bool known = unit >= 0 && unit < 4;
    Name = CCapInfo::ColumnName(EnumCol) + "を" + (known ? PastYearUnits[unit] : PastYearTail);
}

// Compares pointers only and never dereferences folder, so a pointer to a folder already deleted
// may be asked about.
bool CRuleFolder::IsValid(const CRuleFolder* folder) const {
    if (folder == this) return true;
    for (int i = Children.Count() - 1; i >= 0; --i)
        if (Children.Get(i)->IsValid(folder)) return true;
    return false;
}

// A field counts only when a "|" closes it: "a|b|" gives "a" and "b", but "a|b" gives just "a".
// CheckName therefore sees a fourth field only after a fourth separator.
void CRuleFolder::DivInfoFields(const AnsiString& text, TStringList& fields) {
    fields.Clear();
    const char* begin = text.c_str();
    const char* end = begin + text.Length();
    const char* fieldStart = begin;
    for (const char* p = begin; p < end;) {
        if (*p == '|') {
            fields.Add(AnsiString(fieldStart, static_cast<int>(p - fieldStart)));
            fieldStart = ++p;
        } else {
            // Steps over whole characters, because the byte of "|" can also be the trail byte of a
            // double-byte character.
            p += MbcsCharLen(p, end);
        }
    }
}

// The call climbs from parent to parent; a folder without a parent, such as a detached clone,
// counts nothing and answers 0.
int CRuleFolder::ModCountPlus(int n) { return Parent ? Parent->ModCountPlus(n) : 0; }

int CRuleFolder::GetModCount() { return Parent ? Parent->GetModCount() : 0; }

TTreeView* CRuleFolder::GetTreeView() { return Parent ? Parent->GetTreeView() : nullptr; }

// Without a parent the view is dropped, and GetTreeView still answers null.
void CRuleFolder::SetTreeView(TTreeView* view) {
    if (Parent) Parent->SetTreeView(view);
}

// Null for a folder without a parent, so callers must test the result.
TStringList* CRuleFolder::GetShareList() { return Parent ? Parent->GetShareList() : nullptr; }
