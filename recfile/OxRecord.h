// COxRecord: one table of the system over its record file (or, in multi-file mode, a main file and
// further files of the same table read together). It creates, opens and closes the file laid out as
// OxrLayout.h fixes, keeps the column definitions, adds columns with their value rules, keeps the owner,
// group, access-mode and access-table texts of the header, and applies the columns' default rules.
// Everything above the record files reaches tables through this class's virtual interface.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "recfile/OxrBuffer.h"
#include "recfile/OxrColInfoList.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class COrvex;
class COxrValue;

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
    // Opens the main file: 1 when already open, 0 when opened, -1 on failure (reported as
    // "ファイルがオープンできません。" when report is set). Reads the counters and version, the owner,
    // group, access-mode and access-table texts, and the column list.
    virtual int Open_a(bool report);
    // Closes the subordinate tables (they stay constructed) and the main file; 1 when the table was not
    // open, else 0.
    virtual int Close();
    // Creates an empty table file of this table's version: header records and a column list holding
    // only __REC__ID__. The table stays closed. A file that already exists is refused (it would be
    // overwritten). Failures are reported and give false.
    virtual bool Create();
    // Creates the file when it is missing, then opens the table; true when open.
    virtual bool CreateOpen();
    // Deletes the main file only (not its extension or subordinate files).
    virtual bool DeleteFile();
    // Appends a column of type (OxrValueType) to the table, creating and opening the table first when
    // needed. width only counts for string and keyword columns of the older layout. Failures are
    // reported and give false.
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
    // Builds the column map against the main table's columns: for each main position the position of the
    // column of the same name here, or -1. No map for this table's own list or when every column maps
    // onto itself.
    void CompareCols(const COxrColInfoList* mainColumns);
    // The column map (empty when there is none).
    const std::vector<int>& ColumnMap() const { return colMap_; }
    // Deletes every subordinate table and empties the list of subordinate names.
    void ClearFileNames();
    // Begin and end an engine update batch on every subordinate table and on the main file.
    void UpdBgn();
    void UpdEnd();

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
    const AnsiString& GetRootDir() const { return rootDir_; }
    // The column definitions; null while the table is closed. The table owns them.
    COxrColInfoList* GetColInfoList() const { return columns_.get(); }
    // The open file; null while closed. The table owns it.
    COrvex* GetOrvex() const { return file_.get(); }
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

protected:
    // Recounts the columns after __REC__ID__ that have pair entries.
    void CountPairColumns();
    // The access-table id shifts the column list by one key.
    int ColumnShift() const { return acTableId_.IsEmpty() ? 0 : 1; }
    // Writes the column list; reports and gives false on failure.
    bool WriteColumns();
    // The value of the default rule "ID number" for a new record in column position.
    AnsiString NextIdNumber(int position);
    // Writes one header text record and keeps the text.
    bool SetHeaderText(unsigned key, const AnsiString& text, AnsiString& kept);

    COxrBuffer body_;
    int contIdx_ = 8;
    AnsiString rootDir_;
    AnsiString userId_, groupId_, acTableId_, accMode_;
    int pairCount_ = 0;
    AnsiString fileName_;
    std::unique_ptr<COrvex> file_;
    std::unique_ptr<COxrColInfoList> columns_;
    int version_ = 110;
    TStringList subFiles_;
    bool multiFile_ = false;
    bool noThread_ = false;
    uint32_t recUniv_ = 0;
    uint32_t recUnivOpt_ = 0;
    std::vector<int> colMap_;
};
