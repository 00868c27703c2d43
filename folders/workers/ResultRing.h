// The ring of kept result rows: a search keeps at most a row limit of rows; past it each new row takes the
// place of the oldest kept one, while the summary still receives every row. The GUI thread's fetch, the
// in-memory narrowing and the listing worker keep rows by this one rule, and the fetches take the rows of
// a listing by one road (TakeListedRow).
#pragma once

class CListRowSink;
class CListSource;
class CRecidRegistry;
class CStringsList;
class TStringList;

// Keeps row in rows and hands it to sink (when given): appended while rows holds fewer than rowLimit rows
// (or rowLimit is 0 or less); otherwise it replaces the row at taken modulo rows' count, the oldest kept
// one, which goes to sink->KeepSource (the summary may still point to it) or is freed without a sink.
// taken is the number of rows taken before this one; the caller counts this one. rows takes ownership.
void RingKeepRow(CStringsList* rows, int taken, int rowLimit, TStringList* row, CListRowSink* sink);

// One step of a fetch from source into a result: the next row comes packed (CListSource::ListNextPackedNB),
// is dropped when recids (when given) has its record ids already, and is kept by RingKeepRow otherwise
// (taken: the rows taken before). 1 a row was kept, 0 none was (none ready yet, or a repeat), -1 the
// listing is over.
int TakeListedRow(CListSource* source, CRecidRegistry* recids, CStringsList* rows, int taken, int rowLimit,
                  CListRowSink* sink);
