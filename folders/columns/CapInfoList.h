// CCapInfoList: a list of column descriptors. An owning list (the default) frees its descriptors; a list
// that only borrows them (views built from other lists, the summary engine's working lists) is created with
// OwnsItems false and never frees a descriptor.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

class CCapInfo;
class CDbFolder;

class CCapInfoList : public TList {
public:
    // List kinds (ListKind).
    static constexpr uint8_t KindNone = 0;
    static constexpr uint8_t KindDisplay = 1;  // display (search list) columns
    static constexpr uint8_t KindSummary = 2;  // summary columns

    explicit CCapInfoList(bool ownsItems = true) : OwnsItems(ownsItems) {}
    // Frees every descriptor when the list owns them.
    ~CCapInfoList() override;

    // Appends a descriptor (owned by the list when OwnsItems); returns its index.
    int Add(CCapInfo* cap) { return TList::Add(cap); }
    void Insert(int index, CCapInfo* cap) { TList::Insert(index, cap); }
    // The descriptor at index; throws EListError outside 0..Count()-1.
    CCapInfo* Get(int index) const;
    // Frees every non-null descriptor when the list owns them, then empties the list.
    void ClearItems();
    // Removes the slot at index, freeing its descriptor when the list owns it; an index out of range does
    // nothing.
    void Delete(int index) override;
    // Makes this list hold as many descriptors as src (none for a null src), descriptor i assigned from
    // src's descriptor i (CCapInfo::operator=). Descriptors already here are reused in place, those beyond
    // src's count are removed (and freed when owned), missing ones are created. Copies ListKind and Node.
    // Meant for owning lists: descriptors it creates belong to the list.
    void Assign(const CCapInfoList* src);

    // Index of the first descriptor whose Name, DbName, or column part of DbName equals the text byte for
    // byte; -1 when none.
    int GetByName(const AnsiString& name) const;
    int GetByDbName(const AnsiString& name) const;
    // Index of the first descriptor whose DbName is table "." column, compared in parts (no text is made);
    // -1 when none.
    int GetByDbName(const AnsiString& table, const AnsiString& column) const;
    int GetByColName(const AnsiString& col) const;

    // Brings the list in line with the stored names ("table.column") of one table: descriptors of that table
    // (the first name's) missing from names are removed, and a new descriptor (DbName the name, Name its
    // column part) is appended for each name no descriptor has. Descriptors of other tables stay.
    void Remake(const TStringList* names);
    // How many columns the heading cell at (index, row) spans: 0 when it continues its left neighbour's,
    // 1 for columns without origin or heading rows.
    int GetColSpan(int index, int row) const;
    // The largest number of heading rows among the columns, at least 1.
    int GetRowCount() const;

    // Appends, without copying, every shown descriptor of src followed by its shown sub-columns; sets their
    // SrcIndex to the (parent) descriptor's index in src and DstIndex to their index here.
    // Requires: this list does not own its items (OwnsItems false); src outlives it.
    void SetSumCaps(const CCapInfoList* src);

    // The list frees its descriptors (destructor, ClearItems, Delete, Assign).
    bool OwnsItems;
    // KindNone, KindDisplay or KindSummary.
    uint8_t ListKind = KindNone;
    // The run-time folder node that last asked for the list; not owned. Copied by Assign.
    CDbFolder* Node = nullptr;

private:
    void FreeItem(int index);
};
