// COxRecord: one table of the system over its record file (or, in multi-file mode, a main file and
// further files of the same table read together). It creates, opens and closes the file laid out as
// OxrLayout.h fixes, keeps the column definitions, adds columns with their value rules, keeps the owner,
// group, access-mode and access-table texts of the header, and applies the columns' default rules.
// Everything above the record files reaches tables through this class's virtual interface.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "recfile/conditions/CondMod.h"
#include "recfile/conditions/OxrKeyLookUp.h"
#include "recfile/table/OxrBodyCodec.h"
#include "recfile/table/OxrBuffer.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/table/OxrTableInfo.h"
#include "recfile/table/OxrUndoLog.h"
#include "recfile/values/OxrValue.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "rtl/Thread.h"
#include "rtl/UnicodeString.h"

class COrvex;
class COxrValue;
class COxrValueList;
class TOxRecordTh;
// A batch of rows handed from a reader thread to the consumer (up to 32), with the index of that reader:
// each row whole (the further file's id text and the main table's column order included) as the image of
// its value list (COxrValueList::AppendImage), back to back. The consumer fills the caller's list from the
// images, so neither side touches an object the other wrote, and the rows cross between processors as one
// compact run of bytes; emptied batches go back to their readers with their buffers.
struct COxrBatch {
    std::vector<unsigned char> Images;
    int Rows = 0;
    int Reader = 0;
};
// One value an enumeration reader found: its texts (each with its cut mark as object), the record that
// holds them, and the first text in UTF-16, by which the values of the files are merged.
struct COxrEnumResult {
    TStringList Texts;
    std::unique_ptr<COxrValueList> Row;
    UnicodeString First;
};
// Enumeration results handed from a reader to the consumer together (up to 32), in the reader's order.
using COxrEnumBatch = std::vector<std::unique_ptr<COxrEnumResult>>;

class COxRecord {
public:
    // A closed table without file names. The first table object of the process draws the body-scramble
    // table from the OxrRecUniv seed.
    COxRecord();
    // Deletes the subordinate tables, the column list and the file (which closes it).
    virtual ~COxRecord();
    COxRecord(const COxRecord&) = delete;
    COxRecord& operator=(const COxRecord&) = delete;

    // Deletes every subordinate table. The first line of names (prefixed with the root directory when
    // one is set) becomes the main file name, the further lines the subordinate file names, not yet
    // opened. An empty text leaves no main file name.
    virtual void SetFileName(const AnsiString& names);
    // Open_a(true).
    virtual int Open();
    // Opens the main file: 1 when already open, 0 when opened, -1 on failure (reported when report is set).
    // Reads the counters and version, the owner, group, access-mode and access-table texts, and the
    // column list. A file whose indexes, counters or column list are not a table's, or that cannot be
    // read whole, is refused (OpenRefused says why).
    virtual int Open_a(bool report);
    // Why the last Open_a failed.
    enum class OpenRefusal { None, Unopened, NotTable, Unreadable };
    OpenRefusal OpenRefused() const { return openRefusal_; }
    // Closes the subordinate tables (they stay constructed) and the main file; 1 when the table was not
    // open, else 0.
    virtual int Close();
    // Creates an empty table file of this table's version: header records and a column list holding
    // only __REC__ID__ (or the columns added in memory inside a batch, see AddColumn), made under a
    // passing name and then renamed, so that a crash leaves no table or a whole one. The table stays
    // closed. A file that already exists is refused (it would be overwritten). Failures are reported and
    // give false.
    virtual bool Create();
    // Creates the file when it is missing, then opens the table; true when open.
    virtual bool CreateOpen();
    // Deletes the main file only (not its extension or subordinate files).
    virtual bool DeleteFile();
    // Appends a column of type (OxrValueType) to the table, creating and opening the table first when
    // needed; each column is one change. Inside an update batch (UpdBgn) on a table whose file is
    // missing, the columns are kept in memory and the table is created with all of them as one change
    // at the next Open, WriteColInfoList, Close or the batch's end. width only counts for string and
    // keyword columns of the older layout. Failures are reported and give false.
    virtual bool AddColumn(const AnsiString& name, int type, int width);
    // Sets the prefix of every file name set later; a '/' is appended when missing. Requires: not empty.
    virtual void SetRootDir(const AnsiString& directory);
    // Opens the table and writes the in-memory column list (callers change definitions in place first);
    // failures are reported and give false.
    virtual bool WriteColInfoList();
    // Write header records 3 and 4 (owner user and group), 6 (access-table id) or 5 (access mode) and keep
    // the texts. Require: the table is open. False on the first failed write, or for a text longer than
    // the header holds (1019 bytes).
    virtual bool SetUserId(const AnsiString& user, const AnsiString& group);
    virtual bool SetAcTableId(const AnsiString& id);
    virtual bool SetAccMode(const AnsiString& mode);
    // Owner user and group; false unless user, group and access-table id are all set.
    virtual bool GetUserId(AnsiString& user, AnsiString& group);
    // The access-table id; false unless user, group and access-table id are all set.
    virtual bool GetAcTableId(AnsiString& id);
    // The access mode "%x:%x:%x"; false when none is set.
    virtual bool GetAccMode(AnsiString& mode);
    // The file's change counter (stored != 0: read afresh from the file); 0 when the table is closed.
    virtual int GetModCount(int stored);

    // Multi-file mode. On: opens every subordinate file not yet opened (last first), dropping the names of
    // those that cannot be opened, and maps their columns onto this table's. Off: deletes the subordinate
    // tables. Requires: this table is open when turning it on.
    void SetFlagMultiFile(bool on);
    bool GetFlagMultiFile() const { return multiFile_; }
    // Records the no-thread flag here and in every subordinate table.
    void SetFlagNoThread(bool on);
    bool GetFlagNoThread() const { return noThread_; }
    // Read beside: a fetch of this table alone (no further files) reads its file on a reader thread, as the
    // files of a table spread over several are read, when a processor stands idle for it (and the no-thread
    // flag is off); the caller's thread then only takes the rows. For a consumer that does work of its own
    // with every row (an output writing each row as it comes). Set before the fetch's first row.
    void SetFlagReadBeside(bool on) { readBeside_ = on; }
    // Builds the column map against the main table's columns: for each main position the position of the
    // column of the same name here, or -1. No map for this table's own list or when every column maps
    // onto itself.
    void CompareCols(const COxrColInfoList* mainColumns);
    // The column map (empty when there is none).
    const std::vector<int>& ColumnMap() const { return colMap_; }
    // Deletes every subordinate table and empties the list of subordinate names.
    void ClearFileNames();
    // Begin and end an engine update batch on every subordinate table and on the main file. UpdEnd answers
    // whether every batch was written; a batch that could not be is taken back whole. Batches nest (the
    // outermost end writes). Inside one, the counters of record and string ids are kept in memory and
    // written once, at the outermost end, inside the batch (so the journal restores them with it).
    void UpdBgn();
    bool UpdEnd();

