// CRecSelect: one query over the named tables of a CRecFileList, given as a column text (the columns of a
// result row), a table text (tables taking part even when no column of theirs is named) and a condition
// text. Preparing it opens the tables, binds the column references, compiles the condition into an OR-list
// of AND-lists of terms (every AND-list completed to read every table) and orders them; fetching hands out
// result rows of display texts, each combination of records once. The same object updates and deletes the
// records a condition selects, enumerates the distinct values of a column, computes the columns of the
// extension table "__拡張項目__" with its own interpreter of the formula language, and answers the
// interpreter's column names and its lookup and cell-style functions.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// Query statistics (only growing, unlocked): 0 calls of the search function with enough arguments, 1 their
// milliseconds.
constexpr int st_RecSelect_ar_n = 10;
extern int st_RecSelect_ar[st_RecSelect_ar_n];

class CRecSelect {
public:
    // A query over the named tables of owner (which may be null: no table can then be opened by name).
    // Creates the interpreter with the query's column-value and function hooks bound to it.
    explicit CRecSelect(CRecFileList* owner);
    // Deletes the compiled condition, the table informations (closing their tables), the column references,
    // the formulas, the interpreter and the nested query.
    ~CRecSelect();
    CRecSelect(const CRecSelect&) = delete;
    CRecSelect& operator=(const CRecSelect&) = delete;

    // ==== Preparation.
    // Prepares the query for fetching (an empty condition reads every record of every table); true when the
    // OR-list is not empty. The compiled lists are written to the debug log before and after ordering.
    bool Set(const AnsiString& columns, const AnsiString& tables, const AnsiString& condition);
    // The preparation proper: the number of AND-lists, or -1 after reporting why (while report errors is
    // on) and resetting.
    int SetSub(const AnsiString& columns, const AnsiString& tables, const AnsiString& condition);
    // Prepares the distinct-value enumeration of column (the first column reference) cut to length bytes
    // when length is 1 or more; false when some AND-list cannot enumerate it.
    bool SetEnum(const AnsiString& column, int length, const AnsiString& tables, const AnsiString& condition);
    // Empties the compiled condition, the column references, the formulas and the column-name cache; the
    // tables stay open.
    void Clear();

    // ==== Fetching.
    // The next result row appended to row, blocking; false at the end.
    bool Fetch(TStringList* row);
    // 1 a row was appended to row, 0 none yet (call again), -1 the end.
    int FetchNB(TStringList* row);
    // The same, the row's display texts packed into one new row (TStringList::NewPackedRow) that the
    // caller owns: row is set only when 1 is answered.
    int FetchPackedNB(TStringList*& row);
    // The same, row set to the values of the result columns of the current records (null for a column no
    // table fills) in place of their texts: no text is made. They stay valid until the next fetch.
    int FetchValuesNB(std::vector<const COxrValue*>& row);
    // Pauses the reader threads of every opened table.
    void FetchPause();
    void SetFlagMultiFile(bool on);
    void SetFlagNoThread(bool on);
    // A query of one table reads its records on a reader thread beside the caller's
    // (COxRecord::SetFlagReadBeside); a query of several tables is read as it is. Before the first fetch.
    void SetFlagReadBeside(bool on);
    // The fetch filter's verdict on the current records for the access kind (1 read, 2 update, 4 delete);
    // without a filter, true exactly when no table of the query is protected by an access-rights table.
    bool CheckFetchAcc(int kind);
    // True when a fetch filter looks at the rows the query delivers (CheckFetchAcc asks it).
    bool HasFetchFilter() const;

