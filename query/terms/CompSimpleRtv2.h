// CCompSimpleRtv2 ("rtv2"): the join retrieval. It steps through the rows of its (first) table whose column
// stands in the operation with the current value of a column of a second table, which an earlier term of
// the list has made current: that term's answers reach it through InformFetch and bind or unbind the second
// column. SwapLR turns the join round. With a stand-in text set (the folder's relation substitution), a
// lookup that finds no row of the first table yields one row holding that text in every column.
#pragma once
#include "query/terms/CompSimpleRtv.h"

class CCompSimpleRtv2 : public CCompSimpleRtv {
public:
    explicit CCompSimpleRtv2(CSearchCond* owner);

    void Reset() override;
    int FetchNB() override;
    // The first table's current value against the second table's current value (read as the first
    // column's type), as the index conditions decide it; fails while either has no current row. A LIKE
    // or UNLIKE keeps its text and pattern sides however the join is turned, and an empty number is
    // ordered against nothing and differs from nothing on either side.
    bool CompareOne() override;
    const char* GetType() const override { return "rtv2"; }
    bool SetEnumCol(const AnsiString& name, int length) override;
    int FetchEnumNB_a(TStringList* list) override;
    void SwapLR() override;
    int GetPri(bool bound) override;
    int GetPri_b(TStringList* bound) override;
    void Dump(const AnsiString& prefix) override;
    void InformFetch(CCompSimple* who, int result) override;

    const AnsiString& GetTableName2() const { return table2_; }
    void SetTableName2(const AnsiString& name) { table2_ = name; }
    const AnsiString& GetColName2() const { return colName2_; }
    void SetColName2(const AnsiString& name);
    // The second column is bound to the second table's current row.
    bool IsBound() const { return bound_; }
    // The relation substitution: mode 1 turns it on; text stands for the related values.
    void SetDefault(int mode, const AnsiString& text);
    int GetDefaultMode() const { return defaultMode_; }
    const AnsiString& GetDefaultText() const { return defaultText_; }

protected:
    // Copies the join of other into this term (a join filter made from a join retrieval).
    void CopyFrom2(const CCompSimpleRtv2& other);
    // The second table's current value of the second column; null when it has none.
    const COxrValue* SecondValue();
    // Only the join's own comparison, its constant read from the second table's current row (ALL when it
    // has none): the blocking fetch and the enumeration without the cache take no InformFetch.
    bool SetPlainCond() override;
    // The first table's row of stand-ins, made current; true when it was made.
    bool MakeDefaultRow();
    // A LIKE or UNLIKE turned round takes its pattern from the table it retrieves: no index can serve it,
    // so the retrieval reads under ALL and refuses the rows that do not match. An empty number differs from
    // no number, whichever table holds it: NOT_EQL against one retrieves nothing.
    int IndexCode() override;
    bool AcceptRow() override;

    AnsiString table2_;
    CTableInfo* info2_ = nullptr;
    AnsiString colName2_;
    int colIndex2_ = -1;
    bool bound_ = false;
    int defaultMode_ = 0;
    AnsiString defaultText_;
    // The first table's column is the pattern of a LIKE or UNLIKE (the join was turned round), not the text.
    bool patternFirst_ = false;
};