    // Applies the default rule of column position to value in place (update: the record is being
    // changed, not created); true when the value was changed.
    bool CheckDefValue(COxrValue& value, int position, bool update);
    // The text as a ten-digit date "YYYY/MM/DD" when the formula language reads it as a date; otherwise
    // the text unchanged.
    static AnsiString FormatDate(const AnsiString& text);

    // Highest text of a string or keyword column, or display text of the highest value of a numeric
    // column, read from the column's index (number = column position). False for the older layout, a
    // closed table or a column without entries.
    bool GetHighestStr(int number, const COxrColInfo& column, AnsiString& out);
    bool GetHighestNum(int number, const COxrColInfo& column, AnsiString& out);
    // The next text of an ID number: the last letter or digit (not inside a double-byte character) is
    // raised with carry ("A09" -> "A10"); a carry past the first byte appends "-000"; "" gives "000".
    static void StrIncrement(AnsiString& text);
    // The number read from text plus 1 ("41" after "40"), or "ERROR" when text holds no number.
    static void NumIncrement(AnsiString& text);

    // Index key length and index number rules for a new column of type (width counts only for strings
    // and keywords of the older layout). Require: the table is open.
    int GetKeyLength(int type, int width);
    int GetOxIndex(const COxrColInfo& column) const;
    // The index list of a version-110 file: count, then the key lengths (the engine's Idx form).
    static std::vector<int16_t> GetOxIdxV110();
    // Appends an index of key length 20 to the main file of a version-110 table. Requires: the table is
    // closed. False for the older layout, an open table or an engine failure.
    bool InitPairIndex();

    bool IsOpen() const { return file_ != nullptr; }
    int GetVersion() const { return version_; }
    // Number of the body continuation index: 8 for version 110, 21 for the older layout.
    int ContinuationIndex() const { return contIdx_; }
    const AnsiString& GetFileName() const { return fileName_; }
    // The name under which the table is known (set by whoever opened it by name); messages about the
    // table name it and its file.
    void SetTableName(const AnsiString& name) { tableName_ = name; }
    const AnsiString& GetTableName() const { return tableName_; }
    // The line that messages about this table end with: "\r\nテーブル：<name>  ファイル：<file>" (without
    // the table part when no name is known).
    AnsiString WhereText() const;
    const AnsiString& GetRootDir() const { return rootDir_; }
    // The column definitions; null while the table is closed. The table owns them.
    COxrColInfoList* GetColInfoList() const { return columns_.get(); }
    // The open file; null while closed. The table owns it.
    COrvex* GetOrvex() const { return file_.get(); }
    // Why the table's file could not take what was written, for a message: "(ファイル <file>: <reason>)",
    // the reason the system's (a full disk, a file size limit, a read-only mount) or the engine's code;
    // either part left out when unknown, empty when both are.
    AnsiString WriteFailureText() const;
    // Subordinate file names; each item's object is its COxRecord once opened (owned by this table).
    const TStringList& SubFiles() const { return subFiles_; }
    COxRecord* SubTable(int i) const { return static_cast<COxRecord*>(subFiles_.Objects(i)); }
    // Columns other than __REC__ID__ with pair entries.
    int PairColumnCount() const { return pairCount_; }
    // Body-scramble seed and option of this file.
    uint32_t RecUniv() const { return recUniv_; }
    uint32_t RecUnivOpt() const { return recUnivOpt_; }
    // The process-wide 256-byte body-scramble table.
    static const unsigned char* BodyScrambleTable();

    // Called before each record by the whole-table copies; a negative result stops them.
    int (*ProgressCallback)(void* argument, unsigned record) = nullptr;
    void* ProgressArgument = nullptr;

    // ==== Record bodies, column indexes and record changes (OxRecordBody.cpp, OxRecordIndex.cpp,
    // OxRecordPair.cpp, OxRecordInsert.cpp, OxRecordChange.cpp, OxRecordCopy.cpp). Every change of a record
    // runs under the file lock and is taken back whole when it fails.

    // Inserts one record. positions holds, per table column, the position of its text in texts or -1 (a
    // shorter array counts as -1 for the rest); id 0 allocates the next record id, another id is taken as
    // it is. Default rules apply. The new id goes to outId when given. Failures are reported; false.
    virtual bool InsertSp_a(const std::vector<int>& positions, const TStringList& texts, uint32_t* outId,
                            uint32_t id);
    // Maps the column names to positions (the last equal name counts) and calls InsertSp_a.
    virtual bool InsertSp(const TStringList& names, const TStringList& texts, uint32_t* outId, uint32_t id);
    // InsertSp with no out id and id 0.
    virtual bool Insert(const TStringList& names, const TStringList& texts);
    // Inserts the values of every column (value 0 ignored) under a new id, without default rules; a given
    // id other than 0 is taken as it is (the counter raised when it is higher).
    virtual bool InsertX(COxrValueList& values, uint32_t id = 0);
    // Opens the table and fills out with one value per column, read from texts in column order; the
    // number of columns, 0 when the table cannot be opened.
    virtual int Conv2Avlist(COxrValueList& out, const TStringList& texts);
    // ReplaceDataSp without old values.
    virtual bool ReplaceData(COxrValueList& values);
    // Conv2Avlist of texts, then ReplaceData.
    bool ReplaceData(const TStringList& texts);
    // Replaces the whole record that value 0's id text ("%lu", or "%d_%lu" for a further file) names; the
    // values it held go to old when given (the caller keeps both lists).
    virtual bool ReplaceDataSp(COxrValueList& values, COxrValueList* old);
    // ChgRecByIdSp without old values.
    virtual bool ChgRecById(const AnsiString& id, int column, const AnsiString& value);
    // Changes the value of one column (position) of the record of id text "%lu"; old values go to old.
    virtual bool ChgRecByIdSp(const AnsiString& id, int column, const AnsiString& value, COxrValueList* old);
    // Deletes the record id of this file with its index entries; its values go to old when given.
    virtual bool DelRecByIdSp(uint32_t id, COxrValueList* old);
    // Deletes the record of id text "%lu" here, or "%d_%lu" in further file %d.
    virtual bool DelRecById(const AnsiString& id);
    virtual bool DelRecById(const UnicodeString& id);
    // Deletes the records of the id texts as DelRecById does each, a few hundred in one change where it can
    // (ids of this file, no pair index); returns how many were deleted.
    int DelRecsById(const TStringList& ids);
    // Deletes every record of this file that the current condition yields (AddCond ... AddCondEnd); true
    // when at least one was deleted. The matching ids are gathered first, so the deletions never disturb
    // the index walk; when the walk fails, nothing is deleted.
    virtual bool DelRec();
    // Copies the table record by record into a new table file (new record ids from 1, in id order);
    // negative on failure, when the table has no record or the progress callback stops it (the new file is
    // then deleted).
    virtual int Rebuild(const AnsiString& newName);
    // The same, keeping every record's id and the record-id counter, so that ids stored elsewhere still
    // name their records in the copy.
    int RebuildKeepingIds(const AnsiString& newName);
    // Appends every record to the existing table file dest, matching columns by name and type; the number
    // of records inserted, or -1.
    virtual int CopyAll(const AnsiString& dest);
    // Reads a record-id text: "%lu" (fileNo -1) or "%d_%lu" (further file fileNo); false for anything else.
    static bool ParseRecordId(const AnsiString& text, int& fileNo, uint32_t& id);
    // The same for a record-id value (column 0 of a record's values), read without its text when it is a
    // plain number.
    static bool RecordIdOf(const COxrValue& value, int& fileNo, uint32_t& id);
    // CompColmSt with this table's compare-mode flag.
    bool CompColm(const COxrValue* a, int code, const COxrValue* b) const;
    // Compares a with b under a comparison code (4 LES .. 13 REJ); false when either is missing. alt: the
    // order and inequalities use CompareSE.
    static bool CompColmSt(const COxrValue* a, int code, const COxrValue* b, bool alt);
    // The compare-mode flag: false for local tables; the remote client sets it for EUC-JP servers.
    bool GetCompareMode() const { return compareMode_; }
    void SetCompareMode(bool on) { compareMode_ = on; }

