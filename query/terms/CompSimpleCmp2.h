// CCompSimpleCmp2 ("cmp2"): the join filter. It compares the current rows of its two tables, once per
// combination, like the filter of one table. The optimiser makes it from a join both of whose tables
// earlier terms already read.
#pragma once
#include "query/terms/CompSimpleRtv2.h"

class CCompSimpleCmp2 : public CCompSimpleRtv2 {
public:
    explicit CCompSimpleCmp2(CSearchCond* owner);
    // A filter of the join retrieval's comparison.
    explicit CCompSimpleCmp2(CCompSimpleRtv2* rtv2);

    bool Fetch() override;
    int FetchNB() override;
    const char* GetType() const override { return "cmp2"; }
    bool SetEnumCol(const AnsiString& name, int length) override;
    int FetchEnumNB_a(TStringList* list) override;
    void AcceptEnum_a(TStringList*) override {}
    int GetPri_b(TStringList* bound) override;
};
