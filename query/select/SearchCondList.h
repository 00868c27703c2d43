// CSearchCondList: the OR-list of a query's condition (or the alternatives of a group term): AND-lists in
// compiled form, owned. Before the terms of each AND-list are ordered it optimises the OR-list as a
// whole: duplicate terms go, a table that one branch would scan in full is scanned once for all branches,
// and a term that several branches share runs once with those branches below it as alternatives. It also
// runs the distinct-value enumeration over its AND-lists.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

class CCompSimple;
class CCompSimpleList;
class CSearchCond;

// Two terms are equal (duplicates, common terms): the same kind among "rtv", "rtv2", "cmp", "cmp2"; joins
// with the same tables, columns and operation; others with the same table, column and operation and, but
// for ALL, the same constant and the same value list.
bool CompSimpleEqual(CCompSimple* a, CCompSimple* b);

class CSearchCondList : public TList {
public:
    CSearchCondList() = default;
    // Deletes every AND-list.
    ~CSearchCondList() override;

    // Deletes every AND-list and empties the list.
    void ClearObj();
    CSearchCond* Get(int index) const { return static_cast<CSearchCond*>(Items(index)); }

    // Duplicate terms, the full-scan merge, factoring and flattening, then each AND-list's own ordering.
    void Optimize();
    // Replaces the OR-list by one AND-list that scans a table once, with the former AND-lists as
    // alternatives, when some AND-list could read that table only by a full scan; true when it did.
    bool OptCheck1();
    // Factors terms that several AND-lists share and flattens group terms of a single alternative; bound
    // lists the tables already read outside (null at the top).
    void OptCheck2(TStringList* bound);

    // Offers the enumerated column to every term (group terms pass it to their alternatives).
    void MarkEnumCol(const AnsiString& column, int length);
    // Sets up the enumeration in every AND-list; true when each accepts it (an empty list does).
    bool SetEnumCol(const AnsiString& column, int length);
    // The next enumeration step, blocking: true with the enumeration term's row current, passing over
    // combinations an earlier AND-list yields; false at the end (and before SetEnumCol).
    bool FetchEnum();
    // The next enumeration step, non-blocking: the number of new values added to list, 0 none yet, -1 the
    // end (and before SetEnumCol).
    int FetchEnumNB(TStringList* list);

    // Writes every AND-list i (from 1) to the debug log under the label prefix followed by i.
    void Dump(const AnsiString& prefix);

    int EnumBranch = -1;  // the AND-list an enumeration steps; -1 until one is set up

private:
    // Moves the terms that every alternative of group holds (each keeping another term) out of the group
    // into list, where they run once before it: (P and X) or (P and Y) is P and (X or Y).
    static void HoistShared(CCompSimple* group, CCompSimpleList* list);
    // Makes AND-list index the running one of an enumeration (its term list restarted).
    void StartBranch(int index);
};