    // ---- Record bodies.
    // Fills buffer with the plain body of id from values (columns 1..n-1 in column order, from the value at
    // first on: 1 for a list that holds the record id at 0).
    void Values2Buf(COxrBuffer& buffer, uint32_t id, const COxrValueList& values, int first = 0) const;
    // Deflates the body in buffer in place when that makes it shorter.
    void Compression(COxrBuffer& buffer) const;
    // Inflates the compressed body in buffer in place; false for a damaged stream or one that would inflate
    // beyond the longest body the open file can hold (none open: false).
    bool Decompression(COxrBuffer& buffer) const;
    // Builds the body of id from values (columns 1..n-1), compresses it above OxrNoCompressSize bytes,
    // scrambles it by this file's seed and option and stores it, with continuation records when it is
    // longer than one record. append: the engine's ascending-key store (id is the highest). A body longer
    // than the file can hold (oxr::MaxBodyLength), compressed or not, is not stored. Requires: open.
    bool WriteBody2(const COxrValueList& values, uint32_t id, bool append);
    // WriteBody2's first step: the stored form of id's body (plain, compressed, scrambled) into work_;
    // false for a body longer than the file can hold.
    bool EncodeBody(const COxrValueList& values, uint32_t id, int first = 0);
    // WriteBody2's second step: stores the body encoded in work_, with its continuation records.
    bool StoreEncodedBody(bool append);
    // Replaces the body of id by the body of values (columns 1..n-1) inside a change: a body that was and
    // stays one engine record of the same length is updated in place, one engine change; any other is
    // deleted and stored anew (WriteBody2). False when the new body could not be stored. first as Values2Buf.
    bool RewriteBody(uint32_t id, const COxrValueList& values, int first = 0);
    // Reads the body of the record whose id is the 4 big-endian bytes at id into buffer, whole and plain;
    // stored (when given) receives its first engine record as the file holds it.
    bool ReadBody(const unsigned char* id, COxrBuffer& buffer, std::vector<unsigned char>* stored = nullptr);
    // Completes (continuation records), unscrambles and inflates a body whose first engine record is in
    // buffer (with its length); false for an incomplete or damaged body. Leaves the continuation index
    // current when it had to read continuation records: scans of index 2 go on by key (GetGrtRec).
    bool ReadBodyExt(COxrBuffer& buffer);
    // Rebuilds a record's values from a plain body: value 0 the id, then one value per further column
    // (empty for columns the body has no bytes for). False for a body whose values overrun it.
    bool MakeValueList(COxrValueList& values, const COxrBuffer& buffer, const COxrColInfoList& columns) const;
    // The same for a plain body of length bytes at p. leftAt, when given, receives per column the place in
    // the body of the stored form of a column whose change is found on its stored bytes (StoredCompared),
    // whose value is then left as it was, and -1 for every value read.
    bool MakeValueList(COxrValueList& values, const unsigned char* p, int length, const COxrColInfoList& columns,
                       std::vector<int>* leftAt = nullptr) const;
    // True for a column whose value a change compares with the stored form's bytes rather than with the value
    // read from them: a number or string column without an index, whose forms are equal exactly when the
    // values are.
    static bool StoredCompared(const COxrColInfo& column);
    // How value stands to the stored form at form of a StoredCompared column of type: 1 the same bytes the
    // value's form has, 0 a value that compares otherwise, -1 neither told (the value read from the form
    // must be compared).
    static int StoredFormCompare(const COxrValue& value, int type, const unsigned char* form);
    // Removes the body record of id (4 bytes) and its continuation records; whether the body was removed.
    bool DeleteBody(const unsigned char* id);
    // Removes the continuation records of the body of id (4 bytes), from the first on while they are there.
    void DeleteContinuations(const unsigned char* id);
    // Removes the bodies of ids (ascending), whose body records as stored are bodies, and their continuation
    // records, in one engine call for the bodies; false unless every body was removed.
    bool DeleteBodies(const std::vector<uint32_t>& ids, const std::vector<std::vector<unsigned char>>& bodies);
    // Deletes the records of ids (of this file) in one change: how many, or -1 when the change failed and
    // was taken back whole. rows holds value lists from the change before, filled again in place.
    int DeleteInOneChange(std::vector<uint32_t> ids, std::vector<std::unique_ptr<COxrValueList>>& rows);

