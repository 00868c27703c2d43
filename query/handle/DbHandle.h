// CDbHandle: the database handle that every table folder owns, the one object through which the rest of
// the system works with the tables of a folder definition. It owns one set of named tables (CRecFileList)
// and delegates nearly everything to it; it adds the two parallel name lists of the tables the folder
// registered (so registrations can be cloned and removed by table or by file), the user model's per-record
// fetch filter installed before every read or change by condition, the OR of several conditions for a
// listing, the main table (the first registered) for references without a table part, the access mode
// text "%x:%x:%x" of a table, and the CSV bulk load.
//
// One thread at a time uses a handle; at most one listing and one enumeration run per handle, a new one
// replacing the running one.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "query/select/RecFileList.h"
#include "query/select/RecSelect.h"
#include "rtl/AnsiString.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"

class CCsvFile;
class COxRecord;

class CDbHandle {
public:
    // An empty handle: no registration, no resolver, no filter.
    CDbHandle();
    // Frees the name lists and the named tables (which end their query and enumeration).
    virtual ~CDbHandle();
    CDbHandle(const CDbHandle&) = delete;
    CDbHandle& operator=(const CDbHandle&) = delete;

    // ---- Registration.
    // A new handle with the same registrations, in order, and the same resolver; no filter, query or
    // enumeration is copied. The caller owns it.
    virtual CDbHandle* Clone();
    // Registers table with its file text; false when the table is registered already or the named tables
    // refuse it (the name lists then stay as they were).
    virtual bool AddFile(const AnsiString& file, const AnsiString& table);
    // Removes the registration of table (no file is touched); false when it is not registered.
    virtual bool DeleteTable(const AnsiString& table);
    // Deletes the table's record file, then its registration; the result of the file deletion.
    virtual bool DeleteTableFile(const AnsiString& table);
    // Removes the registration whose file text equals file exactly; false when there is none.
    virtual bool DeleteFile(const AnsiString& file);
    // True when a table is registered and the record file of every registered table exists.
    virtual bool TableExist();
    // False with no registered table or for the record-id column; true otherwise.
    virtual bool CanEditCol(const AnsiString& reference);

    // ---- Changes by condition (under the fetch filter) and inserts.
    // Sets cols (comma text) of every record of table matching cond to values; true when at least one
    // record was changed and none failed.
    virtual bool Update(const AnsiString& cols, const AnsiString& table, TStringList* values, const AnsiString& cond);
    // The same on the caller's query; before and count as CRecSelect::Update takes them.
    virtual bool Update_b(CRecSelect* query, const AnsiString& cols, const AnsiString& table, TStringList* values,
                          const AnsiString& cond, const CRecSelect::TBeforeUpdate& before = {},
                          CRecSelect::TUpdateCount* count = nullptr);
    // The same over the condition the query holds prepared (CRecSelect::UpdatePrepared, positions as it
    // takes them).
    virtual bool UpdatePrepared_b(CRecSelect* query, const AnsiString& table, TStringList* values,
                                  const CRecSelect::TBeforeUpdate& before = {},
                                  CRecSelect::TUpdateCount* count = nullptr,
                                  const std::vector<int>* positions = nullptr);
    // Inserts one row through the user model, which fills the owner columns while a user is logged in.
    virtual bool Insert(const AnsiString& cols, const AnsiString& tables, TStringList* values);

