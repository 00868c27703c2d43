// CRecFileList: the set of named tables one table folder works with. It maps table names to their record
// files (a registry that fills itself from the resolver the database handle installs), opens a table object
// for each operation and deletes it before returning, and carries out queries, distinct-value
// enumerations, multi-table inserts and updates and deletes by condition through CRecSelect. Only the
// current query and the current enumeration keep tables open between calls.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "recfile/values/OxrValue.h"
#include "query/containers/ListTexts.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"
#include "rtl/UnicodeString.h"

class COxRecord;
class CRecSelect;
class CTableInfoList;

// The table-to-file resolver: the file text of a table name, empty when it does not know the table.
using TTable2FileFunc = std::function<AnsiString(const AnsiString& table)>;
// The per-record fetch filter: true when the query's current records may be used for the access kind
// (1 read, 2 update, 4 delete).
using TOnFetchFunc = std::function<bool(CRecSelect* query, int kind)>;
// The preparation hook, called with the set at the end of every successful preparation of a query.
using TPostTableInfoFunc = std::function<int(class CRecFileList* files)>;
// The deletion progress callback of DeleteCB: the running count; a negative answer stops.
using TDeleteProgressFunc = std::function<int(int count)>;

// Milliseconds of the multi-row inserts (only growing, unlocked): 0 whole calls, 1 record inserts, 2 ends
// of the update batches, 3 the sum of 1 and 2.
constexpr int st_Insert_bb_n = 10;
extern int st_Insert_bb[st_Insert_bb_n];

class CRecFileList {
public:
    CRecFileList();
    // Frees the registry, the current query and the current enumeration.
    ~CRecFileList();
    CRecFileList(const CRecFileList&) = delete;
    CRecFileList& operator=(const CRecFileList&) = delete;

    // ==== Registry and files.
    // Registers table with its file text (one record-file name, or several separated by line breaks);
    // false when the table name is registered already.
    bool AddRecFile(const UnicodeString& file, const UnicodeString& table);
    bool AddRecFile(const AnsiString& file, const AnsiString& table);
    // Removes a registration (no file is touched); false when the name is not registered.
    bool DeleteTable(const AnsiString& table);
    // The file text of table: the first registered table's for an empty name; a name not registered is
    // asked of the resolver and registered when it answers. Empty when the table cannot be resolved.
    AnsiString Table2File(const AnsiString& table);
    // True when the table's main file exists (a remote one: when it opens); creates nothing.
    bool TableExists(const AnsiString& table);
    // A new opened table object owned by the caller, or null (reported): a missing local file is created.
    COxRecord* Open(const AnsiString& table);
    // Opens (creating a missing local file) and closes the table; true when it could be opened.
    bool CreateTable(const AnsiString& table);
    // Deletes the table's main file and its registration; the result of the file deletion.
    bool DeleteTableFile(const AnsiString& table);
    // Forgets every registration.
    void ClearTable();
    // Installs the resolver (an empty one removes it).
    void SetTable2FileFunc(const TTable2FileFunc& resolver) { resolver_ = resolver; }
    const TTable2FileFunc& GetTable2FileFunc() const { return resolver_; }
    // The registered table names in order of registration.
    int TableCount() const { return names_.Count(); }
    AnsiString TableNameAt(int index) const;

    // ==== Deletes and updates by record id ("%lu", or "%d_%lu" for a further file).
    // The number of records deleted, -1 when the table cannot be opened.
    int DeleteRecByIds(const AnsiString& table, TStringList* ids);
    // The same over the caller's table object slot: an empty slot is opened (multi-file mode on); the caller
    // deletes the object.
    int DeleteRecByIds_b(COxRecord** rec, const AnsiString& table, TStringList* ids);
    // Sets column col (its column part) to value in every listed record; -1 when the table cannot be opened,
    // 0 when it has no such column, else the number of records changed.
    int UpdateRecByIds(const AnsiString& table, TStringList* ids, const AnsiString& col, const AnsiString& value);

