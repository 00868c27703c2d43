// COxrColInfoList: the column definitions of a table in column order (position 0 is __REC__ID__). Owns
// its items. Read and written as consecutive records of index 1 from key 100 (101 when the table has an
// access-table id), and passed as comma text to editors and the remote record server.
#pragma once
#include "recfile/table/OxrColInfo.h"
#include "rtl/List.h"

class COxrColInfoList : public TList {
public:
    COxrColInfoList() = default;
    // Deletes every definition.
    ~COxrColInfoList() override;

    // Definition i; null when out of range.
    COxrColInfo* Get(int i) const { return i >= 0 && i < Count() ? static_cast<COxrColInfo*>(Items(i)) : nullptr; }
    // The definition of exactly this name (case-sensitive); null when absent.
    COxrColInfo* Get(const AnsiString& name) const;
    // Position of the definition of name; -1 when absent.
    int GetIndex(const AnsiString& name) const;
    // Appends an empty definition and returns it (the list owns it).
    COxrColInfo* CreateItem();
    // Deletes every definition, last first, and empties the list.
    void ClearObj();
    void Clear() override { ClearObj(); }
    void Delete(int index) override;

    // Replaces the list by the definitions of the file: the first at key 100, 101 or 102, then
    // consecutive keys until one is missing. False when there is none, or when a definition cannot be read
    // or is damaged: a list that ends early would lose the columns after the gap.
    bool Read(COrvex& file);
    // Writes the list from key 100 + shift (shift 1 deletes key 100 first; used when the table has an
    // access-table id) and deletes the three keys after the last column. Every definition is checked
    // before anything is written, so a definition too long for the file changes nothing. False when a
    // definition is too long or a write fails.
    bool Write(COrvex& file, int shift);

    // The comma text of the comma texts of all definitions.
    AnsiString GetCommaText() const;
    // Clears the list and makes one definition per item.
    void SetCommaText(const AnsiString& text);
};
