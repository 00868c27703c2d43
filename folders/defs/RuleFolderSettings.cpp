// Rule folder: settings looked up the parent chain, the option words, the questions that the nearest
// table folder answers, and the walks that collect over a subtree.
#include <mutex>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/table/OxrLayout.h"

namespace {

// The nearest folder from f up for which has(folder) holds; null when none.
template <class Has>
CRuleFolder* Nearest(CRuleFolder* f, Has has) {
    // The search starts at f itself, so a folder's own setting wins over an inherited one, and a
    // null f simply gives null.
    for (; f; f = f->Parent)
        if (has(f)) return f;
    return nullptr;
}

// Having a list is what counts, not having entries in it: an empty list of its own stops the
// search here and hides the parents' columns. This is why the stream reader recreates empty lists.
bool HasOwnColumns(const CRuleFolder* f) { return f->CapInfoList != nullptr; }

// Import and listing workers look up a folder's columns from their own threads. The look-up stamps each
// descriptor with its cell index; the stamps are written under one lock and only where they change, so
// after the first look-up the descriptors are only read.
std::mutex& StampLock() {
    // A function-local static is initialised once even when several threads arrive together. The
    // one lock serves every folder, display and summary lists alike.
    static std::mutex lock;
    return lock;
}

template <class T, class V>
void Stamp(T& field, V value) {
    // The value is cast to the field's type before comparing, so the test sees exactly what would
    // be stored.
    if (field != static_cast<T>(value)) field = static_cast<T>(value);
}
bool HasOwnSumColumns(const CRuleFolder* f) { return f->SumCapInfoList != nullptr; }
bool HasOwnChartCards(const CRuleFolder* f) { return f->GraCardInfoList != nullptr; }

// Does not look at the parents: a missing list is created empty in the folder asked, so the result
// is never null.
TStringList* OwnOrCreated(std::unique_ptr<TStringList>& list) {
    if (!list) list = std::make_unique<TStringList>();
    return list.get();
}

}  // namespace

// The cell index is the position in the whole list, with hidden columns and null entries counted:
// for A, hidden B, C the stamps are 0, 1, 2. The list returned still belongs to the folder that
// owns it, so a change made through it shows in every folder that inherits it.
CCapInfoList* CRuleFolder::SearchCapInfoList() {
    CRuleFolder* owner = Nearest(this, HasOwnColumns);
    if (!owner) return nullptr;
    CCapInfoList* list = owner->CapInfoList.get();
    std::lock_guard<std::mutex> hold(StampLock());
    Stamp(list->ListKind, CCapInfoList::KindDisplay);
    for (int i = 0; i < list->Count(); ++i)
        if (CCapInfo* cap = list->Get(i)) Stamp(cap->CellIndex, i);
    return list;
}

// Unlike the display look-up, this numbers only the visible columns: for A, hidden B, C, A gets 0
// and C gets 1, while B keeps whatever index it had.
CCapInfoList* CRuleFolder::SearchSumCapInfoList() {
    CRuleFolder* owner = Nearest(this, HasOwnSumColumns);
    if (!owner) return nullptr;
    CCapInfoList* list = owner->SumCapInfoList.get();
    std::lock_guard<std::mutex> hold(StampLock());
    Stamp(list->ListKind, CCapInfoList::KindSummary);
    int cell = 0;
    for (int i = 0; i < list->Count(); ++i) {
        CCapInfo* cap = list->Get(i);
        if (cap && cap->Visible) Stamp(cap->CellIndex, cell++);
    }
    return list;
}

// Builds the row-reading list: the visible columns plus one record id column per table. The result
// is a cache kept in the folder that owns the columns and refilled on each call, so a list
// obtained earlier changes when any folder sharing that owner asks again.
CCapInfoList* CRuleFolder::SearchCapInfoList2() {
    CRuleFolder* owner = Nearest(this, HasOwnColumns);
    if (!owner) return nullptr;
    CCapInfoList* columns = owner->CapInfoList.get();
    if (!owner->CapInfoList2)
        owner->CapInfoList2 = std::make_unique<CCapInfoList>(false);
    else
        owner->CapInfoList2->Clear();  // forgets the borrowed descriptors
    CCapInfoList* cache = owner->CapInfoList2.get();

    std::vector<AnsiString> tables;
    for (int i = 0; i < columns->Count(); ++i) {
        CCapInfo* cap = columns->Get(i);
        if (!cap) continue;
        // Added before the table tests below, so visible extension and summary columns are listed
        // too. Hidden columns are left out, yet their table still counts for the record ids.
        if (cap->Visible) cache->Add(cap);
        const AnsiString table = CCapInfo::TableName(cap->DbName);
        // Columns without a table, and those of the extension and summary tables, ask for no
        // record id.
        if (table.IsEmpty() || table == CCapInfo::ExtTable || table == CCapInfo::SumTable) continue;
        bool seen = false;
        for (const AnsiString& t : tables) seen = seen || t == table;
        if (!seen) tables.push_back(table);
    }
    // Every listed table's record id travels with the rows, hidden, so that rows can be changed later.
    for (const AnsiString& table : tables) {
        const AnsiString recId = table + "." + oxr::kRecIdColumn;
        // With T1.A visible and T2.B hidden, the cache ends as T1.A, then the record id of T1,
        // then that of T2.
        const int index = columns->GetByDbName(recId);
        if (index < 0) {
            CCapInfo* cap = new CCapInfo;
            cap->Name = oxr::kRecIdColumn;
            cap->DbName = recId;
            cap->Visible = false;
            // The new descriptor goes into the owner's column list as well, so the next call finds
            // it by name instead of creating another; the cache only borrows it.
            columns->Add(cap);
            cache->Add(cap);
        } else if (!columns->Get(index)->Visible) {
            // A visible record id column was already added by the first loop; only a hidden one
            // has to be added here, or it would be listed twice.
            cache->Add(columns->Get(index));
        }
    }
    // Only the list's kind is set; the cell indexes of the shared descriptors are left as they
    // are.
    cache->ListKind = CCapInfoList::KindDisplay;
    return cache;
}

