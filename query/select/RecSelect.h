// CRecSelect: one query over named tables. It holds one CTableInfo per table it names (with the current
// record of each), the column references bound to them, its condition compiled into an OR-list of AND-lists
// of terms, and its own interpreter of the formula language, which computes the columns of the extension
// table "__拡張項目__" for the current records and reads the query's columns through the column-value hook.
#pragma once
#include <memory>

#include "query/containers/NameLists.h"
#include "query/select/ColmInfo.h"
#include "query/select/SearchCondList.h"
#include "query/select/TableInfo.h"
#include "recfile/values/OxrValue.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CRecFileList;
class TQvStrMacro;
class TSmCmdInfoListList;

class CRecSelect {
public:
    // A query over the named tables of owner (which may be null: no tables can then be opened by name and
    // no fetch filter applies). Creates the interpreter with the query's hooks bound to it.
    explicit CRecSelect(CRecFileList* owner);
    // Deletes the compiled condition, the table informations (closing their tables), the column references,
    // the formulas and the interpreter.
    ~CRecSelect();
    CRecSelect(const CRecSelect&) = delete;
    CRecSelect& operator=(const CRecSelect&) = delete;

    // The table part of a column reference: the text before the first "." when that point is not the first
    // character, else empty. The column part: the text after the first ".", or the whole text.
    static AnsiString TableName(const AnsiString& reference);
    static AnsiString ColumnName(const AnsiString& reference);

    // Qualifies reference in place to "table.column" with the table that holds the column (the named table
    // when it has it, else the first table that does); false, reference unchanged, when none has it.
    bool CheckName(AnsiString& reference);
    // The display text of column of table's current record; false when the table, the column or the value
    // is missing.
    bool GetTableValue(const AnsiString& table, const AnsiString& column, AnsiString& value);
    // The fetch filter's verdict on the current records for the access kind (1 read, 2 update, 4 delete);
    // without a filter, true exactly when no table of the query is protected by an access-rights table.
    bool CheckFetchAcc(int kind);

    // Registers (or replaces) the computed column name of the extension table, of value type, with its
    // formula. Nothing happens for an empty name or when the query has no extension table.
    void FcSetExpression(const AnsiString& name, OxrValueType type, const AnsiString& formula);
    // Evaluates every computed column for the current records (compiling each formula on first use); the
    // number of formulas evaluated, 0 without an extension table.
    int FcSetAvData();

    // The column-value hook: the display text of a column of the current records ("table.column", or a
    // column of the first table); empty when it cannot be resolved.
    AnsiString GetColmValue(const AnsiString& name);

    TQvStrMacro* GetQvStrMacro() const { return macro_.get(); }
    CSearchCondList* GetSearchList() const { return orList_.get(); }
    CTableInfoList* GetTableInfoList() const { return tables_.get(); }
    CColmInfoList* GetColmInfoList() const { return columns_.get(); }
    CRecFileList* GetOwner() const { return owner_; }

private:
    // The extension table's information, or null (its position is looked up once per preparation).
    CTableInfo* ExtTable();

    CRecFileList* owner_;
    std::unique_ptr<CSearchCondList> orList_;
    int branch_ = 0;
    std::unique_ptr<CTableInfoList> tables_;
    std::unique_ptr<CColmInfoList> columns_;
    std::unique_ptr<TStringList> formulas_;  // one formula per computed column; object: the column index
    int extIndex_ = -1;
    std::unique_ptr<TSmCmdInfoListList> compiled_;  // parallel to formulas_
    std::unique_ptr<TNamePtrIntList> nameCache_;    // column name as asked -> table info and column index
    std::unique_ptr<TQvStrMacro> macro_;
    bool reportErrors_ = true;
};