    // ---- Column, string and pair indexes of one record. colNo is the column's position.
    // Adds the entries of value (null: the column type's empty value); false when a write fails or a unique
    // column already holds the value in another record.
    bool WriteIndex(COxrColInfo& column, const COxrValue* value, uint32_t recId, int colNo);
    // Adds one text to the dictionary (new string id, or one more reference) and its occurrence entry.
    bool WriteStringIndex(COxrColInfo& column, const COxrValue& text, uint32_t recId, int colNo);
    // Removes the entries of value; true when every needed removal succeeded.
    bool DeleteIndex(COxrColInfo& column, const COxrValue* value, uint32_t recId, int colNo);
    // Removes the entries of a numeric column of every record of a change at once, in key order; false when
    // a removal failed. Keys of another length than the index's go one by one (DeleteIndex).
    bool DeleteNumericEntries(COxrColInfo& column, int colNo, const std::vector<uint32_t>& ids,
                              const std::vector<std::unique_ptr<COxrValueList>>& rows);
    // Removes one text's occurrence and drops its dictionary reference; true when the text has no
    // dictionary record.
    bool DeleteStringIndex(COxrColInfo& column, const COxrValue& text, uint32_t recId, int colNo);
    // Removes the text entries of a column of every record of a change at once (version 110): each text's
    // occurrences, then its dictionary record's references once, as deleting them one by one leaves them.
    bool DeleteTextEntries(COxrColInfo& column, int colNo, const std::vector<uint32_t>& ids,
                           const std::vector<std::unique_ptr<COxrValueList>>& rows);
    // After n occurrences of the text whose dictionary record is rec were removed, the last at key occ: the
    // record loses n references while an occurrence of the text remains beside occ, else it is deleted.
    bool ReleaseDictRecord(COxrBuffer& rec, uint32_t sid, const unsigned char* occ, uint32_t n);
    // The words a keyword value is indexed by; a value without words is indexed as one text.
    static void IndexWords(const COxrValue& v, COxrValueList& words);
    // Finds the dictionary record of a text (version 110); true with the whole record in buffer.
    bool GetStrEqlRec(COxrBuffer& buffer, COxrColInfo& column, const COxrValue& text, int colNo);
    // The value as a column of type holds it: itself when the types agree, else tmp read from its display
    // text (the empty value of the type for a missing value).
    static const COxrValue& AsColumnType(const COxrValue* value, int type, COxrValue& tmp);
    // Drops pair entries outside the column list from the column's pair list.
    void ValidPairs(COxrColInfo& column);
    // Lays out a version-110 dictionary record of a value in buffer.
    static void MakeStrRec(COxrBuffer& buffer, int colNo, const COxrValue& text, uint32_t sid, uint32_t refCount);
    // 0 when a and b give the same index entries (their dictionary records agree), else non-zero.
    static int CompareIndex(const COxrValue& a, const COxrValue& b);
    // Writes what new needs and old lacks: 0 when index-equal, -1 on failure, else the count of changes.
    int CmpWriteIndex(COxrColInfo& column, const COxrValue& nw, const COxrValue& old, uint32_t recId, int colNo);
    // Removes the entries of a that b does not share.
    bool CmpDeleteIndex(COxrColInfo& column, const COxrValue& a, const COxrValue& b, uint32_t recId, int colNo);
    // Adds the pair index entries of a record from its values (by column position); keys offered.
    int WritePairIndex(uint32_t recId, const COxrValueList& values);
    // Adds the pair entries of the record whose indexes were just written, from the columns' pattern
    // buffers; the number added, or -1 with error set.
    int WritePairIndex_b(uint32_t recId, AnsiString& error);
    // Brings the pair entries of a record from old to new values: deletes the keys only old values give,
    // adds the keys only new values give; the number of keys changed, -1 when a change fails.
    int CmpUpdPairIndex(uint32_t recId, const COxrValueList& nw, const COxrValueList& old);
    // The string id of a text in column colNo's dictionary; false when the text has none.
    bool LookUpStringId(COxrColInfo& column, const COxrValue& text, int colNo, uint32_t& sid);
    // Index maintenance and body rewrite of a changed record (value lists by column position); false with
    // error set, everything written for the change then taken back.
    bool CmpWriteRec(uint32_t recId, COxrValueList& nw, COxrValueList& old, AnsiString& error);

    // ==== Enumeration and fetch (OxRecordFetch.cpp, OxRecordEnum.cpp, OxRecordEnumList.cpp, with the reader
    // threads of OxRecordTh.h), highest and least values, key counts, the first value under the condition and
    // the index check (OxRecordHighest.cpp, OxRecordCheckIndex.cpp). Non-blocking results: 1 a row (or
    // texts), 0 nothing yet (call again), -1 the end or a failure.

    // ---- Fetch of the records that satisfy the conditions.
    // GetRecSub: the next matching record of this file into values (blocking); false at the end.
    virtual bool GetRec(COxrValueList& values);
    virtual bool GetRecSub(COxrValueList& values);
    // One bounded step on this file alone (at most 100 records examined).
    virtual int GetRecSubNB(COxrValueList& values);
    // GetRecSubNB for a reader thread; a row of a further file gets the id text "%d_%lu" as value 0.
    virtual int GetRecNB_th(TOxRecordTh* thread, COxrValueList& values);
    // The non-blocking fetch of the whole table: one file directly (read beside: through a reader thread),
    // several through reader threads (or one after the other in no-thread mode, or when too few processors
    // stand idle: OxrReadersByIdle).
    // Waits at most 100 ms for the readers.
    virtual int GetRecNB(COxrValueList& values);
    // Pauses the reader threads; the next GetRecNB resumes them once at most one batch waits.
    void GetRecPause();
    // The column names in order, __REC__ID__ first: into names (cleared) or, when null, a new list that
    // the caller owns.
    virtual TStringList* ListCol(TStringList* names);
    // True when the last fetch or enumeration ended because a file could not be read (here or in a reader
    // thread) rather than at the end of the records; its -1 then marks a truncated result. Reset by
    // ClearThList (and so by ClearCond).
    bool FetchFailed() const;
    // True when the last fetch or enumeration on this file alone ended on a read failure.
    bool ReadFailed() const { return fetchFailed_ || bodyUnreadable_; }
    // Rebuilds a row of a further file in the main table's column order: each main column takes the value
    // at its mapped position (moved), or the empty value of its type when the position is -1 or taken.
    static void MapRow(COxrValueList& row, const std::vector<int>& map, const COxrColInfoList& mainColumns);
    // Stops every reader thread (terminate, wake, wait), frees them and the batches not taken, and marks the
    // threads for a restart by the next fetch. ClearCond, Close and the destructor call it.
    void ClearThList();
    // Reader-thread callbacks, run in the reader's thread; data is the main table. OxrThGetRec takes a full or
    // last batch of rows, OxrThGetEnum an enumeration result; OxrThExit lowers the running count (and notes
    // a read failure) of an ending enumeration reader, OxrThDone does so for a row reader and wakes the
    // consumer for both.
    static void OxrThGetRec(void* data, TOxRecordTh* thread);
    static void OxrThDone(void* data, TOxRecordTh* thread);
    static void OxrThGetEnum(void* data, TOxRecordTh* thread);
    static void OxrThExit(void* data, TOxRecordTh* thread);
    // True when every batch handed over has been taken.
    bool IsEmptyRec();
    // True (once) when the consumer is waiting for rows: the reader that asks first hands its rows over.
    bool TakeConsumerIdle() { return consumerIdle_.load(std::memory_order_relaxed) && consumerIdle_.exchange(false); }

