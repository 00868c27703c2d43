// List of column descriptors: ownership, copying, look-ups and rebuilding from a table's columns.
#include "folders/columns/CapInfoList.h"

#include <memory>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "query/containers/ListFunc.h"
#include "rtl/ListError.h"

CCapInfoList::~CCapInfoList() {
    if (OwnsItems)
        for (int i = 0; i < Count(); ++i) FreeItem(i);
}

CCapInfo* CCapInfoList::Get(int index) const {
    CheckListIndex(index, Count());
    return static_cast<CCapInfo*>(Items(index));
}

// Clears the slot after the delete so that no dangling pointer stays in the list, and leaves the
// count as it is. Callers test OwnsItems first.
void CCapInfoList::FreeItem(int index) {
    delete static_cast<CCapInfo*>(Items(index));
    SetItem(index, nullptr);
}

void CCapInfoList::ClearItems() {
    // A borrowing list only forgets its descriptors: they belong to another list.
    if (OwnsItems)
        for (int i = 0; i < Count(); ++i) FreeItem(i);
    TList::Clear();
}

void CCapInfoList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    // The descriptor has to be freed while index still refers to it; once the slot is removed, the
    // next descriptor has that index.
    if (OwnsItems) FreeItem(index);
    TList::Delete(index);
}

void CCapInfoList::Assign(const CCapInfoList* src) {
    if (src == this) return;
    // A null source counts as empty, so the list loses all its descriptors but keeps its ListKind
    // and Node.
    const int count = src ? src->Count() : 0;
    // Copies of the source come first: a borrowing source may hold this list's own descriptors, in another
    // order, and assigning in place would overwrite one before it is copied to its new position.
    std::vector<std::unique_ptr<CCapInfo>> copies(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CCapInfo* from = static_cast<const CCapInfo*>(src->Items(i));
        if (from) copies[static_cast<size_t>(i)].reset(from->Clone());
    }
    while (Count() > count) Delete(Count() - 1);
    // The list now has at most count slots. Existing slots are filled first and the rest appended
    // in order, so descriptor i ends up at index i.
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CCapInfo>& copy = copies[static_cast<size_t>(i)];
        CCapInfo* to = i < Count() ? static_cast<CCapInfo*>(Items(i)) : nullptr;
        if (!copy) {
            // A gap in the source stays a gap.
            if (to && OwnsItems) FreeItem(i);
            if (i < Count())
                SetItem(i, nullptr);
            else
                TList::Add(nullptr);
        } else if (to) {
            *to = *copy;
        } else if (i < Count()) {
            // An empty slot takes the copy itself; release() hands it over so that the vector does
            // not free it as well.
            SetItem(i, copy.release());
        } else {
            TList::Add(copy.release());
        }
    }
    if (src) {
        ListKind = src->ListKind;
        Node = src->Node;
    }
}

int CCapInfoList::GetByName(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const CCapInfo* cap = static_cast<const CCapInfo*>(Items(i));
        if (cap && cap->Name == name) return i;
    }
    return -1;
}

int CCapInfoList::GetByDbName(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const CCapInfo* cap = static_cast<const CCapInfo*>(Items(i));
        if (cap && cap->DbName == name) return i;
    }
    return -1;
}

int CCapInfoList::GetByDbName(const AnsiString& table, const AnsiString& column) const {
    const size_t t = static_cast<size_t>(table.Length()), c = static_cast<size_t>(column.Length());
    for (int i = 0; i < Count(); ++i) {
        const CCapInfo* cap = static_cast<const CCapInfo*>(Items(i));
        if (!cap) continue;
        const std::string& db = cap->DbName.str();
        // The length test comes first and keeps db[t] inside the text. For table "T" and column
        // "Price", "T.Price" has 1 + 1 + 5 = 7 characters with the dot at index 1.
        if (db.size() == t + 1 + c && db[t] == '.' && db.compare(0, t, table.str()) == 0 &&
            db.compare(t + 1, c, column.str()) == 0)
            return i;
    }
    return -1;
}

// The table part is ignored, so when several tables have a column of this name, the first
// descriptor in list order is found.
int CCapInfoList::GetByColName(const AnsiString& col) const {
    for (int i = 0; i < Count(); ++i) {
        const CCapInfo* cap = static_cast<const CCapInfo*>(Items(i));
        if (cap && CCapInfo::ColumnName(cap->DbName) == col) return i;
    }
    return -1;
}

void CCapInfoList::Remake(const TStringList* names) {
    if (!names) return;
    // Without a first name there is no table to compare with: nothing is removed.
    if (Count() > 0 && names->Count() > 0) {
        const AnsiString table = CCapInfo::TableName(names->Strings(0));
        // Runs from the end because Delete moves later descriptors down; a forward loop would skip
        // the one after each removal.
        for (int i = Count() - 1; i >= 0; --i) {
            const CCapInfo* cap = static_cast<const CCapInfo*>(Items(i));
            if (cap && StrListIndexOf(names, cap->DbName, false) < 0 && CCapInfo::TableName(cap->DbName) == table)
                Delete(i);
        }
    }
    for (int i = 0; i < names->Count(); ++i) {
        const AnsiString& name = names->Strings(i);
        // Existing descriptors keep their heading and settings. Descriptors appended in this loop
        // are found too, so a name given twice is added once.
        if (GetByDbName(name) >= 0) continue;
        CCapInfo* cap = new CCapInfo;
        cap->DbName = name;
        cap->Name = CCapInfo::ColumnName(name);
        Add(cap);
    }
}

// The indexes are written into the descriptors of src themselves, so a later call with the same
// descriptors overwrites them. If src holds A with shown sub-columns S1 and S2, a hidden B, then
// C, the list becomes A, S1, S2, C with SrcIndex 0, 0, 0, 2 and DstIndex 0, 1, 2, 3.
void CCapInfoList::SetSumCaps(const CCapInfoList* src) {
    if (!src) return;
    for (int i = 0; i < src->Count(); ++i) {
        CCapInfo* cap = static_cast<CCapInfo*>(src->Items(i));
        // A hidden column is skipped together with its sub-columns, even those that are marked
        // visible.
        if (!cap || !cap->Visible) continue;
        cap->SrcIndex = i;
        cap->DstIndex = Add(cap);
        if (!cap->SubCaps) continue;
        for (int k = 0; k < cap->SubCaps->Count(); ++k) {
            CCapInfo* sub = static_cast<CCapInfo*>(cap->SubCaps->Items(k));
            if (!sub || !sub->Visible) continue;
            sub->SrcIndex = i;
            sub->DstIndex = Add(sub);
        }
    }
}
