// CStringsList: rows of cell texts as search results, summaries and record lists hand them from one layer
// to the next. Each row is a TStringList of cell texts owned by the list; rows need not be equally long.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

class CStringsList : public TList {
public:
    CStringsList() = default;
    // Frees every row (ClearItems).
    ~CStringsList() override;

    // The row at index; throws EListError outside 0..Count()-1. A slot may hold null.
    virtual TStringList* Get(int index) const;
    // Cell col of row row. Throws EListError when the row or the cell does not exist (a null row has none).
    virtual AnsiString Get(int row, int col) const;
    // Frees every non-null row, first to last, then empties the list. Clear (the base list's) frees nothing:
    // callers use it after handing the rows to another owner.
    virtual void ClearItems();
    // Index of the last row whose cell col equals key's cell col byte for byte; -1 when none, and at once
    // when col is negative or key has no cell col. Null rows and rows without cell col never match.
    virtual int IndexOf(const TStringList* key, int col) const;
    // Index of that very row object, -1 when it is not in the list.
    virtual int IndexOf(const TStringList* row) const;
    virtual int GetCount() const;
    // Sets the number of rows like the base list: new slots are null; rows cut off are not freed, so the
    // caller must own them already.
    virtual void SetCount(int n);
};