    // ---- Enumeration of the distinct values of one column. Output items are Shift_JIS texts; where noted,
    // each item's object is 1 when the text was cut to the maximum length and 0 otherwise.
    // Adds the condition (name, 12 ALL, "").
    virtual void AddEnumCol(const AnsiString& name);
    // Chooses the enumeration column (here and in the further files' tables); a maximum length below 1
    // counts as 200. False, and no enumeration column, when no column has the name.
    virtual bool SetEnumCol(const AnsiString& name, int maxLen);
    // Every distinct text of a string or keyword column among the matching records, appended to out
    // (blocking). False without a condition module or for another column type, and when OxrEnumAbort ended
    // the walk early (out then holds the texts found so far).
    virtual bool GetEnum(const AnsiString& name, TStringList& out);
    // The next distinct texts of the enumeration column of this file (string or keyword), cut to the
    // maximum length and entered into the accepted values.
    virtual int GetEnumNB(TStringList& out);
    // The next distinct value of the enumeration column on this file, with the record holding it in values.
    // The accepted values (only read here) are those of the thread's main table, or this table's.
    int GetEnumNB_th(TOxRecordTh* thread, COxrValueList& values, TStringList& out);
    // GetEnumNB_th over every file of the table: the files' values merged in ascending order.
    virtual int GetEnumNB_a(COxrValueList& values, TStringList& out);
    // Enters texts into the accepted values, so that no later enumeration delivers them.
    virtual void AcceptEnum_a(const TStringList& texts);
    // Whether GetEnumNB_a hands over the row of each result (the default). A caller that uses only the
    // texts turns it off: a column listed from its dictionary then delivers each text the dictionary keeps
    // whole without reading any record (values stay as the caller left them).
    virtual void SetEnumRows(bool wanted);
    // Enumeration readers run ahead of the consumer: texts one of them has found wait to be taken, and the
    // other readers pass over them as over accepted ones. A reader enters what it finds here.
    void OfferEnum(const TStringList& texts);
    // Position of text in the accepted values, -1 when absent.
    int EnumColsIndexOf(const AnsiString& text);
    // The distinct texts of a string or keyword column straight from its string dictionary, without
    // conditions; callback (may be null) gets the number of texts collected after each key and stops the
    // walk with a negative result. False when OxrEnumAbort is set, the column is missing or of another type,
    // and also when OxrEnumAbort or the callback ended the walk early (out then holds what was collected).
    virtual bool EnumList2(TStringList& out, const AnsiString& name, int maxLen, int (*callback)(int count));
    // The dictionary walk of the older layout without maximum length or callback; false for version 110.
    bool EnumList(TStringList& out, const AnsiString& name);

    // ---- Highest and least values, key counts, the first value under the condition.
    // Highest or least text of a string or keyword column, or display text of a numeric column's highest
    // or least value. False for the older layout, a missing column or a column without entries.
    virtual bool GetHighest(const AnsiString& name, AnsiString& out);
    virtual bool GetLeast(const AnsiString& name, AnsiString& out);
    bool GetLeastStr(int number, const COxrColInfo& column, AnsiString& out);
    bool GetLeastNum(int number, const COxrColInfo& column, AnsiString& out);
    // Number of records that hold text in a string or keyword column; false for a missing or numeric
    // column or a text without a dictionary record.
    virtual bool GetKeyCount(const AnsiString& name, const AnsiString& text, int& count);
    // Display text of the column in the first record that satisfies the condition; false without a
    // condition, for a missing column or when no record satisfies it.
    virtual bool GetColumn(const AnsiString& name, AnsiString& out);

    // ---- Index check and repair.
    // Walks every record: writes missing index entries (applying the default rule of new records to the
    // value first, and rewriting the body when anything was written), removes entries of columns flagged not
    // indexed and stale pair entries. progress(argument, step) is called before every step; a negative
    // result stops. The number of steps, or -1 when the table cannot be opened or progress stopped it.
    virtual int CheckColIndex(int (*progress)(void* argument, int step), void* argument);
    // Frees the scan state of the check and closes a table the check opened.
    void CheckColIndex_3();
    // One batch of the stale-entry removal; the number of entries removed (a batch ends at 100 or more).
    int ClearIndex();
    // True when the index entries of value (every word of a keyword) for record id exist.
    bool CheckIndex(COxrColInfo& column, const COxrValue* value, uint32_t recId, int colNo);
    // True when the text's dictionary record and its occurrence entry for record id exist.
    bool CheckStringIndex(COxrColInfo& column, const COxrValue& text, uint32_t recId, int colNo);
    // The string id of a text in column colNo's dictionary, in either layout; false when the text has none.
    bool FindStringId(COxrColInfo& column, const COxrValue& text, int colNo, uint32_t& sid);
    // Cross-checks the column indexes against the record bodies under the file lock: every indexed value of
    // every body has its entries, and every entry of the value indexes and the occurrence index (and every
    // dictionary record of a version-110 file) belongs to a body holding that value. 0 when they agree; -1
    // with the first disagreement (or an unreadable body or index) in problem; -2 when the lock cannot be
    // had. Requires: the table is open.
    int VerifyColIndex(AnsiString& problem);
    // VerifyColIndex of the table file name, as the engine's file check calls it (OxContentCheck): 0 also
    // for a file that is not a table.
    static int VerifyTableFile(const char* name, AnsiString& problem);
    // Removes up to 100 index entries of a column (version-110 keys); the number removed.
    int DeleteAllIndex(COxrColInfo& column, int colNo);
    // ==== Conditions (OxRecordCond.cpp; the condition module is CondMod.h). A table is searched with a
    // conjunction of comparisons: AddCond for each, AddCondEnd, then the fetches take record ids from the
    // condition module.

