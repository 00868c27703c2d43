// SumColSearch: the search of a folder whose captions or conditions use summary columns ("__集計表__"),
// computed columns that need the summary, or column functions. The record layer cannot decide those, so
// the listing runs under the path condition without the comparisons on them; a private summary of the
// listed rows (one row per record, duplicates dropped) then gives every record its group's values, the
// computed columns follow in dependency order, and the whole condition is applied in memory.
//
// These are functions of the summary layer over a run-time node (CDbFolder), which itself cannot build
// summaries. GetRecs (the first form), ProcessCond, ConvertRecs and GetFromRecs run in the searching
// dialog's worker and talk to the dialog only through ShowCount, ShowLabel and its flags; the node, its
// definition and the rows belong to that worker while it runs.
#pragma once
#include <functional>
#include <memory>

#include "query/conditions/CondTreeNode.h"
#include "rtl/AnsiString.h"

class CCapInfoList;
class CDbFolder;
class CRecidRegistry;
class CStringsList;
class CSummaryMod;
class TDoingDlg;
class TSearchingDlg;

// The record-id registry of a result (the windows' CListViewRecids), set up for a caption list; the layer
// that owns it installs the maker. Without one every fetched row is taken.
typedef std::function<std::unique_ptr<CRecidRegistry>(CCapInfoList* caps)> TRecidsMaker;
extern TRecidsMaker NewSearchRecids;

// The message of a comparison on a summary column that no shown summary caption carries.
extern const char* const UnknownColumnMessage;  // "検索条件中に不明のカラムがあります。"

// The condition the listing of node's full search runs under: the path condition (GetAndCond) without the
// comparisons on "__集計表__" columns and on the computed captions that need the summary or column
// functions. special says whether the search computes anything after the listing.
AnsiString SumListingCond(CDbFolder* node, bool* special = nullptr);

// Fills rows with node's records, summary and computed columns included (see the header comment). dialog
// (may be null) shows the phases, takes abort requests (the rows so far kept, Interrupted set) and
// receives a failure (ErrorState 1, ErrorText, Interrupted; the rows emptied). Nothing without rows, a
// caption list or a table name. True unless the search failed.
bool GetRecs(CDbFolder* node, TSearchingDlg* dialog, CStringsList* rows);
// The same in a searching dialog's worker (modal; directly in batch mode). False, nothing done, when the
// definition has no table name or the node no caption list; else true, failures left unreported.
bool GetRecs(CDbFolder* node, CStringsList* rows);
// The worker procedure of a searching dialog: GetRecs with the dialog and its DstRows.
void GetRecs_th(CDbFolder* node, TDoingDlg* sender);

// Parses cond (quoted literals expanded), resolves it against caps and sumCaps with table as the table of
// bare names, and runs ProcessCond with the tree. Nothing when caps, rows, sumCaps or sumRows is missing.
// False, the rows emptied and the failure given to the dialog, when a comparison names a summary column
// that sumCaps does not carry.
bool ResolveSumCond(CDbFolder* node, TSearchingDlg* dialog, const AnsiString& cond, const AnsiString& table,
                    CCapInfoList* caps, CStringsList* rows, CCapInfoList* sumCaps, CStringsList* sumRows,
                    CSummaryMod* summary);
// Computes the column-function columns of rows (from the last caption to the first, over the whole row
// list), then with a summary copies each summary row's values into the records it was made from, computes
// the summary-dependent columns and judges tree (may be null) on each record; with a tree the failing rows
// are removed and freed.
void ProcessCond(CDbFolder* node, TSearchingDlg* dialog, CCondTreeNode* tree, CCapInfoList* caps, CStringsList* rows,
                 CCapInfoList* sumCaps, CStringsList* sumRows, CSummaryMod* summary);
// Computes the definition's computed columns of rows (phase "拡張項目を処理中・・・" with a dialog).
void ProcessFreeCols(CDbFolder* node, TSearchingDlg* dialog, CCapInfoList* caps, CStringsList* rows);
// One step of a derived search: node's rows from the rows of the node above (previous), which rows hold
// in previous's caption layout. With first the full search runs instead. False when the step failed (the
// failure given to the dialog).
bool GetFromRecs(CDbFolder* node, TSearchingDlg* dialog, bool first, CDbFolder* previous, CStringsList* rows);