    // ==== Changes by condition.
    // What an update met: the records it changed (or tried to), and those the fetch filter kept from it.
    struct TUpdateCount {
        int Changed = 0;
        int Refused = 0;
    };
    // Called with the table's current record before each change; false leaves the record as it is, and
    // the update fails.
    using TBeforeUpdate = std::function<bool(const CTableInfo&)>;
    // Sets the columns to values in the records of table matching condition; true when at least one record
    // was changed and no change failed. before, when given, sees each record first; count, when given,
    // receives what the update met.
    bool Update(const AnsiString& columns, const AnsiString& table, TStringList* values, const AnsiString& condition,
                const TBeforeUpdate& before = {}, TUpdateCount* count = nullptr);
    // The same over the condition prepared before (by Update or Set, its constants possibly bound anew
    // through the terms): what a caller changing record after record by one key does without preparing the
    // same condition again for each. False when nothing is prepared.
    // positions, when given, picks each column's value out of a wider row: the column at i takes
    // (*values)[positions[i]], an empty text where that cell is not in the row (a caller keeping a row of all
    // its cells writes its columns without copying them into a list first).
    bool UpdatePrepared(const AnsiString& table, TStringList* values, const TBeforeUpdate& before = {},
                        TUpdateCount* count = nullptr, const std::vector<int>* positions = nullptr);
    // Deletes the records of table matching condition; the number deleted, -1 when the query cannot be
    // prepared or the records cannot be deleted.
    int Delete(const AnsiString& table, const AnsiString& condition);

    // ==== Enumeration.
    // The next distinct value (display text of the first column), blocking; false at the end.
    bool FetchEnum(AnsiString& value);
    // The next distinct values added to list: their number, 0 none yet (call again), -1 the end.
    int FetchEnumNB(TStringList* list);
    // Lets every term add the values of column it can enumerate to list.
    void GetEnum(const AnsiString& column, TStringList* list);

    // ==== Names and current values.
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

    // ==== Computed columns of the extension table.
    // Registers (or replaces) the computed column name of value type with its formula. Nothing happens for
    // an empty name or when the query has no extension table.
    void FcSetExpression(const AnsiString& name, OxrValueType type, const AnsiString& formula);
    // Evaluates every computed column for the current records (compiling each formula on first use); the
    // number of formulas evaluated, 0 without an extension table.
    int FcSetAvData();

    // ==== The interpreter's hooks and the query functions (RecSelectFuncs.cpp).
    // The display text of a column of the current records ("table.column", or a column of the first table);
    // empty when it cannot be resolved.
    AnsiString GetColmValue(const AnsiString& name);
    // The query's own functions of the formula language; any other name answers itself.
    AnsiString QvFuncExec(const AnsiString& name, TStringList* args);
    // The lookups: first matching row, sum, count, many rows, the lookup by comparison.
    AnsiString QvFuncSelect(TStringList* args);
    AnsiString QvFuncSelectSum(TStringList* args);
    AnsiString QvFuncSelectNum(TStringList* args);
    AnsiString QvFuncSelectMul(TStringList* args);
    AnsiString QvFuncSelectA(TStringList* args);
    // The row with the least (op "<") or greatest (">") first column, and the least or greatest value of a
    // column.
    AnsiString QvFuncSelectCom_a(TStringList* args, const char* op);
    AnsiString QvFuncSelectCom(TStringList* args, const char* op);
    // Runs the nested query and appends the first matching row's cells to row; false when none.
    bool GetOneRec(const AnsiString& condition, const AnsiString& columns, TStringList* row);
    // Cell style escapes: ESC "!" code value "!". A colour escape (code "C1" font, "C2" background) of a
    // colour name or of hexadecimal red-green-blue digits; a style escape "C3" of bold 1, italic 2,
    // underline 4, strike-out 8. Empty for no or an unreadable argument.
    static AnsiString QvFuncColorCom(TStringList* args, const char* code);
    static AnsiString QvFuncFontColor(TStringList* args);
    static AnsiString QvFuncBgColor(TStringList* args);
    static AnsiString QvFuncFontStyle(TStringList* args);
    static AnsiString FontStyle(int style);

    // ==== Statistics.
    // The lookup-cache settings and statistics as lines of text.
    static AnsiString GetStatistics();
    // name followed by " [i:value]" for each value (digits grouped by ","), and CR LF.
    static AnsiString GetArrayStr(const char* name, const int* values, int count);

