// CImportUndo: what one import run did to its target table, so that a run that stops early (aborted, a
// failing row or batch, a source that cannot be read to the end) can take it all back and leave the table
// as it was. Rows the run added are known by the record ids its own inserts were issued: Begin attaches an
// id collector (OxrIssuedIds.h) to the calling thread, on which the run then inserts. Records the run is
// about to update or delete are kept whole (record id and every column, the owner columns among them)
// before the change; taking back deletes what was added, then puts each kept record back under its own id
// with the values it had before its first change in the run.
//
// Rows another user adds to the same table while the run goes on (another process, or another thread of
// this one) are not the run's and stay; so do the changes others make to records the run never touched. A
// process that dies during a run keeps every change that was complete (a batch of added rows, a batch of
// updated or added rows, a delete: each is one journaled change of the file), and nothing is taken back.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class COxRecord;
class COxrIssuedIds;
class CRecFileList;
class CRecSelect;
class CTableInfo;

class CImportUndo {
public:
    CImportUndo();
    ~CImportUndo();
    CImportUndo(const CImportUndo&) = delete;
    CImportUndo& operator=(const CImportUndo&) = delete;

    // Starts recording the changes to table (through files) that the calling thread makes: collects the ids
    // of its inserts from now on and notes the table's columns. False, with error set, when the table
    // cannot be taken back (its counter cannot be read, or it has further files); a table whose file does
    // not exist yet may be.
    bool Begin(CRecFileList* files, const AnsiString& table, AnsiString& error);
    bool Active() const { return active_; }
    // Keeps the records of the table that match cond as they are now (unfiltered: the run's own change
    // is filtered when it happens). Records added by the run and records kept before are skipped; matched
    // receives the number of records that match, those among them. False, with error set, when they
    // cannot be read. through: a query of the caller over the same files to read with (its table object
    // may hold an update batch whose changes only it sees); null: a query of its own.
    bool Keep(const AnsiString& cond, int& matched, AnsiString& error, CRecSelect* through = nullptr);
    // Keeps the record a query of the table has current (record, every column read), unless the run added
    // it or kept it before: an update keeps what it changes as it meets it, with no look-up of its own.
    // False, with error set, when its record id or a column is missing.
    bool KeepRecord(const CTableInfo& record, AnsiString& error);
    // Takes back every change the run made since Begin and stops recording. Called on the thread that
    // began. The number of added records deleted goes to
    // removed, of kept records put back to restored. False, with error set, when something could not be
    // taken back (the rest still is).
    bool Rollback(int& removed, int& restored, AnsiString& error);
    // Stops recording; the changes stand.
    void End();

private:
    bool CanTakeBack(AnsiString& error);
    // Keeps image (values packed by Pack) as the first image of record id, unless the run added that record
    // or kept it before: copied to the end of the last chunk of keptChunks_, or of a new one.
    void KeepFirst(uint32_t id, const std::string& image);
    // The last chunk of keptChunks_ when it has room for bytes more without growing, else a new one.
    std::string& ChunkWithRoom(size_t bytes);
    // A record's values as one text, each value its length (4 bytes) and its bytes. Unpack gives the size
    // bytes of an image packed at at of chunk back in order.
    static void Pack(std::string& image, const char* value, size_t length);
    static void Unpack(const std::string& chunk, size_t at, size_t size, TStringList& values);
    // The ids of the kept records in ascending order, the order they are put back in.
    std::vector<uint32_t> KeptIds() const;

    bool active_ = false;
    CRecFileList* files_ = nullptr;
    AnsiString table_;
    std::unique_ptr<COxrIssuedIds> added_;  // the ids of the rows the run added
    TStringList columns_;            // every column but the record id, in table order
    AnsiString selectCols_;          // "table.__REC__ID__,table.c1,..."
    // Where a kept image lies: its chunk of keptChunks_, its place and its size there; stored: the image is
    // the record's body as the file held it (one engine record), else values packed by Pack.
    struct KeptAt {
        size_t chunk = 0;
        size_t at = 0;
        size_t size = 0;
        bool stored = false;
    };
    // The texts of columns_ of a kept image, in order; false when a stored body cannot be read back.
    bool KeptTexts(COxRecord& rec, const KeptAt& kept, TStringList& texts);
    // record id -> values of columns_, packed. Hashed: the records an update meets come in any order, and
    // a tree's walk to each of many thousands misses the processor's cache at every level.
    std::unordered_map<uint32_t, KeptAt> kept_;
    // The kept images one after the other, in chunks of about a megabyte: one allocation per chunk rather
    // than per record.
    std::vector<std::string> keptChunks_;
    std::string image_;  // the image being packed, its room kept for the next
    std::unique_ptr<CRecSelect> query_;  // Keep's query, kept open over the run (owner files_)
    std::vector<int> recordAt_;          // KeepRecord: the record id's place among a record's values, then each of columns_'s
};