    // ---- Listing.
    // Starts a listing of cols under the OR of conds ("(c1) OR (c2) ..."; none: no condition) and returns
    // that condition text.
    virtual AnsiString ListStart(TStringList* conds, const AnsiString& cols);
    // Starts a listing of cols under cond.
    virtual void ListStart(const AnsiString& cond, const AnsiString& cols);
    // The next row into row, blocking; false at the end (or when the listing could not start).
    virtual bool ListNext(TStringList* row);
    // Non-blocking: 1 a row was delivered into row, 0 no row is ready yet, -1 the listing is over (the
    // handle then has no listing).
    virtual int ListNextNB(TStringList* row);
    // The same, the row's texts packed into a new row the caller owns (TStringList::NewPackedRow), set only
    // when 1 is answered: the display texts go straight from the records into it.
    virtual int ListNextPackedNB(TStringList*& row);
    // The same as the values of the row's columns, valid until the next call (CRecFileList::FetchValuesNB):
    // a writer takes each value's text straight from it.
    virtual int ListNextValuesNB(std::vector<const COxrValue*>& row);
    // The listing reads its records on a reader thread beside the caller's, when a processor stands idle
    // (CRecFileList::FetchReadBeside): for a caller that does work of its own with every row. Before the
    // first row.
    virtual void ListReadBeside();
    // Ends the listing.
    virtual void ListEnd();
    // Pauses the reading ahead of the listing without ending it.
    virtual void ListTerminate();

    // ---- Distinct values of a column (a reference without table part names the main table).
    // Fills out with them (no fetch filter; callback goes to the table's own enumeration when cond is empty).
    virtual void GetEnumList(const AnsiString& cond, const AnsiString& col, int len, TStringList* out,
                             int (*callback)(int count));
    // The incremental form, under the fetch filter.
    virtual void EnumStart(const AnsiString& cond, const AnsiString& col, int len);
    virtual bool EnumNext(TStringList* out);
    virtual int EnumNextNB(TStringList* out);
    virtual void EnumEnd();

    // ---- Columns.
    // Appends the main table's columns as "table.column" and their type names; the count of names after.
    virtual int GetCols(TStringList* names, TStringList* types);
    // Appends the table's column names and type names (types may be null) when its record file exists.
    virtual void GetCols2(const AnsiString& table, TStringList* names, TStringList* types);
    // The type name of a column: "int", "real", "keyword" or "string" ("string" also for the pseudo
    // tables and for a column that cannot be found).
    virtual AnsiString GetColType(const AnsiString& reference);

    // ---- CSV bulk load through the import layer (see DbCsvImport.h); each returns the rows stored.
    // Opens file as a delimited-text reader and loads it (ReadCsv3); 0 when it cannot be opened.
    virtual int ReadCsv2(const AnsiString& file, int a, int b, const AnsiString& text, TStringList* list);
    // Runs the import of an opened reader into the named tables and shows the counts.
    virtual int ReadCsv3(CCsvFile* reader, int a, int b, const AnsiString& text, TStringList* list);
    // The write bracket of the handle's tables: BeginWrite is false while another operation holds it (it
    // does not nest); EndWrite gives it back.
    virtual bool BeginWrite();
    virtual bool EndWrite();

    // ---- Records by id ("%lu", or "%d_%lu" for a further file); an empty table name is the main table.
    // While a user is logged in only the records he may delete (or update) are changed. Each is true only
    // when every listed record was handled (an empty list: true).
    virtual bool DeleteRecByIds(const AnsiString& table, TStringList* ids);
    // The same over the caller's table object slot (opened into when empty; the caller deletes it);
    // deleted (when given) receives the number of records deleted, also when not all were.
    virtual bool DeleteRecByIds_b(COxRecord** slot, const AnsiString& table, TStringList* ids,
                                  int* deleted = nullptr);
    virtual bool UpdateRecByIds(const AnsiString& table, TStringList* ids, const AnsiString& column,
                                const AnsiString& value);
    // The one row of tables whose record id is id, under the fetch filter; false when there is none, the
    // filter refuses it or id is no record-id text. Ends a listing running on this handle.
    virtual bool GetRecById(const AnsiString& id, const AnsiString& tables, const AnsiString& cols, TStringList* row);

    // ---- The handle's part of a folder definition: two empty string-list records.
    virtual bool WriteStream(TStream* stream);
    // Reads the part back and resets the handle: fresh named tables without registration, resolver or filter.
    virtual bool ReadStream(TStream* stream);