    // ==== Columns.
    // 1 column added, 0 it exists already, -1 table not opened or column not added. Type names: "int",
    // "unsigned", "real", "keyword"; anything else is a string column.
    int AddColumn(const char* table, const char* col, const char* type, int width);
    // Appends the first registered table's columns as "table.column" (and their type names); the number
    // of registered tables.
    int GetColList(TStringList* names, TStringList* types);
    // Appends the table's column names, their type names ("int", "real", "keyword", "string"), column-info
    // texts and pair texts, each list when given.
    void GetColList2(const AnsiString& table, TStringList* names, TStringList* types);
    void GetColList3(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos);
    void GetColList4(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos,
                     TStringList* pairs);
    // Write column-info texts or pair texts into the named columns; the number of columns changed, -1 when
    // the table cannot be opened or the definitions cannot be written.
    int SetColInfos(const AnsiString& table, TStringList* names, TStringList* infos);
    int SetPairInfos(const AnsiString& table, TStringList* names, TStringList* pairs);
    // True when column B ("table.column") is not yet paired with column A of the same table; with add, it
    // then becomes paired.
    bool AddPairIndex(const AnsiString& colA, const AnsiString& colB, bool add);
    // The table's index check and repair with its progress callback; -1 when the table cannot be opened.
    int CheckColIndex(const AnsiString& table, int (*callback)(void* context, int step), void* context);
    // The highest or least stored value of "table.column" as text; false when a part is empty, the table
    // cannot be opened or it has no value.
    bool GetHighest(const AnsiString& col, AnsiString& out);
    bool GetLeast(const AnsiString& col, AnsiString& out);

    // ==== Access settings kept in a table's header; each false when the table's file does not exist.
    bool SetUserId(const char* table, const char* user, const char* group);
    bool SetAcTableId(const char* table, const char* id);
    bool SetAccMode(const char* table, const char* mode);
    bool GetUserId(const char* table, AnsiString& user, AnsiString& group);
    bool GetAcTableId(const char* table, AnsiString& id);
    bool GetAccMode(const char* table, AnsiString& mode);

    // ==== Context and filter.
    // The folder name, table name and fiscal-year start handed to the interpreters of the queries.
    void SetFolName(const AnsiString& text) { folName_ = text; }
    const AnsiString& GetFolName() const { return folName_; }
    void SetTabName(const AnsiString& text) { tabName_ = text; }
    const AnsiString& GetTabName() const { return tabName_; }
    void SetNendoMD(const AnsiString& text) { nendoMD_ = text; }
    // Installs the fetch filter (an empty one removes it).
    void SetOnFetch(const TOnFetchFunc& filter) { onFetch_ = filter; }
    const TOnFetchFunc& GetOnFetch() const { return onFetch_; }
    // The preparation hook; the folder search sets it before a listing.
    TPostTableInfoFunc OnPostTableInfo;
    // The progress callback of DeleteCB; nothing in the system installs it.
    TDeleteProgressFunc OnDeleteProgress;

    // ==== The current query.
    // Replaces the current query by a new one prepared from the texts; true when it could be prepared.
    bool Select(const AnsiString& cols, const AnsiString& tables, const AnsiString& cond);
    // Hands the folder and table names (and, unless enumeration, the fiscal-year start) to a query, as
    // every query of this set gets them.
    void HandContext(CRecSelect* sel, bool enumeration);
    // Prepares sel (or a new query over this set when null) with the macro context; the query in
    // multi-file mode with reader threads, or null after deleting it when it could not be prepared.
    CRecSelect* MakeRecSelect(CRecSelect* sel, const AnsiString& cols, const AnsiString& tables,
                              const AnsiString& cond);
    // The next result row into row (cleared first), blocking; false at the end (the query is then deleted).
    bool Fetch(TStringList* row);
    // Non-blocking: 1 a row, 0 none yet, -1 the end or an error (the query is then deleted).
    int FetchNB(TStringList* row);
    // The same into a new packed row the caller owns (CRecSelect::FetchPackedNB), set only with 1.
    int FetchPackedNB(TStringList*& row);
    // The same as the values of the result columns (CRecSelect::FetchValuesNB), valid until the next fetch.
    int FetchValuesNB(std::vector<const COxrValue*>& row);
    // Pauses the reader threads of the current query.
    void FetchPause();
    // The current query, of one table, reads its records on a reader thread beside the caller's
    // (CRecSelect::SetFlagReadBeside). Before its first fetch.
    void FetchReadBeside();
    // Deletes the current query.
    void QuitFetch();
    // The current query and the current enumeration, or null; the preparation hook reads them.
    CRecSelect* GetRecSelect() const { return select_.get(); }
    CRecSelect* GetEnumSelect() const { return enum_.get(); }