    // Drops the condition: forwards to the further files' tables (multi-file mode) and deletes the module.
    virtual void ClearCond();
    // Adds the comparison code (oxr::Op...) of column name (exact match; an unknown name adds nothing) with
    // the value text. A module that has already served ids is replaced. On __REC__ID__ the id text "%d_%lu"
    // names a record of a further file: that file's table gets the comparison, every other file REJ.
    virtual void AddCond(const AnsiString& name, int code, const AnsiString& text);
    // Forwards to the further files' tables; a module left without any stream is deleted (the table then
    // yields no record).
    virtual void AddCondEnd();
    // The conditions ClearCond, AddCond(name, code, text) and AddCondEnd would set, made by giving the one
    // comparison of a module set that way (with another value) the value text: the module and its streams
    // are kept, so a run of look-ups by one key column makes no module per look-up. False, nothing
    // changed, when the conditions are of another shape or the table spreads over further files: the
    // caller sets them anew.
    virtual bool RebindCond(const AnsiString& name, int code, const AnsiString& text);
    // The records whose column name equals the value text, read straight through the column's index
    // (COxrKeyLookUp) instead of through conditions: what ClearCond, AddCond(name, EQL, text), AddCondEnd
    // and GetRecNB would give, in the same order, for a run of look-ups by key that need no condition
    // module. BeginKeyLookUp starts the look-up (the conditions set stay as they are); false, nothing
    // started, for a table spread over further files or a column or value the look-up does not serve.
    // NextKeyLookUp: 1 with the next record in values, -1 at the end or on a read failure (reported as
    // the fetch reports it).
    virtual bool BeginKeyLookUp(const AnsiString& name, const AnsiString& text);
    int NextKeyLookUp(COxrValueList& values);
    // The condition module; null when no condition is set. The table owns it.
    CCondMod* GetCondMod() const { return condMod_.get(); }

protected:
    // Recounts the columns after __REC__ID__ that have pair entries.
    void CountPairColumns();
    // The access-table id shifts the column list by one key.
    int ColumnShift() const { return acTableId_.IsEmpty() ? 0 : 1; }
    // Writes the column list; reports and gives false on failure.
    bool WriteColumns();
    // Creates and opens the table built in memory (creating_); true when there was none to create.
    bool CreatePending();
    // The value of the default rule "ID number" for a new record in column position.
    AnsiString NextIdNumber(int position);
    // Writes one header text record and keeps the text.
    bool SetHeaderText(unsigned key, const AnsiString& text, AnsiString& kept);

    // The body being read and the records examined by this file's non-blocking fetch, not yet added to
    // OxrCntGetRecSubNB: written for every row read, also by a reader thread while the consumer reads the
    // fields around (from the virtual table on), so on a cache line of their own.
    alignas(64) COxrBuffer body_;
    int examined_ = 0;
    alignas(64) int contIdx_ = 8;
    AnsiString rootDir_;
    AnsiString userId_, groupId_, acTableId_, accMode_;
    int pairCount_ = 0;
    AnsiString fileName_;
    AnsiString tableName_;
    std::unique_ptr<COrvex> file_;
    std::unique_ptr<COxrColInfoList> columns_;
    int version_ = 110;
    TStringList subFiles_;
    bool multiFile_ = false;
    bool noThread_ = false;
    bool readBeside_ = false;
    bool serialFetch_ = false;  // the current row fetch reads the files one after the other (no readers run)
    uint32_t recUniv_ = 0;
    uint32_t recUnivOpt_ = 0;
    std::vector<int> colMap_;
    OpenRefusal openRefusal_ = OpenRefusal::None;

    // ==== State of record bodies, indexes and record changes.
    // Record stores and deletes that the undo log of the current change records.
    bool StoreAdd(int idx, const void* rec, int len, int keyLen);
    bool StoreAppend(int idx, const void* rec, int len, int keyLen);
    bool StoreUpdate(int idx, const void* rec, int len, const void* oldRec, int oldLen);
    bool StoreDelete(int idx, const void* key, const void* oldRec, int oldLen);
    // Deletes the records of index idx whose keys (keyLen bytes each) follow each other in keys, in one
    // engine call (ascending keys share data blocks); a key without a record is passed over. Each record
    // removed is recorded as records holds it (null: the key is the whole record). The number removed, or
    // -1 when the engine failed.
    int StoreDeleteMany(int idx, const std::vector<unsigned char>& keys, int keyLen,
                        const std::vector<std::vector<unsigned char>>* records = nullptr);
    // The file lock of one record change: taken by the outermost change, released when it ends. Releasing
    // it ends the engine's change: false when that failed and the file took the change back.
    bool ChangeLock();
    bool ChangeUnlock();
    // The change lock held for one scope: ChangeLock on entry, ChangeUnlock on every way out (also when
    // the lock could not be taken: ChangeLock counts each call).
    class ChangeLockScope {
    public:
        explicit ChangeLockScope(COxRecord& table) : table_(table), locked_(table.ChangeLock()) {}
        ~ChangeLockScope() { table_.ChangeUnlock(); }
        ChangeLockScope(const ChangeLockScope&) = delete;
        ChangeLockScope& operator=(const ChangeLockScope&) = delete;
        bool Locked() const { return locked_; }