    // Deletes the records of table matching cond, under the fetch filter; false only when the deletion
    // could not run.
    virtual bool Delete(const AnsiString& table, const AnsiString& cond);
    // Whether the current user holds the rights of mode (0x01 add, 0x08 update, 0x10 delete records) on
    // table: the user model's answer, true without one.
    bool CheckAccess(const AnsiString& table, int mode);

    // ---- Non-virtual operations.
    // Installs the table-to-file resolver on the named tables.
    void SetTable2FileFunc(const TTable2FileFunc& resolver);
    // The named tables, for callers that work on them directly; owned by the handle.
    CRecFileList* GetRecFileList() const { return files_.get(); }
    bool TableExists(const AnsiString& table);
    // Opens the table, creating a missing local file.
    bool CreateTable(const AnsiString& table);
    // True when the column was added or exists already.
    bool AddColumn(const AnsiString& table, const AnsiString& column, const AnsiString& typeName, int width);
    // Column names, type names, column-info texts (and pair texts), when the table's record file exists.
    // (GetCols3, ClearTable and SetFreeCol are virtual, like the access settings below, so that a stand-in can
    // answer them.)
    virtual void GetCols3(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos);
    void GetCols4(const AnsiString& table, TStringList* names, TStringList* types, TStringList* infos,
                  TStringList* pairs);
    int SetColInfos(const AnsiString& table, TStringList* names, TStringList* infos);
    int SetPairInfos(const AnsiString& table, TStringList* names, TStringList* pairs);
    int CheckColIndex(const AnsiString& table, int (*callback)(void* context, int step), void* context);
    // Declares a folder's extension column on the current query and enumeration: the column part of its
    // reference, the value type of its descriptor type (1 int, 2 real, 3 keyword, else string) and its formula.
    virtual void SetFreeCol(const AnsiString& reference, int descriptorType, const AnsiString& formula);
    // Highest and least value of a column (a reference without table part names the main table).
    bool GetHighest(const AnsiString& reference, AnsiString& out);
    bool GetLeast(const AnsiString& reference, AnsiString& out);
    // Forgets every registration.
    virtual void ClearTable();

    // ---- Access settings kept in a table's header (each false when the table's file does not exist).
    // Virtual so that a stand-in can keep them in memory.
    virtual bool SetUserId(const AnsiString& table, const AnsiString& ownerId, const AnsiString& groupId);
    virtual bool SetAcTableId(const AnsiString& table, const AnsiString& id);
    virtual bool SetAccMode(const AnsiString& table, const AnsiString& text);
    virtual bool GetUserId(const AnsiString& table, AnsiString& ownerId, AnsiString& groupId);
    virtual bool GetAcTableId(const AnsiString& table, AnsiString& id);
    // Stores "%x:%x:%x" of the masks (owner, group, others).
    virtual bool SetAccMode(const AnsiString& table, const int masks[3]);
    // The header's access mode text parsed into masks; true only when three masks were read (masks not
    // reached keep their values).
    virtual bool GetAccMode(const AnsiString& table, int masks[3]);
    // The header's whole access mode text into text (whenever it was read); true only when it starts
    // with three masks.
    virtual bool GetAccMode(const AnsiString& table, AnsiString& text);

private:
    // Installs the user model's fetch filter while a user is logged in, else removes any filter.
    void InstallFetchFilter();
    // reference with the main table before it when it has no table part.
    AnsiString MainTableRef(const AnsiString& reference) const;
    // table, or the main table for an empty name.
    AnsiString TableOrMain(const AnsiString& table) const;
    // Removes registration i from the named tables and both name lists.
    void Unregister(int i);

    std::unique_ptr<CRecFileList> files_;
    TStringList fileNames_;   // parallel to tableNames_: entry i of each is one registration
    TStringList tableNames_;  // in order of registration; entry 0 is the main table
    // The write bracket is held; taken and given back from any thread.
    std::atomic<bool> writeHeld_{false};
};