    // ==== Distinct values of a column ("table.column").
    // Fills out with the distinct values of col among the records matching cond (with len 1 or more their
    // prefixes of about len bytes, marked with the object 1 when shorter than the value); with an empty
    // condition the table lists them itself (callback gets the count). Always true.
    bool GetEnumList(const AnsiString& cond, const AnsiString& col, int len, TStringList* out,
                     int (*callback)(int count));
    // The incremental form over the current enumeration.
    void EnumStart(const AnsiString& cond, const AnsiString& col, int len);
    bool EnumNext(TStringList* out);
    int EnumNextNB(TStringList* out);
    void EnumEnd();
    // The prefix of value that a length of len or more keeps (a double-byte character at byte len whole).
    static AnsiString EnumPrefix(const AnsiString& value, int len);

    // ==== Inserts of rows spread over several tables; columns are "table.column" or bare column names.
    bool Insert(TStringList* cols, TStringList* tables, TStringList* values);
    bool Insert(const AnsiString& cols, const AnsiString& tables, TStringList* values);
    // One row over the caller's table list (tables are opened into it when it is empty, and kept).
    bool Insert_b(CTableInfoList* infos, TStringList* cols, TStringList* tables, TStringList* values);
    // Many rows (a list of TStringList rows, such as the folder layer's CStringsList; the caller keeps them),
    // each table's inserts inside one update batch; the number of table inserts that reached the file (a
    // batch that cannot be written is taken back whole and counts none, reported).
    int Insert_bb(CTableInfoList* infos, TStringList* cols, TStringList* tables, TList* rows);
    // One row through Insert_bb; true when at least one table insert succeeded.
    bool Insert_c(CTableInfoList* infos, const AnsiString& cols, const AnsiString& tables, TStringList* values);
    // Insert_bb over rows; its count.
    int Insert_d(CTableInfoList* infos, const AnsiString& cols, const AnsiString& tables, TList* rows);
    // The names of a comma-separated text (quoted names without their quotes); the caller owns the list.
    static TStringList* NewStrToList(const AnsiString& text);
    // A new table list holding every table of the text that could be opened; the caller owns it.
    CTableInfoList* NewTableInfoList(const AnsiString& tables);
    // Locates a column among the tables of infos: t the table's position, c the column's.
    static bool FindIndex(CTableInfoList* infos, const AnsiString& name, int& t, int& c);

    // ==== Updates and deletes by condition.
    // Sets the columns to the values in every record of table matching cond; true when at least one record
    // was changed and none failed.
    bool Update(const AnsiString& cols, const AnsiString& table, TStringList* values, const AnsiString& cond);
    // Deletes the records of table matching cond that the fetch filter lets through; the number deleted, -1
    // when the query cannot be prepared.
    int Delete(const AnsiString& table, const AnsiString& cond);
    // Deletes record by record, reporting the running count to the progress callback.
    int DeleteCB(const AnsiString& table, const AnsiString& cond);

    // Defines a computed column on the current query and the current enumeration.
    void SetFreeCol(const AnsiString& name, int type, const AnsiString& expr);

private:
    // The registry index of table (the last equal entry), -1 when absent.
    int FindTable(const AnsiString& table) const;
    // Reads the values of the current enumeration from its table's string dictionary when nothing else
    // decides which records count (no condition, no fetch filter, no access table, one local file); true
    // when it did (enumDict_).
    bool EnumFromDictionary();
    // Opens the tables named in tables into an empty infos; false when none opens.
    bool OpenInfos(CTableInfoList* infos, TStringList* tables);

    struct Pair {
        UnicodeString file;
        UnicodeString table;
    };
    TStringList names_;                       // table names; each object a Pair (owned)
    TTable2FileFunc resolver_;
    TOnFetchFunc onFetch_;
    AnsiString folName_, tabName_, nendoMD_;
    std::unique_ptr<CRecSelect> select_;      // the current query
    std::unique_ptr<CRecSelect> enum_;        // the current enumeration
    int enumCount_ = 0;
    int enumLen_ = 0;
    AnsiString enumCond_, enumCol_;          // the current enumeration's condition and column
    std::unique_ptr<TStringList> enumDict_;  // its values read from the table's dictionary, when they are
    int enumDictAt_ = 0;                     // 1 + the next of them to hand over; 0 before the first call
    CListTexts enumOut_;  // the texts of the list EnumNext or EnumNextNB adds to
};
