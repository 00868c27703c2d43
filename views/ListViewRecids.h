// CListViewRecids: which records a result already shows, so that a row fetched twice (the same record
// found by two folders, or by a continued fetch) is taken once. The key of a row is its record-id cells
// ("__REC__ID__", one per table of the result), kept as numbers where they are the engine's id texts
// (CRecIdKeySet). It is the registry the listing worker asks for every fetched row.
#pragma once
#include <vector>

#include "folders/workers/ListPorts.h"
#include "rtl/StringList.h"
#include "views/RecIdKeySet.h"

class CCapInfoList;
class COxrValue;

// Switches the check off: every row is taken (settings key DEBUG/RecidsNoCheck).
extern bool LvRecidsNoCheck;

class CListViewRecids : public TStringList, public CRecidRegistry {
public:
    CListViewRecids();
    ~CListViewRecids() override;

    // Finds the record-id columns among the captions (positions in caption order).
    virtual void SetCaps(const CCapInfoList* Captions);
    // 0 when the row is taken, -1 when its key was taken before or the row is missing. A row without any
    // record id is taken without remembering it; an empty id beside others (the related record an outer
    // relation did not find) is part of the key, so that one record found by two folders is shown once.
    virtual int AddRec(const TStringList* Row);
    // The same for the listing worker, which hands its rows as they are.
    int AddRec(TStringList* Row) override { return AddRec(static_cast<const TStringList*>(Row)); }
    // The same for a row of values (CDbFolder::ListNextValuesNB), the id cells being their display texts.
    int AddRec(const std::vector<const COxrValue*>& Row);
    // Forgets the columns and every key.
    void Clear() override;

    // The number of keys taken.
    int KeyCount() const { return keys_.Count(); }

    std::vector<int> RecIdColumns;

private:
    // Adds the key of ids[0..RecIdColumns.size()-1], id(k) giving the k-th (all of them empty: the row is
    // taken without remembering it). As AddRec answers.
    template <class Id>
    int AddKey(Id id);

    CRecIdKeySet keys_;
    std::string idTexts_;  // AddRec's id texts of a row of values, kept from row to row for their room
};
