// CCompSimple: the compiled terms of a query's condition, and the group term. A term is a small generator
// over the rows of one table: asked again and again, a retrieval makes the next matching row of its table
// current and a filter says once whether the current rows pass. The term list of an AND-list runs them as
// a nested loop (CompSimpleList.h), so earlier retrievals feed the constants of later joins.
//
// The kinds, by GetType: "base" (this class: a group term holding alternative AND-lists, one of which must
// pass), "rtv" (CompSimpleRtv.h), "cmp" (CompSimpleCmp.h), "rtv2" (CompSimpleRtv2.h), "cmp2"
// (CompSimpleCmp2.h) and the constant filter "cmp3" (CompSimpleCmp3.h). Steps answer as every
// non-blocking step of the system: 1 a row (or a pass), 0 nothing yet (call again), -1 the end.
#pragma once
#include <memory>

#include "query/terms/PseudoTables.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CRecSelect;
class CSearchCond;
class CSearchCondList;
class CTableInfo;

// Statistics of the terms (only growing, unlocked): 0 cache entries abandoned as too long, 1 rows collected
// into cache entries, 2 rows served from the cache, 3 milliseconds in retrieval steps, 4 in extended-column
// steps, 5 in summary steps.
constexpr int st_CompSimple_ar_n = 10;
extern int st_CompSimple_ar[st_CompSimple_ar_n];

class CCompSimple {
public:
    // An empty term of the AND-list owner (which gives the query).
    explicit CCompSimple(CSearchCond* owner);
    // Frees the alternatives with their terms.
    virtual ~CCompSimple();
    CCompSimple(const CCompSimple&) = delete;
    CCompSimple& operator=(const CCompSimple&) = delete;

    // Starts a run. A group term selects its first alternative and resets it.
    virtual void Reset();
    // Blocking step: true for a row or a pass, false at the end. A group term: false.
    virtual bool Fetch();
    // Non-blocking step. A group term steps its running alternative; at its end the next alternative is
    // reset (answer 0); with none left -1. A combination that an earlier alternative also yields is
    // passed over, so each combination comes once.
    virtual int FetchNB();
    // Tests this term alone against the current rows. A group term: false.
    virtual bool CompareOne();
    // A group term: one alternative passes; the others: CompareOne.
    virtual bool Compare();
    virtual const char* GetType() const { return "base"; }
    virtual bool TypeIs(const char* type) const;
    // An estimate of the rows a retrieval yields; no kind gives one (false).
    virtual bool ForeseeRecNum(unsigned& count);
    // Adds the distinct values of column name (table.column) that this term can enumerate to list
    // (blocking). A group term: nothing.
    virtual void GetEnum(const AnsiString& name, TStringList* list);
    // Offers the enumeration column (table.column) with its length; true when this term takes it. A group
    // term forwards it to its alternatives (true when every alternative takes it).
    virtual bool SetEnumCol(const AnsiString& name, int length);
    // Blocking enumeration step. A group term: as Fetch.
    virtual bool FetchEnum();
    // Non-blocking enumeration step without the cache. A group term: -1.
    virtual int FetchEnumNB(TStringList* list);
    // Non-blocking enumeration step with the cache, collecting values into list. A group term steps its
    // running alternative the same way.
    virtual int FetchEnumNB_a(TStringList* list);
    // Whether an enumeration step must also bring the row of each value (the default); a term whose
    // rows nobody reads turns it off before its first step. A group term: nothing (its rows come).
    virtual void SetEnumRows(bool) {}
    // The values in list have been taken: the table and its cache drop them. A group term: nothing.
    virtual void AcceptEnum_a(TStringList* list);
    // Exchanges the two tables of a join term; others: nothing.
    virtual void SwapLR();
    // Retrieval priority, higher is better (bound: a join's other table is already current). A group: 0.
    virtual int GetPri(bool bound);
    // Ordering score given the tables already bound (null: none known).
    virtual int GetPri_b(TStringList* bound);
    // A group term settles its table name: the common table of its nested terms, empty when they differ.
    virtual void CheckBaseTableName();
    // Debug lines through PrintLog.
    virtual void Dump(const AnsiString& prefix);
    // An earlier term of the same list answered result; join terms bind or unbind on it. A group term
    // passes it on to every term of every alternative.
    virtual void InformFetch(CCompSimple* who, int result);

    const AnsiString& GetTableName() const { return table_; }
    void SetTableName(const AnsiString& name) { table_ = name; }
    CSearchCond* GetOwner() const { return owner_; }
    void SetOwner(CSearchCond* owner) { owner_ = owner; }
    // The alternatives of a group term (created on first use; owned).
    CSearchCondList* GetAlternatives();
    int AlternativeCount() const;
    // The owner's query, or null.
    CRecSelect* Query() const;
    // The query's table information of that name, or null.
    CTableInfo* FindTableInfo(const AnsiString& name) const;

protected:
    // Steps the running alternative with enumList (null: FetchNB) until it yields a combination no earlier
    // alternative yields, or a 0, or the alternatives end.
    int StepAlternatives(TStringList* enumList);

    int alt_ = -1;  // the running alternative, -1 none
    AnsiString table_;
    CSearchCond* owner_;
    std::unique_ptr<CSearchCondList> alternatives_;
};
