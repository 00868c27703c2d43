// The settings of imports and table copies: how many rows go into one insert, and whether a run that
// stops early keeps the rows it stored. The main window reads them from the settings file at start-up
// (DB/CsvGatherCount, ReadCsv/KeepStored); the import parameter text stored with folders is not touched.
#pragma once
#include <atomic>

class TIniFile;

// Rows that imports, saved summaries and table copies gather into one insert (997 unless the settings
// file's key CsvGatherCount of section DB gives another value; values below 1 count as 1).
extern std::atomic<int> RthRecsCountMax;
// False (the default): an import that is aborted, meets a failing row or batch, or cannot read its source
// to the end takes back everything it added, changed and deleted, so the table is as it was. True: what
// was stored before the stop stays, as the user chose (ReadCsv/KeepStored).
extern std::atomic<bool> ReadCsvKeepStored;

// True: the import dialog offers the log kinds (ReadCsv/Detail); false by default.
extern std::atomic<bool> ReadCsvDetail;

// Reads them from the settings file; missing keys keep the current values.
void ReadImportSettings(TIniFile& ini);
// The batch size in force (RthRecsCountMax, at least 1).
int ImportBatchSize();

// An import that adds rows (with no command per row) writes its batches in groups: each group is one
// change of the table file, flushed to the disk once, ending when it holds ImportGroupRowsMax rows or has
// been open ImportGroupMsMax milliseconds, whichever comes first (process-wide; at least 1 each).
extern std::atomic<int> ImportGroupRowsMax;
extern std::atomic<int> ImportGroupMsMax;
int ImportGroupRows();
int ImportGroupMs();
