// CSumMacro: the context in which the formulas of a summary run (formula columns, formula totals of
// subtotal rows). It is a folder binding (CRuleMacro) whose interpreter asks the summary first: a bare
// name that is a summary column's heading answers the current summary row's value of that column, and
// the summary functions (ranks, running totals, shares, group statistics) answer before the folder's.
// Everything else falls through to the folder binding: the row's first source record, the folder's
// script functions and variables.
//
// The context caches name resolutions per computed column and the results of row-scanning functions per
// group, so that a function scanning a whole group runs once per group. A context belongs to the thread
// that made it.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/binding/RuleMacro.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CSummaryMod;

class CSumMacro : public CRuleMacro {
public:
    // A context for sm's rule folder; the interpreter's column and function hooks become this context's.
    explicit CSumMacro(CSummaryMod* sm);
    // Empties RecList without freeing the records it holds.
    ~CSumMacro() override;

    // The interpreter's hooks: the summary's column value, and the summary functions before the
    // folder's.
    AnsiString GetColmValue(const AnsiString& name);
    AnsiString QvFuncExec(const AnsiString& name, TStringList* args);
    // The name of the column being computed, for the interpreter.
    void SetColName(const AnsiString& name);
    // The captions names resolve against; empties the resolution cache.
    void SetSmCaps(CCapInfoList* list);
    CCapInfoList* GetSmCaps() const { return SmCaps; }
    CCapInfo* SmCapsGet(int i) const;
    int SmCapsCount() const;
    // Makes record the binding's current record (null: none, the record-present flag cleared).
    void SetRecord(TStringList* record);
    // Evaluates one expression, or a script, with CallCount reset (a new evaluation).
    bool GetMacroExpr(const char* text, int& consumed, AnsiString& value);
    bool GetMacroExpr(const AnsiString* script, AnsiString& value);

    // The cached results of one row-scanning call: the per-row result texts, or null until attached.
    typedef std::unique_ptr<std::vector<AnsiString>> TResults;

    CSummaryMod* SumMod;                 // not owned
    CStringsList RecList;                // the binding's record list: the row's first source record; not owning
    CCapInfoList* SmCaps = nullptr;      // the captions names resolve against; not owned
    std::unordered_map<std::string, int> ColIdxCache;   // resolution key -> caption index (or -1)
    CStringsList* RowList = nullptr;     // the rows formulas run over, in shown order; not owned
    CCapInfo* CurCap = nullptr;          // the column being computed; not owned
    // The summary row being computed; not owned. CRuleMacro::CurRow is the row's source record.
    TStringList* CurRow = nullptr;
    int CallCount = 0;                   // caching function calls since the evaluation began
    std::unordered_map<std::string, TResults> FuncCache;  // call key -> per-row results
    bool RecPresent = false;             // the current record is a source record of the row
    int EvalKind = 3;                    // 3: names are headings first; 1: stored names only

private:
    TStringList emptyRecord_;  // the current record while no source record is present
};
