// Rule folder: expansion of a run-time node by the kinds of its child folders, the nodes of condition,
// heading, shortcut and list condition folders, folder groups and the regrouping of long node lists.
#include <algorithm>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "script/QvStrMacro.h"

// Turns definition folders into run-time nodes. Expand picks a handler by folder type and appends
// to the caller's list; UpdateChildren fills a node from the child folders or, without any, from
// the remaining folders of its group. NodeIsLeaf answers the same question ahead of time, so a
// node needs its RuleFolder and Parent first. The static flag is shared by all rule folders: when
// false, enumerations leave out the folder's own Cond.
bool CRuleFolder::UseConditionInExpanding = true;

// A qualified EnumCol stays as it is; a bare one gets the folder's table, so "c" under table "t"
// gives "t.c".
AnsiString CRuleFolder::EnumColumn() const {
    if (!CCapInfo::TableName(EnumCol).IsEmpty()) return EnumCol;
    return GetTableName(0) + "." + EnumCol;
}

void CRuleFolder::Expand(CDbFolder* node, CDbFolderList* out) {
    switch (Type) {
    case TypeEnum: ExpandType1(node, out); break;
    case TypePeriod: ExpandType2(node, out); break;
    case TypePastYear: ExpandType5(node, out); break;
    default:
        // Types above TypePastYear add no node.
        if (Type <= TypePastYear) ExpandType0(node, out);
        break;
    }
}

// Appends to node->Children without clearing them. Group members are used only when the folder has
// no children of its own.
void CRuleFolder::UpdateChildren(CDbFolder* node) {
    for (int i = 0; i < Children.Count(); ++i) Children.Get(i)->Expand(node, &node->Children);
    if (Children.Count() == 0 && !node->Leaf) ExpandGroup(node, &node->Children);
}

// Enumeration children take their values from the given rows instead of the data handle; group
// members are not expanded here.
void CRuleFolder::UpdateChildren_a(CDbFolder* node, CCapInfoList* caps, CStringsList* rows) {
    QuietErrorsScope quiet;
    for (int i = 0; i < Children.Count(); ++i) {
        CRuleFolder* child = Children.Get(i);
        if (child->Type == TypeEnum)
            child->Expand_a(node, &node->Children, caps, rows);
        else
            child->Expand(node, &node->Children);
    }
}

bool CRuleFolder::NodeIsLeaf(CDbFolder* node) {
    if (Children.Count() > 0) return false;
    TList members;
    GetGroups(node, &members);
    return members.Count() == 0;
}

// Adds exactly one node; enumerations without values also end here. Macros are expanded in the
// node's copy, so the folder's Cond keeps them for the next expansion.
void CRuleFolder::ExpandType0(CDbFolder* node, CDbFolderList* out) {
    auto* sub = new CDbFolder(node);
    out->Add(sub);
    sub->Name = Name;
    sub->Cond = Cond;
    if (!sub->Cond.IsEmpty()) {
        TQvStrMacro macro;
        macro.SetTabName(GetTableName(0));
        macro.SetFolName(Name);
        TQvStrMacro::SetNendoMD(SearchNendoMD());
        // Its literals are expanded again when the condition is read: values put in stay values.
        macro.GetMacroStrCond(sub->Cond);
    }
    // Must precede NodeIsLeaf, whose group search reads the node's own RuleFolder.
    sub->RuleFolder = this;
    sub->Leaf = NodeIsLeaf(sub);
}

// Appends the group folders not yet used on the path up from node. With A, B and C sharing a key,
// a node of A gets B and C, a node of B below it only C, and a node of C below that none, which
// ends the nesting.
void CRuleFolder::GetGroups(CDbFolder* node, TList* out) {
    CDbFolder* holder = node;
    while (holder && !(holder->RuleFolder && !holder->RuleFolder->GroupKey.IsEmpty())) holder = holder->Parent;
    if (!holder) return;
    CRuleFolder* keyFolder = holder->RuleFolder;
    CRuleFolder* parent = keyFolder->Parent;
    if (!parent) return;
    // Entries already in the list are left out of the removal below.
    const int first = out->Count();
    for (int i = 0; i < parent->Children.Count(); ++i) {
        CRuleFolder* sibling = parent->Children.Get(i);
        if (sibling->GroupKey == keyFolder->GroupKey) out->Add(sibling);
    }
    // The folders of node and its ancestors are no other members: one entry each goes.
    for (CDbFolder* n = node; n; n = n->Parent) {
        if (!n->RuleFolder) continue;
        for (int i = first; i < out->Count(); ++i)
            if (out->Items(i) == n->RuleFolder) {
                out->Delete(i);
                break;
            }
    }
}

void CRuleFolder::ExpandGroup(CDbFolder* node, CDbFolderList* out) {
    TList members;
    GetGroups(node, &members);
    for (int i = 0; i < members.Count(); ++i) static_cast<CRuleFolder*>(members.Items(i))->Expand(node, out);
}

// Regroups in passes until at most MaxEnum nodes remain: with 10, 250 nodes become 25 groups, then
// 3.
void CRuleFolder::CheckMax(CDbFolder* node, CDbFolderList* list) {
    const int max = MaxEnum;
    // Groups of one would never shorten the list, so the loop would not end.
    if (max < 2) return;
    bool firstPass = true;
    while (list->Count() > max) {
        std::vector<CDbFolder*> members;
        members.reserve(static_cast<size_t>(list->Count()));
        for (int i = 0; i < list->Count(); ++i) members.push_back(list->Get(i));
        list->Clear();  // the members move into the group nodes
        for (size_t start = 0; start < members.size(); start += static_cast<size_t>(max)) {
            auto* group = new CDbFolder(node);
            list->Add(group);
            // Later passes take the name of a group that already carries the mark.
            group->Name = members[start]->Name + (firstPass ? "～" : "");
            group->RuleFolder = this;
            group->Leaf = false;
            group->FixedChildren = true;
            group->NotInherited = true;
            std::string cond;
            const size_t end = std::min(members.size(), start + static_cast<size_t>(max));
            for (size_t k = start; k < end; ++k) {
                if (k > start) cond += " OR ";
                cond += members[k]->Cond.str();
                members[k]->Parent = group;
                group->Children.Add(members[k]);
            }
            group->Cond = AnsiString(std::move(cond));
        }
        firstPass = false;
    }
}

// Splits at commas, drops leading white space and blank pieces, and keeps trailing spaces: "a, b
// ,,c" adds "a", "b " and "c" and returns 3.
int CRuleFolder::KeywordToList(const AnsiString& text, TStringList* out) {
    int added = 0;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    while (p <= end) {
        const char* start = p;
        while (p < end && *p != ',') p += MbcsCharLen(p, end);
        const char* from = start;
        while (from < p && (*from == ' ' || *from == '\t' || *from == '\r' || *from == '\n' || *from == '\f' ||
                            *from == '\v'))
            ++from;
        if (from < p) {
            out->Add(AnsiString(from, static_cast<int>(p - from)));
            ++added;
        }
        ++p;  // past the comma (or the end)
    }
    return added;
}
