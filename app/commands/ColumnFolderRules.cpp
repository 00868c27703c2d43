// Definitions and descriptors for the column-to-folder and summary-column commands (see
// ColumnFolderRules.h).
#include "app/commands/ColumnFolderRules.h"

#include <memory>

#include "app/flow/CondText.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"

namespace ColumnFolderRules {

// The child is created under parent first and then passed to CheckedName along with the wanted
// name. The functions below that create folders follow the same order, and parent must not be
// null.
CRuleFolder* NewSearchFolder(CRuleFolder* parent, const AnsiString& condition) {
    CRuleFolder* child = parent->CreateChild();
    child->Type = CRuleFolder::TypeCondition;
    child->Cond = condition;
    child->Name = parent->CheckedName(child, CondPrintStr(condition));
    return child;
}

// The folder refers to its column by stored name only, so it keeps no pointer to column, which
// must not be null.
CRuleFolder* NewEnumFolder(CRuleFolder* parent, const CCapInfo* column, const AnsiString& table) {
    CRuleFolder* child = parent->CreateChild();
    child->Type = CRuleFolder::TypeEnum;
    child->EnumCol = column->DbName;
    child->CharLen = 0;
    child->MaxEnum = 0;
    child->Cond = AnsiString();
    child->DateDivInfo = "1";
    child->Name = parent->CheckedName(child, CRuleFolder::disp_name(table, column->DbName));
    return child;
}

CRuleFolder* NewConditionFolder(CRuleFolder* parent, const AnsiString& name) {
    CRuleFolder* child = parent->CreateChild();
    child->Type = CRuleFolder::TypeCondition;
    child->Cond = AnsiString();
    child->Name = parent->CheckedName(child, name);
    return child;
}

CRuleFolder* WrapInConditionFolder(CRuleFolder* parent, CRuleFolder* enumFolder) {
    // An enumFolder that is not a direct child of parent gives null, before anything has changed.
    const int at = parent->Children.IndexOf(enumFolder);
    if (at < 0) return nullptr;
    // Taken out before the wrapper is named, so its own name no longer counts among the siblings
    // and the wrapper can have it.
    parent->Children.Extract(at);
    CRuleFolder* wrapper = parent->CreateChild();
    wrapper->Type = CRuleFolder::TypeCondition;
    wrapper->Cond = AnsiString();
    wrapper->Name = parent->CheckedName(wrapper, enumFolder->Name);
    wrapper->AddChild(enumFolder);
    return wrapper;
}

void PlaceBeside(CRuleFolder* parent, CRuleFolder* child, CRuleFolder* target, int position) {
    if (position != 0 && position != 1) return;
    const int at = parent->Children.IndexOf(target);
    const int from = parent->Children.IndexOf(child);
    if (at < 0 || from < 0 || at == from) return;
    int to = position == 0 ? at : at + 1;
    // Taking the child out shifts later entries down by one. In A, B, C, D, moving A before C
    // gives at 2, from 0 and to 2, lowered to 1: B, A, C, D. Moving D after B gives to 2, which
    // stays: A, B, D, C.
    if (from < to) --to;
    parent->Children.Move(from, to);
}

// This is more than a question: a heading folder is changed on the spot, so ask only when a
// condition is about to be added.
bool TakesCondition(CRuleFolder* def) {
    if (!def || def->GetClassNameW() == "table") return false;
    if (def->Type == CRuleFolder::TypeHeading) def->Type = CRuleFolder::TypeCondition;
    return def->Type == CRuleFolder::TypeCondition;
}

void AddCondition(CRuleFolder* def, const AnsiString& condition) {
    // The brackets keep an OR in the old condition together: "a=1 OR b=2" joined with "c=3" gives
    // "(a=1 OR b=2) AND c=3". The new condition goes in as given.
    def->Cond = def->Cond.IsEmpty() ? condition : "(" + def->Cond + ") AND " + condition;
    def->ModCountPlus(1);
}

namespace {
bool HasDbName(const CCapInfoList* caps, const AnsiString& name) { return caps && caps->GetByDbName(name) >= 0; }
}  // namespace

bool AddPseudoColumn(CRuleFolder* def, CCapInfo* pseudo) {
    // Ownership is taken at once so that the early return frees the column; after a false answer
    // the caller must not use pseudo.
    std::unique_ptr<CCapInfo> owned(pseudo);
    if (HasDbName(def->SearchCapInfoList(), pseudo->DbName)) return false;
    if (!def->CapInfoList) {
        auto own = std::make_unique<CCapInfoList>();
        // The inherited columns are copied because def's own list takes the place of the inherited
        // one; starting empty, it would hold the new column alone.
        if (CCapInfoList* inherited = def->SearchCapInfoList()) own->Assign(inherited);
        own->ListKind = CCapInfoList::KindDisplay;
        def->CapInfoList = std::move(own);
    }
    def->CapInfoList->Add(owned.release());
    def->ModCountPlus(1);
    return true;
}

AnsiString SummaryValue(const AnsiString& cell) {
    const AnsiString number = CCapInfo::PureNumberStr(CCapInfo::StripES(cell), true);
    return number.IsEmpty() ? AnsiString("0") : number;
}

CCapInfo* VisibleAt(CCapInfoList* caps, int index) {
    for (int i = 0, n = 0; caps && index >= 0 && i < caps->Count(); ++i) {
        CCapInfo* cap = caps->Get(i);
        // n advances only on visible columns, since the test of Visible comes first. With visible,
        // hidden, visible, index 1 gives the third column.
        if (cap && cap->Visible && n++ == index) return cap;
    }
    return nullptr;
}

void SetAscending(CCapInfoList* caps) {
    for (int i = 0; caps && i < caps->Count(); ++i)
        if (CCapInfo* cap = caps->Get(i)) cap->SortAsc = true;
}

}  // namespace ColumnFolderRules
