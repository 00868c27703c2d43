// RowLayout: rows moved between two caption layouts of the same table. Result rows hold one cell per
// caption; a folder with its own display columns orders them its own way, so rows derived from another
// folder's result are rebuilt cell by cell, matched by stored name. Computed and summary columns are
// recomputed by the searches and play no part in whether two layouts fit.
#pragma once

class CCapInfoList;
class CStringsList;
class TSearchingDlg;

// True when a and b name the same record columns (stored names; "__拡張項目__" and "__集計表__" columns
// ignored), or are the same list; false when either is missing.
bool Convertible(const CCapInfoList* a, const CCapInfoList* b);
// Rewrites every row of rows from the layout from to the layout to: one cell per caption of to, taken
// from the cell of from's caption of the same stored name, empty when from has none. Nothing when a list
// is missing, the lists are the same or every caption of to sits at its own place in from. With a dialog:
// the phase "書式を変換中・・・", the row count, a stop at its abort request (Interrupted set).
void ConvertRecs(TSearchingDlg* dialog, const CCapInfoList* from, CStringsList* rows, const CCapInfoList* to);