    TQvStrMacro* GetQvStrMacro() const { return macro_.get(); }
    CSearchCondList* GetSearchList() const { return orList_.get(); }
    CTableInfoList* GetTableInfoList() const { return tables_.get(); }
    CColmInfoList* GetColmInfoList() const { return columns_.get(); }
    CRecFileList* GetOwner() const { return owner_; }
    // When off, preparation failures are not reported to the user.
    void SetReportErrors(bool on) { reportErrors_ = on; }
    bool GetReportErrors() const { return reportErrors_; }

private:
    // Column references of text (names not followed by "("), each distinct table and column once; cached:
    // text is a column list, whose names are lexed once (ListNames).
    void SetColmInfoList(const AnsiString& text, bool cached = false);
    // A column or table list as a query prepared again and again (a look-up per imported row) meets it each
    // time: its names (not followed by "("), their distinct (table, column) parts, and the distinct
    // non-empty table parts, made on the list's first use.
    struct ListedNames {
        std::vector<AnsiString> names;
        std::vector<std::pair<AnsiString, AnsiString>> references;
        std::vector<AnsiString> tables;
    };
    const ListedNames& ListNames(const AnsiString& text);
    // The tables named in the three texts: kept when already open, new ones added, others deleted; the
    // pseudo tables last.
    void SetTableInfoList(const AnsiString& columns, const AnsiString& tables, const AnsiString& condition);
    // Opens the real tables, fills the pseudo tables' columns, counts the protected tables; false after
    // reporting a missing table.
    bool OpenTables();
    // Binds every column reference; false after reporting the first that binds to no table.
    bool BindColumns();
    // SetSub, then for an empty condition over tables one AND-list scanning every table; false on failure.
    bool PrepareLists(const AnsiString& columns, const AnsiString& tables, const AnsiString& condition);
    // Appends a full scan of every table that no retrieval or join of the AND-list reaches.
    void CheckCondTable(CSearchCond* cond);
    // The literal hook of the parser: expands "$(...)" in a quoted literal.
    void PreString(AnsiString& text);
    // Reports a preparation failure (while report errors is on), resets and answers -1.
    int Fail(const char* format, const AnsiString& text);
    // Appends the display texts of the result columns of the current records to row.
    void MakeResult(TStringList* row);
    // The number of result columns of a row.
    int ResultColumnCount() const;
    // Hands take the result columns' values of the current records, null for a column no table fills.
    template <class Take>
    void ForEachResultValue(Take take);
    // The current records' result as one packed row.
    TStringList* MakePackedResult();
    // MakePackedResult's texts one after the other and the end of each, kept from row to row for their room.
    std::string packedText_;
    std::vector<uint32_t> packedEnds_;
    // One step of the fetch: 1 the current records are the next result, 0 none yet, -1 the end.
    int NextMatchNB();
    // True when an AND-list before branch yields the current records too.
    bool DeliveredEarlier(int branch);
    // Runs every remaining AND-list to its end, calling visit for each combination that no earlier AND-list
    // yields and that the fetch filter admits for kind; refused, when given, counts those it does not admit.
    template <class Visit>
    void ForEachMatch(int kind, Visit visit, int* refused = nullptr);
    // Writes the given values over the current record of table info (none: nothing to write); false when the
    // record-id text is unreadable or the table refuses the change.
    // positions as UpdatePrepared takes them.
    bool FileUpdate(CTableInfo* info, TStringList* values, const std::vector<int>* positions);
    // The extension table's information, or null (its position is looked up once per preparation).
    CTableInfo* ExtTable();
    // Prepares the nested query of the lookup functions; null when it cannot be prepared.
    CRecSelect* PrepareNested(const AnsiString& columns, const AnsiString& condition);

    // FileUpdate's new values, kept from one record to the next: a run of updates fills them in place.
    COxrValueList updateValues_;
    std::vector<const AnsiString*> updateTexts_;  // FileUpdate: per value, the text the row writes, or null
    CRecFileList* owner_;
    std::unique_ptr<CSearchCondList> orList_;
    int branch_ = 0;
    std::unique_ptr<TSmCmdInfoListList> compiled_;  // parallel to formulas_
    std::unique_ptr<TNamePtrIntList> nameCache_;    // column name as asked -> table info and column index
    std::unique_ptr<TStringList> formulas_;         // one formula per computed column; tag: the column index
    std::unique_ptr<TQvStrMacro> macro_;
    std::unique_ptr<CRecSelect> nested_;
    int extIndex_ = -1;
    std::unique_ptr<CTableInfoList> tables_;
    std::unique_ptr<CColmInfoList> columns_;
    bool reportErrors_ = true;
    std::map<std::string, ListedNames> listNames_;  // ListNames' texts and their names
};
