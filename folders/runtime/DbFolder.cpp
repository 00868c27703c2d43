// Run-time folder node: construction, children and expansion, names and paths, identity, copies, caption
// lists and the operations forwarded to the definition.
#include "folders/runtime/DbFolder.h"

#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfo.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/workers/FolExpandUnit.h"
#include "rtl/CodePage.h"

CDbFolder::TDerivedSearch CDbFolder::DerivedSearch;
bool CDbFolder::GridShowNum = false;

CDbFolder::CDbFolder(CDbFolder* parent) : Parent(parent) {}

// The parent's child list is not touched here, so code deleting a node that is still listed in its
// parent must take it out of that list itself.
CDbFolder::~CDbFolder() { Children.ClearItems(); }

// ---- Forwarders

void CDbFolder::SetOnChange(const CRuleFolder::TFolderNotify& callback) {
    if (RuleFolder) RuleFolder->OnChange = callback;
}

void CDbFolder::SetOnChangeCaps(const CRuleFolder::TFolderNotify& callback) {
    if (RuleFolder) RuleFolder->OnChangeCaps = callback;
}

int CDbFolder::GetImageIndex(bool selected) { return RuleFolder ? RuleFolder->GetImageIndex(selected) : 0; }

bool CDbFolder::GetCandListCaps(CCapInfoList* columns, CCapInfo* current, CCapInfoList* candidates) {
    return RuleFolder && RuleFolder->GetCandListCaps(columns, current, candidates);
}

bool CDbFolder::CandListStart(CCapInfoList* columns, CCapInfo* current, const AnsiString& text,
                              const AnsiString& op) {
    return RuleFolder && RuleFolder->CandListStart(columns, current, text, op);
}

int CDbFolder::CandListNext(TStringList* row) { return RuleFolder ? RuleFolder->CandListNext(row) : -1; }

bool CDbFolder::DoCommand(RfCmdStage stage, CCapInfoList* caps, CStringsList* rows, int start, TStringGridEx* grid) {
    if (!RuleFolder) return false;
    // One definition can serve many nodes and keeps the name it was last given, so each run hands
    // it this node's name first; otherwise a script could act under a sibling's name.
    RuleFolder->SetDbFolName(Name);
    return RuleFolder->DoCommand(stage, caps, rows, start, grid, true);
}

bool CDbFolder::IsDropOK(CDbFolder* source, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid,
                         bool copyKey) {
    return RuleFolder && RuleFolder->IsDropOK(this, source, caps, rows, grid, copyKey);
}

bool CDbFolder::Drop(CDbFolder* source, CCapInfoList* caps, CStringsList* rows, TStringGridEx* grid, bool copyKey) {
    if (!RuleFolder) return false;
    RuleFolder->SetDbFolName(Name);
    return RuleFolder->Drop(this, source, caps, rows, grid, copyKey);
}

bool CDbFolder::DoCommand_a(RfCmdStage stage, CCapInfoList* caps, CStringsList* rows, int index) {
    if (!RuleFolder) return false;
    RuleFolder->SetDbFolName(Name);
    return RuleFolder->DoCommand_a(stage, caps, rows, index, true);
}

bool CDbFolder::DoCommand_b(RfCmdStage stage, const AnsiString& script, CCapInfoList* caps, CStringsList* rows,
                            int index, TCardDlg* card) {
    if (!RuleFolder) return false;
    RuleFolder->SetDbFolName(Name);
    RuleFolder->CardWindow = card;
    AnsiString scratch;
    return RuleFolder->DoCommand_b(stage, script, caps, rows, index, scratch);
}

// ---- Children and expansion

bool CDbFolder::HasChildren() { return !Leaf; }

void CDbFolder::DeleteChildren() {
    if (!FixedChildren) Children.ClearItems();
}

void CDbFolder::UpdateChildren() {
    if (FixedChildren) return;
    // The old subtree is deleted even when no definition is bound to fill the list again. Pointers
    // to former descendants are invalid from here on.
    Children.ClearItems();
    if (RuleFolder) RuleFolder->UpdateChildren(this);
}

int CDbFolder::UpdateChildren_a(CDbFolder* source, CStringsList* rows) {
    if (FixedChildren) return 0;
    Children.ClearItems();
    if (!RuleFolder || RuleFolder->Type1Count() <= 0) return 0;
    CCapInfoList* caps = GetCapInfoList();
    CStringsList derived;
    const int savedMax = RuleFolder->MaxSearch;
    // MaxSearch belongs to the definition, which other nodes may share, so the changed value holds
    // only for the derived search and is put back before the answer is examined.
    RuleFolder->MaxSearch = -1;
    const int answer = UpSearch(source, nullptr, rows, caps, &derived, nullptr);
    RuleFolder->MaxSearch = savedMax;
    // Failure (-1) and "not derived" (0) both become 0, which sends UpdateChildren_b on to the
    // ordinary expansion. A search stopped by the user (2) is positive, so the node is expanded
    // from the rows delivered so far and no second expansion follows.
    if (answer <= 0) return 0;
    RuleFolder->UpdateChildren_a(this, caps, &derived);
    return answer;
}

