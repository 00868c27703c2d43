// CCompSimpleRtv ("rtv"): the retrieval term. It steps through the rows of one table whose column stands in
// its operation with a constant, through the table's index conditions (with the conditions of the filters
// the optimiser attached to it folded in), making each row current in the table information. A value list
// (column = __list(...)) runs one retrieval per value. Short results are remembered in the table's lookup
// cache under a key of table, column, operation, constant and attached filters, so that a join repeating a
// lookup reads the table once per distinct key. The same term enumerates the distinct values of a column.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "query/terms/CompSimple.h"
#include "recfile/values/OxrValue.h"
#include "rtl/List.h"

class TCashDataItemList;

class CCompSimpleRtv : public CCompSimple {
public:
    explicit CCompSimpleRtv(CSearchCond* owner);
    ~CCompSimpleRtv() override;

    // Row count 0, conditions not set, pending cache entry and hits freed, value list at its first value.
    void Reset() override;
    bool Fetch() override;
    int FetchNB() override;
    // The current row's column against the constant, as the table's index conditions decide it (so a row
    // passes the same whether its column drove the search or only filtered it). With a value list: the
    // row's display text is one of the values (exact).
    bool CompareOne() override;
    bool Compare() override { return CompareOne(); }
    const char* GetType() const override { return "rtv"; }
    void GetEnum(const AnsiString& name, TStringList* list) override;
    bool SetEnumCol(const AnsiString& name, int length) override;
    bool FetchEnum() override;
    int FetchEnumNB(TStringList* list) override;
    int FetchEnumNB_a(TStringList* list) override;
    void AcceptEnum_a(TStringList* list) override;
    void SetEnumRows(bool wanted) override { enumRows_ = wanted; }
    int GetPri(bool bound) override;
    int GetPri_b(TStringList* bound) override;
    void Dump(const AnsiString& prefix) override;
    void CheckBaseTableName() override {}

    // Steps over the extension pseudo table: on the first call of a run, 1 when the computed columns could be
    // evaluated and this term passes; every other call -1.
    virtual int FetchNB_fre();
    // As FetchNB_fre, adding the enumeration column's value (cut to the enumeration length) to list: 1 for a
    // new text, 0 for one the list holds.
    virtual int FetchEnumNB_fre(TStringList* list);
    // Steps over the summary pseudo table: 1 on the first call of a run, then -1.
    virtual int FetchNB_sum();
    // -1.
    virtual int FetchEnumNB_sum(TStringList* list);

    // Reads the constant text as comma text into the value list (sorted by bytes), and starts at its first
    // value. For an EQL comparison with a __list(...) operand.
    void SetValueList();
    // Sets the table's index conditions for this run: own comparison and those of the attached filters.
    // Pseudo tables: true without conditions; false without a table.
    bool SetAtRecCond();
    // The cache steps (list: the enumeration list, null outside enumeration). SearchCash: 1 when the run is
    // served from the cache, else -1. UseCash: delivers the next remembered row (1) or ends the run (-1).
    // SetCash: remembers the table's answer result in the pending entry; returns result.
    int SearchCash(TStringList* list);
    int UseCash(TStringList* list);
    int SetCash(int result, TStringList* list);
    // Rows delivered in this run; -1 once the run is exhausted.
    int GetCount() const { return rowCount_; }

    // Fields the compiler, the optimiser and the cache read and set.
    const AnsiString& GetColName() const { return colName_; }
    void SetColName(const AnsiString& name);
    int GetCode() const { return code_; }
    void SetCode(int code) { code_ = code; }
    const AnsiString& GetConstText() const { return constText_; }
    void SetConstText(const AnsiString& text) { constText_ = text; }
    void SetConstText(AnsiString&& text) { constText_ = std::move(text); }
    TStringList* GetValueList() const { return valueList_.get(); }
    const AnsiString& GetEnumCol() const { return enumCol_; }
    // Later filters of the same table whose conditions this retrieval adds to its own (not owned).
    TList& Attached() { return attached_; }
    // Each run of this lone equality reads its value's records straight through the table's index
    // (COxRecord::BeginKeyLookUp) where the table serves that, without setting the table's conditions: a
    // run of look-ups by key, the constant set anew for each.
    void SetDirectKey(bool on) { directKey_ = on; }
    // The table information of the term's table, looked up on first use.
    CTableInfo* Info();
    // The cache key of this run (list: in enumeration).
    AnsiString MakeCashKey(TStringList* list);

protected:
    // Copies the comparison of other (table, information, column, operation, constants, value list, row
    // count, value position) into this term: a filter made from a retrieval.
    void CopyFrom(const CCompSimpleRtv& other);
    // The retrieval step, with enumeration when list is given.
    int Step(TStringList* list);
    // Sets the conditions of a blocking run and of the enumeration without the cache (SetAtRecCond here);
    // false without a table.
    virtual bool SetPlainCond();
    // The blocking read of the next row into the table information: true with a row, false at the end.
    bool ReadRow();
    // Finds the column in the table information; false when it is missing.
    bool BindColumn();
    // The column type of the term's column (the table's definition, or the pseudo table's value).
    int ColumnType() const;
    // value against the bound (of the column's type, type) under the operation, as the index conditions
    // decide it.
    bool CheckValue(const COxrValue* value, int code, const COxrValue& bound, int type) const;
    // The comparison code of the term's own index condition (ALL when its comparison cannot be indexed).
    virtual int IndexCode() { return code_; }
    // False for a row the table yielded that the term must still refuse: under a value list, a row that an
    // earlier value of the list already yielded.
    virtual bool AcceptRow();
    // The value list's values read by the column's type (made on first use).
    const std::vector<COxrValue>& TypedValues();
    // The constant typed to the column, converted again when the constant text changed.
    const COxrValue& TypedConst();
    // Frees the pending cache entry and the hits.
    void FreeCash();
    // True when CashMethod_CD lets this term fill the cache.
    bool CashAdmits() const;
    // The enumeration column's name without its table part.
    AnsiString EnumColumnName() const;

    int rowCount_ = 0;
    AnsiString enumCol_;
    int enumLen_ = -1;
    bool condSet_ = false;
    bool started_ = false;   // the first step of this run was taken
    bool enumRows_ = true;   // enumeration steps bring their rows (SetEnumRows)
    bool cacheRun_ = false;  // this run is served from the cache
    bool directKey_ = false;  // SetDirectKey
    bool directRun_ = false;  // this run reads through the table's look-up by key
    TCashDataItemList* cashPending_ = nullptr;
    TCashDataItemList* cashHits_ = nullptr;
    AnsiString cashKey_;
    CTableInfo* info_ = nullptr;
    AnsiString colName_;
    int colIndex_ = -1;
    int code_ = 0;
    AnsiString constText_;
    COxrValue typed_;
    AnsiString typedText_;
    bool typedReady_ = false;
    TList attached_;
    std::unique_ptr<TStringList> valueList_;
    int valueIndex_ = 0;
    std::vector<COxrValue> typedValues_;
    bool typedValuesReady_ = false;
};
