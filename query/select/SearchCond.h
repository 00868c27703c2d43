// CSearchCond: one AND-list of a query's condition in compiled form: the terms of its comparisons in a term
// list (CompSimpleList.h). Compiling maps every comparison to a term: a column against a constant to a
// retrieval, a column against a column to a join, two constants to a constant filter.
#pragma once
#include <memory>

#include "rtl/List.h"

class CCompSimpleList;
class CCondTreeNodeComp;
class CRecSelect;

class CSearchCond {
public:
    // An empty AND-list of query.
    explicit CSearchCond(CRecSelect* query);
    // Deletes the term list with its terms.
    ~CSearchCond();
    CSearchCond(const CSearchCond&) = delete;
    CSearchCond& operator=(const CSearchCond&) = delete;

    // Compiles the comparison leaves of one AND-list (CCondTreeNodeComp pointers; the tree keeps them and
    // may see them swapped into column-first form), best index candidates first.
    void SetCond(TList* leaves);
    // Fills the AND-list with a full-scan retrieval of every table of the query that has columns.
    void SetNullCond();
    // Add a retrieval with operation ALL on the leaf's left column, a retrieval of the leaf's column,
    // operation and constant, and a join of its two columns; each answers the new term's index.
    int AddRtvAll(CCondTreeNodeComp* leaf);
    int AddRtv(CCondTreeNodeComp* leaf);
    int AddRtvRef(CCondTreeNodeComp* leaf);

    // One non-blocking step of the term list; Reset restarts it.
    int FetchNB();
    void Reset();
    // True when every term passes for the current rows (tested from the last term to the first).
    bool Compare();

    CCompSimpleList* GetList() const { return list_.get(); }
    CRecSelect* GetRecSelect() const { return query_; }

private:
    CRecSelect* query_;
    std::unique_ptr<CCompSimpleList> list_;
};
