// CCompSimpleCmp ("cmp"): the filter term. It tests the current row of its table against its constant,
// once per combination of the rows before it: the first step of a run answers 1 (pass) or -1, the step
// after a pass -1. The optimiser makes it from a retrieval whose table an earlier term already reads.
#pragma once
#include "query/terms/CompSimpleRtv.h"

class CCompSimpleCmp : public CCompSimpleRtv {
public:
    explicit CCompSimpleCmp(CSearchCond* owner);
    // A filter of the retrieval's comparison (table, column, operation, constants, value list).
    explicit CCompSimpleCmp(CCompSimpleRtv* rtv);

    bool Fetch() override;
    int FetchNB() override;
    const char* GetType() const override { return "cmp"; }
    bool SetEnumCol(const AnsiString& name, int length) override;
    int FetchEnumNB_a(TStringList* list) override;
    void AcceptEnum_a(TStringList*) override {}
    int GetPri_b(TStringList* bound) override;
};

// The filter step shared by the filters of one and of two tables: row count 0 evaluates pass(), later
// steps end the run.
int FilterStepNB(int& rowCount, bool pass);