    private:
        COxRecord& table_;
        bool locked_;
    };
    // Begins and ends one record change: lock, undo log; End(false) rolls the change back. EndChange
    // answers whether the change stands: ok, and written to the file when it was the outermost one.
    bool BeginChange();
    bool EndChange(bool ok);
    // The body-scramble parameters of this file: the seed and option of its own header.
    const oxr::COxrBodyScramble& BodyScramble();
    // Reads the whole record of key from index idx into out; false when absent.
    bool ReadRecord(int idx, const void* key, std::vector<unsigned char>& out);
    // True when the table has paired columns and its file the pair index.
    bool HasPairIndex();
    // Deletes the pair keys of a record from the columns' pattern buffers (filled by DeleteIndex).
    void DeletePairIndex(uint32_t recId);
    // Issues the record id of an insert under the held file lock: the next id when given is 0, else given
    // (raising the counter when it is higher); highest tells whether the id is above every id issued.
    bool IssueRecordId(uint32_t given, uint32_t& id, bool& highest, AnsiString& error);
    // Raises counter kind (0 record ids, 1 string ids) of the table information by one; value receives the
    // new number. Inside this object's update batch the counter record is read once and written by
    // WriteHeldCounters; outside, at once.
    bool IncrementCounter(int kind, uint32_t& value);
    // Writes the counter record kept in memory, if any, and stops keeping it; false when it could not.
    bool WriteHeldCounters();
    // Tells the thread's id collector (OxrIssuedIds.h), if any, of the id an insert stored; inside an
    // update batch the id is also noted, to be withdrawn should the batch be taken back.
    void NoteIssued(uint32_t id);
    // Rebuild's work; keepIds: the records keep their ids and the copy the counter of this table.
    int RebuildInto(const AnsiString& newName, bool keepIds);
    // Raises this table's record-id counter to source's when that is higher (inside an update batch).
    bool KeepCounterOf(COrvex& source);
    // Walks the bodies of index 2 in id order inside an update batch, calling the progress callback before
    // each and visit with the values of each readable one; -1 when there is no record, the callback stops
    // or visit gives false, else the number of records walked less one.
    int ForEachBody(const std::function<bool(COxrValueList&)>& visit);
    // Replaces a record of this file by id, inside an update batch (ReplaceDataSp).
    bool ReplaceDataSp_b(uint32_t id, COxrValueList& values, COxrValueList* old);
    // Rewrites record id of this file as one change: reads its values into old (or a list of its own),
    // takes the new values from newValues and runs CmpWriteRec; failures are reported.
    // previousWanted false: newValues does not read previous, so the columns CmpWriteRec compares on their
    // stored bytes are not read into it.
    bool RewriteRecord(uint32_t id, COxrValueList* old,
                       const std::function<COxrValueList&(COxrValueList& previous)>& newValues,
                       bool previousWanted = true);
    // Reads and rebuilds the values of record id; false when absent or unreadable. raw, when given,
    // receives the body's first engine record as stored; leftAt as BodyValues'.
    bool ReadValues(uint32_t id, COxrValueList& values, std::vector<unsigned char>* raw = nullptr,
                    std::vector<int>* leftAt = nullptr);

    oxr::COxrBodyScramble bodyScramble_;
    // The first engine record of the body RewriteRecord read, while its change runs: RewriteBody updates
    // it in place without reading it again.
    std::vector<unsigned char> heldBody_;
    uint32_t heldBodyId_ = 0;
    bool heldBodyValid_ = false;
    // The old values RewriteRecord left partly unread, while its change runs (else null); the plain body they
    // were read from (BodyValues with leftAt); per column the place in it of the stored form of a value left
    // unread (-1: read).
    const COxrValueList* heldFormsOf_ = nullptr;
    std::vector<unsigned char> heldPlain_;
    std::vector<int> heldFormsAt_;
    // RewriteRecord's old values when its caller keeps none, kept for the next change; busy while in use.
    COxrValueList rewriteOld_;
    bool rewriteOldBusy_ = false;
    COxrUndoLog undo_;
    int batchDepth_ = 0;            // UpdBgn calls not yet ended
    std::vector<uint32_t> batchIssued_;  // ids issued to a collector (OxrIssuedIds.h) in the open batch
    bool creating_ = false;         // columns_ holds a table made in memory whose file is not yet created
    bool countersHeld_ = false;     // heldCounters_ holds the counter record, newer than the file's
    COxrTableInfo heldCounters_;
    int changeDepth_ = 0;
    bool changeLocked_ = false;
    bool uniqueRefused_ = false;  // the last index write failed on a unique column's value held elsewhere
    COxrValueList insertValues_;     // InsertSp_a's values, filled again by each insert
    bool insertValuesBusy_ = false;  // an InsertSp_a is filling insertValues_
    bool compareMode_ = false;
    COxrBuffer work_{512};
    std::vector<unsigned char> scratch_;
    // ==== State of enumeration and fetch, and of the index check.
    // Reads the record of id (4 bytes) into the body buffer and rebuilds its values; false for a record
    // without a body (deleted meanwhile) or an unreadable one. A read failure at file-system level is noted
    // to end the walk; a body that is there but cannot be read, to be reported when the fetch ends.
    bool ReadFetched(const unsigned char* id, COxrValueList& values);
    // The values of the body whose first engine record is rec (len bytes, valid until the next call on
    // the file): read where it lies when it is whole and plain (PlainBodyLength), else through the body
    // buffer as ReadBodyExt reads it. False as ReadBodyExt or MakeValueList. leftAt, when given: read from
    // a copy of the plain body in heldPlain_, as MakeValueList reads with leftAt.
    bool BodyValues(const unsigned char* rec, int len, COxrValueList& values, std::vector<int>* leftAt = nullptr);
    // The stored length of a body record that is the whole body as it was written (not continued,
    // compressed or scrambled), so its values can be read in place; -1 otherwise.
    int PlainBodyLength(const unsigned char* rec, int len);
    // One record of a non-blocking walk (enumeration: the enumeration requests, else the record-id ones): 1
    // with a matching record in values, 0 or -1 as the request gave them (-1 also when the file cannot be
    // read), 2 for an id whose record is unreadable or fails the body check.
    int NextMatch(bool enumeration, COxrValueList& values);
    // NextMatch of a walk by record ids: the ids a batch at a time, with the bodies of a batch read in id
    // order where the walk gives them out of it (CIdsAhead).
    int NextAhead(COxrValueList& values);
    // The next id CIdsAhead holds, with its record (its body read ahead or read now): as NextMatch answers.
    int NextOfAhead(COxrValueList& values);
    // NextMatch of a walk over every record (CCondMod::WalksAllRecords): the body index's next record is
    // the body itself, read without a look-up by id.
    int NextBody(COxrValueList& values);
    // GetEnumNB over a column whose enumeration takes every value (CCondMod::EnumsWholeColumn) or the values
    // its own conditions accept (EnumsBoundedColumn): the texts
    // in the dictionary's order, as the occurrence walk would give them, without reading a record but for
    // texts longer than the dictionary keeps.
    int GetEnumDictNB(TStringList& out);
    // GetEnumNB_th over such a column: the dictionary's texts in order, each with the first record holding it
    // that reads, without reading the records of texts already taken.
    int GetEnumDictNB_th(TOxRecordTh* thread, COxrValueList& values, TStringList& out);
    // True when the enumeration column is a string column of a version 110 file enumerated with no other
    // condition (CCondMod::EnumsWholeColumn), or under conditions on itself alone (EnumsBoundedColumn):
    // its dictionary lists its texts.
    bool UsesDictionary();
    // The next text of the enumeration column's dictionary walk, over the whole column or bounded by its
    // conditions (the text then accepted by them): 1 with the text, 0 for an entry passed over, -1 at the
    // end or on a failure (noted).
    int NextDictText(AnsiString& text);
    // True when an enumeration on this table (thread: for that reader) passes over text.
    bool EnumKnown(TOxRecordTh* thread, const AnsiString& text);
    // The text of string id sid as the first record holding it has it in column colNo; false when no
    // record holding it can be read.
    bool ReadDictText(uint32_t sid, int colNo, AnsiString& text);
    // Notes that the fetch ends on a failure: of the last engine call at file-system level, or the fault
    // that ended the condition module's walk. True when there was one.
    bool NoteReadFailure();
    // Creates the reader threads of every file (row or enumeration readers) and starts them unless the
    // no-thread flag is set.
    void StartThread(bool enumeration);
    // True when multi-file mode is on and at least one further file's table is open.
    bool HasFurtherFiles() const;
    // The further files whose tables are open, in multi-file mode (else 0).
    int FurtherFileCount() const;
    // Sets or resets every reader's event. Require: fetchMutex_ held.
    void ResumeReaders();
    void PauseReaders();
    // Reports a reader's read failure once per fetch, on the consumer's thread.
    void ReportFetchFailure();
    // Before the consumer sleeps: looks out for a hand-over for a short while; true when one came.
    bool AwaitHandOver();
    // The threaded fetch's next row, filled into values from its handed-over image (1); else 0 (after
    // waiting for the readers at most 100 ms) or -1 once every reader has ended.
    int NextHandedRow(COxrValueList& values);
    // The dictionary walk of EnumList2 and EnumList on an older-layout file; false when OxrEnumAbort or the
    // callback ended it early.
    bool EnumListStringV100(TStringList& out, int colNo, COxrColInfo& column, int maxLen, int (*callback)(int count));
    // Highest (highest true) or least text or numeric display text of column number, and of a column by
    // name (GetHighest, GetLeast).
    bool ExtremeStr(int number, const COxrColInfo& column, bool highest, AnsiString& out);
    bool ExtremeNum(int number, const COxrColInfo& column, bool highest, AnsiString& out);
    bool Extreme(const AnsiString& name, bool highest, AnsiString& out);
    // One step of the index check; false when the walk ends.
    bool CheckColIndexStep();
    // True when text is among the accepted values (under fetchMutex_).
    bool IsAccepted(const AnsiString& text);
    // True when text is accepted or waits in a reader's queue (OfferEnum) (under fetchMutex_).
    bool IsKnown(const AnsiString& text);
    // Value 0 of a record of further file fileNo becomes the string value "%d_%lu" (file number, id).
    static void SetFurtherId(int fileNo, COxrValueList& values);
    // Makes a row that reader's file gave one of this table: for a further file the id text above and
    // the main table's column order; a row of the main file stays as it is.
    void AsMainRow(const TOxRecordTh& reader, COxrValueList& values) const;