TStringList* CRuleFolder::SearchCardInfoList() {
    CRuleFolder* owner = Nearest(this, [](CRuleFolder* f) { return f->CardInfoList != nullptr; });
    return owner ? owner->CardInfoList.get() : nullptr;
}

TStringList* CRuleFolder::SearchSumCardInfoList() {
    CRuleFolder* owner = Nearest(this, [](CRuleFolder* f) { return f->SumCardInfoList != nullptr; });
    return owner ? owner->SumCardInfoList.get() : nullptr;
}

TStringList* CRuleFolder::SearchGraCardInfoList() {
    CRuleFolder* owner = Nearest(this, HasOwnChartCards);
    return owner ? owner->GraCardInfoList.get() : nullptr;
}

// HTML lines are not inherited. An empty list created by this call is not kept by the stream: it
// is written as zero lines and read back as no list.
TStringList* CRuleFolder::SearchHtmlInfoList() { return OwnOrCreated(HtmlInfoList); }

TStringList* CRuleFolder::SearchMultiInfoList() { return OwnOrCreated(MultiInfoList); }

// The print text goes with the columns: the nearest folder with its own columns answers even when
// its text is empty, and the search does not go on to its parents.
AnsiString CRuleFolder::SearchPrInfo() {
    CRuleFolder* owner = Nearest(this, HasOwnColumns);
    return owner ? owner->PrInfo : AnsiString();
}

AnsiString CRuleFolder::SearchSumPrInfo() {
    CRuleFolder* owner = Nearest(this, HasOwnSumColumns);
    return owner ? owner->SumPrInfo : AnsiString();
}

AnsiString CRuleFolder::SearchGraPrInfo() {
    CRuleFolder* owner = Nearest(this, HasOwnChartCards);
    return owner ? owner->GraPrInfo : AnsiString();
}

// Uses the same owner test as SearchPrInfo, so the text set is the one read back. The owner may be
// a parent, which changes the text for every folder sharing those columns; without an owner
// nothing is stored.
void CRuleFolder::SetPrInfo(const AnsiString& text) {
    if (CRuleFolder* owner = Nearest(this, HasOwnColumns)) owner->PrInfo = text;
}

void CRuleFolder::SetSumPrInfo(const AnsiString& text) {
    if (CRuleFolder* owner = Nearest(this, HasOwnSumColumns)) owner->SumPrInfo = text;
}

void CRuleFolder::SetGraPrInfo(const AnsiString& text) {
    if (CRuleFolder* owner = Nearest(this, HasOwnChartCards)) owner->GraPrInfo = text;
}

// An empty style means "inherit"; the top folder returns its own, empty or not.
AnsiString CRuleFolder::GetChartStyle() {
    if (!ChartStyle.IsEmpty() || !Parent) return ChartStyle;
    return Parent->GetChartStyle();
}

// The handle stays owned by the folder that holds it, so the caller must not delete it.
CDbHandle* CRuleFolder::GetDbHandle() {
    if (DbHandle) return DbHandle.get();
    return Parent ? Parent->GetDbHandle() : nullptr;
}

// A negative index means "inherit". When no folder up to the top sets one, the result is 1 for
// open and 0 for closed.
int CRuleFolder::GetImageIndex(bool open) {
    const int own = open ? OpenImage : CloseImage;
    if (own >= 0) return own;
    if (Parent) return Parent->GetImageIndex(open);
    return open ? 1 : 0;
}

void CRuleFolder::SetDbFolName(const AnsiString& name) { DbFolName = name; }

// The nearest folder with any bit of mask answers for the whole mask; bits are not merged along
// the chain. With mask 3, own flags 1 and parent flags 2, the result is 1.
uint32_t CRuleFolder::SearchAction(uint32_t mask, uint32_t* editMask) const {
    for (const CRuleFolder* f = this; f; f = f->Parent) {
        if (!(f->ActionFlags & mask)) continue;
        // Written only when this folder itself answers. Otherwise the caller's variable keeps its
        // value, so it must be set before the call.
        if (f == this && editMask) *editMask = EditMask;
        return f->ActionFlags & mask;
    }
    return mask & ActTopDefault;
}

