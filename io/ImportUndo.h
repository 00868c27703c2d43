// CImportUndo: what one import run did to its target table, so that a run that stops early (aborted, a
// failing row or batch, a source that cannot be read to the end) can take it all back and leave the table
// as it was. Rows the run added are known by their record ids, which the table issues in ascending order:
// every id above the highest one issued before the run. Records the run is about to update or delete are
// kept whole (record id and every column, the owner columns among them) before the change; taking back
// deletes what was added, then puts each kept record back under its own id with the values it had before
// its first change in the run.
//
// The record files are not locked against other users (as everywhere in the system): rows another user
// adds to the same table while the run goes on are taken back with the run's. A process that dies during
// a run keeps every change that was complete (a batch of added rows, a batch of updated or added rows, a
// delete: each is one journaled change of the file), and nothing is taken back.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CRecFileList;
class CRecSelect;

class CImportUndo {
public:
    CImportUndo();
    ~CImportUndo();
    CImportUndo(const CImportUndo&) = delete;
    CImportUndo& operator=(const CImportUndo&) = delete;

    // Starts recording the changes to table (through files): notes the highest record id issued so far and
    // the table's columns. False, with error set, when the table's counter cannot be read (a table that
    // cannot be taken back); a table whose file does not exist yet starts from 0.
    bool Begin(CRecFileList* files, const AnsiString& table, AnsiString& error);
    bool Active() const { return active_; }
    // Keeps the records of the table that match cond as they are now (unfiltered: the run's own change
    // is filtered when it happens). Records added by the run and records kept before are skipped; matched
    // receives the number of records that match, those among them. False, with error set, when they
    // cannot be read. through: a query of the caller over the same files to read with (its table object
    // may hold an update batch whose changes only it sees); null: a query of its own.
    bool Keep(const AnsiString& cond, int& matched, AnsiString& error, CRecSelect* through = nullptr);
    // Takes back every change since Begin and stops recording. The number of added records deleted goes to
    // removed, of kept records put back to restored. False, with error set, when something could not be
    // taken back (the rest still is).
    bool Rollback(int& removed, int& restored, AnsiString& error);
    // Stops recording; the changes stand.
    void End();

private:
    uint32_t HighestId(AnsiString& error, bool& ok);

    bool active_ = false;
    CRecFileList* files_ = nullptr;
    AnsiString table_;
    uint32_t baseId_ = 0;            // the highest record id issued before the run
    TStringList columns_;            // every column but the record id, in table order
    AnsiString selectCols_;          // "table.__REC__ID__,table.c1,..."
    std::map<uint32_t, std::vector<std::string>> kept_;  // record id -> values of columns_
    std::unique_ptr<CRecSelect> query_;  // Keep's query, kept open over the run (owner files_)
};