    AnsiString enumColName_;
    int enumColPos_ = -1;
    int enumMaxLen_ = 200;
    AnsiString enumDictText_;         // the text GetEnumDictNB_th delivered last (cut) ...
    bool enumDictDelivered_ = false;  // ... from the dictionary entry it walks
    // Texts delivered by enumerations, each with its place in the order of acceptance, and the texts the
    // enumeration readers found in this run (under fetchMutex_). Hashed: an enumeration asks once per value.
    std::unordered_map<std::string, int> enumAccepted_;
    std::unordered_set<std::string> enumOffered_;
    bool enumRows_ = true;  // an enumeration result comes with its row (SetEnumRows)
    std::vector<TOxRecordTh*> threads_;    // reader threads, owned
    int threadCur_ = 0;                    // no-thread mode: the reader whose file is being read
    int threadsRunning_ = 0;               // readers not yet ended (under fetchMutex_)
    // Per enumeration reader (by its index) the results handed over and not yet taken, in the reader's
    // order, and whether the reader has ended (under fetchMutex_).
    std::vector<std::deque<std::unique_ptr<COxrEnumResult>>> enumQueues_;
    std::vector<bool> enumEnded_;
    std::vector<bool> enumPaused_;  // the reader waits until its queue drains
    // Per reader (by its index) the batches the consumer has read, for that reader to fill again, the last
    // read on top (under fetchMutex_).
    std::vector<std::vector<std::unique_ptr<COxrBatch>>> spareBatches_;
    // The consumer's side of the threaded fetch: the batch being read. Only the consumer touches it, on
    // cache lines of its own.
    struct alignas(64) ConsumerSide {
        std::unique_ptr<COxrBatch> reading;  // the batch being read
        size_t pos = 0;                      // where its next row's image lies
        int row = 0;                         // rows of it read
        bool threaded = false;               // reader threads hand the rows over
    };
    ConsumerSide consumer_;
    // The consumer waits for rows: the next reader to have one hands its batch over at once. Read by
    // every reader for every row: on a cache line of its own, away from what the readers write.
    alignas(64) std::atomic<bool> consumerIdle_{false};
    // Counts hand-overs and readers ending, for a consumer looking out for them (written by the readers:
    // on a line of its own, away from what the consumer reads for every row).
    alignas(64) std::atomic<int> handOvers_{0};
    char handOversPad_[64 - sizeof(std::atomic<int>)] = {};
    std::deque<std::unique_ptr<COxrBatch>> batches_;  // batches handed over, not yet taken (under fetchMutex_)
    int batchesIn_ = 0;                    // batches handed over (under fetchMutex_)
    int batchesTaken_ = 0;                 // batches taken by the consumer
    bool restart_ = true;                  // the next fetch starts the readers
    bool paused_ = false;                  // under fetchMutex_
    bool consumerAsleep_ = false;          // sleeps on fetchEvent_: hand-overs wake it (under fetchMutex_)
    bool stopping_ = false;                // the readers are being stopped (under fetchMutex_)
    std::atomic<bool> fetchFailed_{false}; // this file could not be read (the walk ends)
    std::atomic<bool> bodyUnreadable_{false}; // a record's body is there but cannot be read (it was skipped)
    bool readerFailed_ = false;            // a reader met a read failure (under fetchMutex_)
    bool failureReported_ = false;
    TEvent fetchEvent_{true, false};
    TMutex fetchMutex_;
    // Index check scan state.
    bool checkCurrent_ = false;
    std::unique_ptr<COxrBuffer> checkBuffer_;
    std::unique_ptr<COxrValueList> checkValues_;
    bool checkWasOpen_ = false;
    bool checkClean_ = false;  // a removal batch of this check found nothing stale: later ones would not either

    // ==== State of the conditions.
    std::unique_ptr<CCondMod> condMod_;
    COxrKeyLookUp keyLookUp_;  // the look-up by key BeginKeyLookUp started
};
