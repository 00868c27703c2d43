// CCompSimpleList: the compiled terms of one AND-list, run as a nested loop with backtracking: the first
// term drives, each later term runs once per combination of the rows before it, and a call takes at most
// 100 term steps before it answers 0 so that the caller can return to the user interface. Optimize orders
// the terms before the first run: at each position the best index retrieval, joins turned so that they
// read from tables already current, retrievals of current tables made filters and folded into the
// retrieval of their table.
#pragma once
#include <memory>

#include "query/containers/ListTexts.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

class CCompSimple;
class CSearchCond;

class CCompSimpleList : public TList {
public:
    // Term steps one FetchNB call takes at most.
    static constexpr int StepBudget = 100;

    // An empty list of the AND-list owner.
    explicit CCompSimpleList(CSearchCond* owner);
    // Deletes every term.
    ~CCompSimpleList() override;

    // Appends term (the list owns it) and makes the list's owner its owner; -1 for a null term, else the
    // index.
    int Add(CCompSimple* term);
    CCompSimple* Get(int index) const { return static_cast<CCompSimple*>(Items(index)); }
    // Cursor 0 and Reset of the first term.
    void Reset();
    // 1 a combination passed every term, 0 nothing yet (call again), -1 no further combination.
    int FetchNB();
    // FetchNB with the terms stepped by FetchEnumNB_a on enumList (null: by FetchNB); the enumeration term's
    // values are collected into enumList, which is emptied before that term is stepped.
    int FetchNB_a(TStringList* enumList);

    // Offers the enumeration column (table.column) to the terms in order; the first that takes it becomes
    // the enumeration term and the later ones drop theirs. False for an empty name or when none takes it.
    bool SetEnumCol(const AnsiString& name, int length);
    // Blocking enumeration: true when every term passed (the enumeration term's row is current).
    bool FetchEnum();
    // Non-blocking enumeration: adds the new values of the next passing combination to result (with their
    // objects), answering how many were added (0: none new yet, call again), -1 at the end.
    int FetchEnumNB(TStringList* result);

    // Orders and rewrites the terms; bound lists the tables current before this list runs (appended to).
    void Optimize(TStringList* bound);
    // Makes owner the owner of every term, the terms of group alternatives included.
    void SetSearchCondHir(CSearchCond* owner);
    // Counts the retrievals on table: indexed (usable index), wild (LIKE or UNLIKE beginning with "%")
    // and joins naming it on either side. Returns the number of terms.
    int CountCond_A(const AnsiString& table, int& indexed, int& wild, int& joins);
    // Fills out with the tables at the other end of the joins touching table; returns their count.
    int GetRefTables(const AnsiString& table, TStringList* out);
    // Sort_c(bound, 0).
    void Sort_b(TStringList* bound);
    // Selection sort from position from by GetPri_b(bound) plus CountTableCol.
    void Sort_c(TStringList* bound, int from);
    // 1000 less 20 for each later term on the same table (or joining it); 0 without a table.
    int CountTableCol(int index);
    // The best retrieval from position from on, -1 when none.
    int FindCond(TStringList* bound, int from);
    // Turns retrievals of bound tables into filters (or drops full scans) and turns joins round.
    void ConvRtvToCmpHir(TStringList* bound, int from);
    // Brings the terms of table (and every filter) right behind position from; the number of positions
    // filled.
    int Sort_A(TStringList* bound, const AnsiString& table, int from);
    // Debug lines of every term through PrintLog.
    void Dump(const AnsiString& prefix);

    CSearchCond* GetOwner() const { return owner_; }
    int GetEnumTerm() const { return enumTerm_; }

    // Deletes the term at index, leaving the position empty (null); Pack removes the empty positions.
    void DropAt(int index);
    void Pack();
    // The position of the first term equal to term (CompSimpleEqual), -1 when none.
    int IndexOfEqual(CCompSimple* term) const;

private:
    // Tells every term after index the result of the term at index.
    void Inform(int index, int result);
    // The core of FetchNB and FetchNB_a; enumerate: step with FetchEnumNB_a on enumList.
    int Run(bool enumerate, TStringList* enumList, bool& passed);

    CSearchCond* owner_;
    int enumTerm_ = -1;
    int cursor_ = 0;
    std::unique_ptr<TStringList> enumList_;
    CListTexts resultTexts_;  // the texts of the list FetchEnumNB adds to
};
