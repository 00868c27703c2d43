// The table copy of a restructuring: the records of a folder copied into a rebuilt table along a column
// mapping, behind a progress dialog. The copy itself is the import worker's (a layer above), which installs
// its run here; without one no copy can run.
#pragma once
#include <cstdint>
#include <functional>

class CDbFolder;
class CRuleFolderTbl;
class TStringList;

struct CTableCopyJob {
    CDbFolder* Source = nullptr;         // the folder whose records are read, with its captions
    CRuleFolderTbl* Target = nullptr;    // the table folder of the table written
    const TStringList* OldNames = nullptr;  // stored names of the source columns
    const TStringList* NewNames = nullptr;  // the target column of each, at the same position
    bool MatchingOnly = false;           // only the records the folder's search conditions select
};

struct CTableCopyResult {
    int Saved = 0;
    int Errors = 0;
    uint64_t TotalMs = 0, ReadMs = 0, SaveMs = 0;
};

typedef std::function<void(const CTableCopyJob& job, CTableCopyResult& result)> TTableCopyRun;

// Installs the copy (an empty function removes it).
void SetTableCopyRun(TTableCopyRun run);
// Runs the installed copy; without one, nothing is copied and the result counts one error.
void RunTableCopy(const CTableCopyJob& job, CTableCopyResult& result);