void CDbFolder::UpdateChildren_b() {
    // A node with fixed children also answers 0 and goes on to the expansion, where UpdateChildren
    // returns without touching them.
    if (UpdateChildren_a(nullptr, nullptr) > 0) return;
    TFolExpandDlg::Expand(ExpandProc, this);
}

void CDbFolder::ExpandProc(CDbFolder* node) {
    if (node) node->UpdateChildren();
}

bool CDbFolder::IsValid(const CDbFolder* node) const {
    if (node == this) return true;
    for (int i = Children.Count() - 1; i >= 0; --i)
        if (Children.Get(i)->IsValid(node)) return true;
    return false;
}

int CDbFolder::UpSearch(CDbFolder* source, CCapInfoList* sourceCaps, CStringsList* sourceRows,
                        CCapInfoList* destCaps, CStringsList* destRows, const TFolderCondFunc* diagram) {
    if (!DerivedSearch) return 0;
    return DerivedSearch(this, source, sourceCaps, sourceRows, destCaps, destRows, diagram);
}

// ---- Caption lists

CCapInfoList* CDbFolder::GetCapInfoList() {
    CCapInfoList* list = RuleFolder ? RuleFolder->SearchCapInfoList() : nullptr;
    // The list belongs to a definition and can be shared by several nodes, so Node names whichever
    // node asked last. Ask again through the right node before relying on it.
    if (list) list->Node = this;
    return list;
}

CCapInfoList* CDbFolder::GetCapInfoList2() {
    CCapInfoList* list = RuleFolder ? RuleFolder->SearchCapInfoList2() : nullptr;
    if (list) {
        list->Node = this;
        list->ListKind = CCapInfoList::KindDisplay;
    }
    return list;
}

CCapInfoList* CDbFolder::GetSumCapInfoList() {
    CCapInfoList* list = RuleFolder ? RuleFolder->SearchSumCapInfoList() : nullptr;
    if (list) list->Node = this;
    return list;
}

void CDbFolder::SetSumCapInfoList(CCapInfoList* list) {
    // When list is already the definition's own, replacing it would destroy the object the caller
    // is still holding. A list found elsewhere is copied, so later changes to the copy leave the
    // original alone.
    if (!RuleFolder || !list || list == RuleFolder->SumCapInfoList.get()) return;
    auto copy = std::make_unique<CCapInfoList>();
    for (int i = 0; i < list->Count(); ++i)
        if (const CCapInfo* cap = list->Get(i)) copy->Add(cap->Clone());
    // The previous own list is freed here, after the copying is complete; pointers to it or its
    // columns must not be used any more.
    RuleFolder->SumCapInfoList = std::move(copy);
}

void CDbFolder::SetFreeCol(CCapInfoList* list) {
    if (!RuleFolder || !list) return;
    for (int i = 0; i < list->Count(); ++i) {
        const CCapInfo* cap = list->Get(i);
        if (cap && CCapInfo::TableName(cap->DbName) == CCapInfo::ExtTable) RuleFolder->SetFreeCol(cap);
    }
}

// ---- Names, paths and identity

AnsiString CDbFolder::GetFullName() { return GetFullName(false); }

// Walks up to the root and writes the names in reverse. For a root "A" with a child "B/C" the
// result is "/A/B/C", or "/A/B//C" when escaped; only the escaped form lets Path2Folder tell the
// name from two levels.
AnsiString CDbFolder::GetFullName(bool escaped) {
    std::vector<const CDbFolder*> path;
    for (const CDbFolder* n = this; n; n = n->Parent) path.push_back(n);
    std::string out;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        out += '/';
        out += (escaped ? fnescape((*it)->Name) : (*it)->Name).str();
    }
    return AnsiString(std::move(out));
}

AnsiString CDbFolder::fnescape(const AnsiString& name) { return CRuleFolder::fnescape(name); }

CDbFolder* CDbFolder::GetTopFolder(void*) {
    CDbFolder* n = this;
    while (n->Parent) n = n->Parent;
    return n;
}

CDbFolder* CDbFolder::FindChild(const AnsiString& name, bool throughWorker) {
    // Only an empty child list triggers expansion: existing children are searched as they stand,
    // and a node that really has none is expanded again at every call.
    if (Children.Count() == 0) {
        if (throughWorker)
            UpdateChildren_b();
        else
            UpdateChildren();
    }
    for (int i = Children.Count() - 1; i >= 0; --i)
        if (Children.Get(i)->Name == name) return Children.Get(i);
    return nullptr;
}