// Same nearest-folder rule as SearchAction, but with no top default: 0 when no folder has a bit of
// mask.
uint32_t CRuleFolder::SearchEditMask(uint32_t mask) const {
    for (const CRuleFolder* f = this; f; f = f->Parent)
        if (f->EditMask & mask) return f->EditMask & mask;
    return 0;
}

// This and the similar methods below only pass the question to the parent; a folder without one
// gives the empty answer.
AnsiString CRuleFolder::GetRelCondDi(const AnsiString& tableA, const AnsiString& tableB) {
    return Parent ? Parent->GetRelCondDi(tableA, tableB) : AnsiString();
}

AnsiString CRuleFolder::GetRelCond(const AnsiString& tableA, const AnsiString& tableB) {
    return Parent ? Parent->GetRelCond(tableA, tableB) : AnsiString();
}

AnsiString CRuleFolder::GetRelation(const AnsiString& text, CCapInfoList* columns) {
    return Parent ? Parent->GetRelation(text, columns) : AnsiString();
}

AnsiString CRuleFolder::GetRelation_a(const AnsiString& text1, const AnsiString& text2) {
    return Parent ? Parent->GetRelation_a(text1, text2) : AnsiString();
}

bool CRuleFolder::GetOneRec(const AnsiString& cond, const AnsiString& fields, TStringList* row) {
    return Parent && Parent->GetOneRec(cond, fields, row);
}

bool CRuleFolder::ConvColVal(const AnsiString& table, AnsiString& column, AnsiString& value) {
    return Parent && Parent->ConvColVal(table, column, value);
}

int CRuleFolder::GetRelTabNames(TStringList* names) { return Parent ? Parent->GetRelTabNames(names) : 0; }

bool CRuleFolder::GetCandListCaps(CCapInfoList* columns, CCapInfo* current, CCapInfoList* candidates) {
    return Parent && Parent->GetCandListCaps(columns, current, candidates);
}

bool CRuleFolder::CandListStart(CCapInfoList* columns, CCapInfo* current, const AnsiString& text,
                                const AnsiString& op) {
    return Parent && Parent->CandListStart(columns, current, text, op);
}

// Without a parent the answer is -1, not the 0 that the counting methods give.
int CRuleFolder::CandListNext(TStringList* row) { return Parent ? Parent->CandListNext(row) : -1; }

uint32_t CRuleFolder::GetAtrColInfoOpt(const AnsiString& column) {
    return Parent ? Parent->GetAtrColInfoOpt(column) : 0;
}

int CRuleFolder::GetFreeCapInfoList(CCapInfoList* list) { return Parent ? Parent->GetFreeCapInfoList(list) : 0; }

// Walks down from this folder and adds clones, so the folders keep their own descriptors. Returns
// the number of copies added.
int CRuleFolder::GetFreeCapInfoListHir(CCapInfoList* list) {
    int copies = 0;
    if (CapInfoList)
        for (int i = 0; i < CapInfoList->Count(); ++i) {
            const CCapInfo* cap = CapInfoList->Get(i);
            // A name already in list is skipped, whether the caller or an earlier folder put it
            // there: two folders with the same extension column yield one copy.
            if (!cap || !(cap->Flags & CCapInfo::FlagExtension) || list->GetByDbName(cap->DbName) >= 0) continue;
            list->Add(cap->Clone());
            ++copies;
        }
    for (int i = 0; i < Children.Count(); ++i) copies += Children.Get(i)->GetFreeCapInfoListHir(list);
    return copies;
}

int CRuleFolder::GetSumFreeCapInfoList(CCapInfoList* list) {
    return Parent ? Parent->GetSumFreeCapInfoList(list) : 0;
}

// There is no check for duplicates here: a column flagged in two folders is copied twice.
int CRuleFolder::GetSumFreeCapInfoListHir(CCapInfoList* list) {
    int copies = 0;
    if (SumCapInfoList)
        for (int i = 0; i < SumCapInfoList->Count(); ++i) {
            const CCapInfo* cap = SumCapInfoList->Get(i);
            if (!cap || !(cap->Flags & CCapInfo::FlagSumExtension)) continue;
            list->Add(cap->Clone());
            ++copies;
        }
    for (int i = 0; i < Children.Count(); ++i) copies += Children.Get(i)->GetSumFreeCapInfoListHir(list);
    return copies;
}

int CRuleFolder::GetAllRuleList(CRuleFolderList* list) { return Parent ? Parent->GetAllRuleList(list) : 0; }

// Adds the folders themselves, not copies, each one before its children.
int CRuleFolder::GetAllRuleListHir(CRuleFolderList* list) {
    int added = 0;
    // A card list without lines does not make a folder a rule; either command alone does.
    if ((CardInfoList && CardInfoList->Count() > 0) || !SearchCmd.IsEmpty() || !SumCmd.IsEmpty()) {
        list->Add(this);
        ++added;
    }
    for (int i = 0; i < Children.Count(); ++i) added += Children.Get(i)->GetAllRuleListHir(list);
    return added;
}