// Splits the path first, then descends one level per segment. "/a//b/c" gives the segments "a/b"
// and "c".
CDbFolder* CDbFolder::Path2Folder(const AnsiString& path) {
    // Segments split at every single "/"; a doubled one belongs to the segment and stands for one "/".
    std::vector<std::string> segments;
    const char* p = path.c_str();
    const char* end = p + path.Length();
    if (p < end && *p == '/') ++p;
    std::string segment;
    while (p < end) {
        if (*p == '/') {
            if (p + 1 < end && p[1] == '/') {
                segment += '/';
                p += 2;
            } else {
                segments.push_back(segment);
                segment.clear();
                ++p;
            }
            continue;
        }
        const int len = MbcsCharLen(p, end);
        segment.append(p, static_cast<size_t>(len));
        p += len;
    }
    // An empty last segment is dropped, which is why a trailing "/" does no harm and "/" alone
    // yields the root.
    if (!segment.empty()) segments.push_back(segment);

    CDbFolder* current = GetTopFolder();
    for (size_t i = 0; i < segments.size() && current; ++i) {
        // The root's name is optional, so a first segment equal to it is consumed without
        // descending. A child of root "a" that is itself called "a" is therefore reached only by
        // "/a/a".
        if (i == 0 && current->Name == segments[0]) continue;
        current = current->FindChild(segments[i], true);
    }
    return current;
}

int CDbFolder::GetNameList(TStringList* list) {
    list->Clear();
    for (CDbFolder* n = this; n; n = n->Parent) list->Add(n->Name);
    return list->Count();
}

// Reads the list backwards, as GetNameList fills it: for {"c", "b", "a"} the root must be "a",
// then "b" is sought below it and "c" below that.
CDbFolder* CDbFolder::FindByName(TStringList* list) {
    if (!list || list->Count() == 0) return nullptr;
    const int last = list->Count() - 1;
    CDbFolder* current = GetTopFolder();
    if (current->Name != list->Strings(last)) return nullptr;
    list->SetObject(last, current);
    for (int k = last - 1; k >= 0; --k) {
        // Cleared before the lookup, so the level that fails is left with null while the levels
        // above it keep their nodes. Entries nearer the front are not reached and keep their
        // former objects.
        list->SetObject(k, nullptr);
        current = current->FindChild(list->Strings(k), false);
        if (!current) return nullptr;
        list->SetObject(k, current);
    }
    return static_cast<CDbFolder*>(list->Objects(0));
}

// The third child of the root's first child gives "F1_1_3", and the root itself "F1_". The text
// depends on sibling order, so it can change when children are rebuilt or inserted.
AnsiString CDbFolder::GetIdStr() const {
    std::vector<int> positions;
    for (const CDbFolder* n = this; n->Parent; n = n->Parent)
        positions.push_back(n->Parent->Children.IndexOf(n) + 1);
    std::string out = "F1_";
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        if (it != positions.rbegin()) out += '_';
        out += std::to_string(*it);
    }
    return AnsiString(std::move(out));
}

CDbFolder* CDbFolder::GetDbFolder() {
    if (RuleFolder && RuleFolder->Type == CRuleFolder::TypeLink && !RuleFolder->LinkPath.IsEmpty()) {
        // Only one step is followed: a target that is itself a shortcut is returned as it is. The
        // lookup may expand nodes on the way.
        CDbFolder* target = Path2Folder(RuleFolder->LinkPath);
        return target ? target : this;
    }
    return this;
}

// ---- Copies

CDbFolder* CDbFolder::Clone_a(CDbFolder* parent, bool deep) {
    auto* copy = new CDbFolder(parent);
    copy->Name = Name;
    // Takes the condition in force, even one put there by the diagram. The copy's condReplaced_
    // stays false, so it treats that condition as its own.
    copy->Cond = Cond;
    copy->RuleFolder = RuleFolder;
    copy->Leaf = Leaf;
    copy->FixedChildren = FixedChildren;
    copy->NotInherited = NotInherited;
    copy->WasExpanded = WasExpanded;
    copy->WasListed = WasListed;
    copy->WasSelected = WasSelected;
    if (deep)
        for (int i = 0; i < Children.Count(); ++i) copy->Children.Add(Children.Get(i)->Clone_a(copy, true));
    return copy;
}

CDbFolder* CDbFolder::Clone2() {
    if (!RuleFolder) return nullptr;
    CRuleFolder* definition = RuleFolder->Clone(nullptr);
    if (auto* root = dynamic_cast<CTopRuleFolder*>(definition)) return root->GetDbFolder();
    CDbFolder* copy = Clone_a(nullptr, false);
    // Clone_a bound the new node to the original definition; rebinding it makes the node stand for
    // the copied one.
    copy->RuleFolder = definition;
    return copy;
}
