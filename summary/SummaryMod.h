// CSummaryMod: one summary over the records of a search. It groups the source records by the viewpoint
// columns (dates bucketed by year, month, weekday and the like), keeps one row per group with one
// accumulator (CSumVal) per aggregate column, then sorts the rows, recomputes their cells (group totals
// for columns between viewpoints, subtotal columns, filler rows for aligned viewpoints) and orders them by
// the columns' sort keys.
//
// A summary is filled in one pass: SetRuleFolder, Reset, SetName, AddSource for every record, Sort and
// PostSort. A row is a TStringList of ColCount + 1 strings: the cell text of each column position, then
// an empty string whose object is the row's CSumValList. The views built over the rows (subtotal rows,
// cross table, mixed view, total view, drill-down, filters) are caches that every change of rows or
// captions drops.
//
// The summary has no lock: one thread at a time fills, sorts and reads it.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/workers/ListPorts.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"
#include "rtl/UnicodeString.h"
#include "summary/CroCapList.h"
#include "summary/values/SumValList.h"

class CCapInfo;
class CRuleFolder;
class CSumMacro;
class CTopRuleFolder;
class TObject;
class TStream;
class TStringGridEx;

// The caption-change callback of a summary, with the object that changed them.
typedef std::function<void(TObject* sender)> TChangeCapsEvent;

// Summary settings without a settings key: compiled values that nothing changes.
constexpr int SmCrossAlertCount = 3000;  // cross-table columns from which the user is asked to confirm
constexpr int SmInsertTotalRow = 1;      // subtotal and grand-total rows even without marked viewpoints
constexpr int SmViewStringNoJoin = 1;    // read by the chart data and the filters
constexpr int SmViewStringType = 1;      // read by the chart data and the filters

class CSummaryMod : public CListRowSink {
public:
    // Empty: no captions, no rows, SrcListValid on.
    CSummaryMod();
    // Frees the owned lists; the rows of Dst only when they are the summary's own (OwnDst).
    ~CSummaryMod() override;
    CSummaryMod(const CSummaryMod&) = delete;
    CSummaryMod& operator=(const CSummaryMod&) = delete;

    // ---- Definition and record intake (SummaryMod.cpp, SummaryModIntake.cpp)

    // Binds the folder the summary belongs to, with the fiscal-year start ("M/D") its definitions give;
    // a null folder leaves the fiscal start empty. Call it before Reset.
    void SetRuleFolder(CRuleFolder* folder, const UnicodeString& fiscalStart);
    // Sets SrcCaps, then the two-argument Reset.
    void Reset(CStringsList* rows, CCapInfoList* caps, CCapInfoList* srcCaps);
    // Restarts on a definition: rows go to the given list (or the summary's own when null), the captions
    // are caps (the caller keeps owning it; a definition without a shown caption gets a "件数" count
    // caption appended, which caps then owns), every row, accumulator and view is dropped.
    void Reset(CStringsList* rows, CCapInfoList* caps);
    // Rebuilds the working captions from AllCaps: the shown ones, numbered, bound to their source
    // columns, aggregates typed, headings made unique ("金額", "金額#1", ...).
    void RemakeCaps();
    // Adds one source record (cells in SrcCaps order); ignored once sorted. The record stays the caller's
    // and must stay valid while SrcListValid is on (see KeepSource).
    void AddSource(TStringList* record) override;
    // Adds a record whose group path (one UTF-16 key per viewpoint) is given.
    void AddSource_a(TStringList* record, const std::vector<UnicodeString>& keys);
    // Appends a new empty row to Dst and returns it.
    TStringList* NewDstList();
    // Accumulates a record into a row; keys are the 8-bit key texts of the viewpoints.
    void AddSourceX(TStringList* record, TStringList* row, const std::vector<AnsiString>& keys);
    // A new row for another caption list (drill-down, mixed view): an empty cell per caption and a value
    // list of empty slots (added to owner when given); a template gives its objects and viewpoint texts.
    // The row is in no row list; the caller owns it.
    static TStringList* NewDst(CCapInfoList* caps, CSumValListList* owner, TStringList* templ);
    // Takes over a source record that its owner drops while the summary may still point to it (the
    // listing overwrites its oldest row at the row limit): the record stays valid for GetSrcList until
    // the next Reset or the summary's end. The caller must not use or free it afterwards.
    void KeepSource(TStringList* record) override;

    // ---- Resets of the views
    // Drops the filter: frees DstVis and PreDstVis (not their rows), clears FilterList; answers how many
    // rows DstVis had.
    int ResetVisible();
    // Frees the inserted subtotal rows with their value lists and empties GridDst.
    void ClearSubTotRows();
    // Frees the total view's rows and nested summary.
    void ResetTotal();
    // Frees the cross table's rows, captions, value lists and header totals.
    void ResetCross();
    // Frees the mixed view's rows and captions, then ResetTotal and ResetCross.
    void ResetMix();
    // Frees the drill-down rows, captions and value lists.
    void ResetDrill();

    // ---- Sorting and recomputation (SummaryModSort.cpp, SummaryModAlign.cpp, SummaryModKeys.cpp)

    // Sorts once (Sort_g); an overflow is reported in a box titled "EOverflow", the summary left as far
    // as it got.
    void Sort();
    // Viewpoint order, recomputation, then the sort keys' order; sets Sorted. Nothing when Caps is null or
    // Sorted is set.
    void Sort_g();
    // Clears Sorted: the next Sort sorts again and records are accepted again.
    void SortReset() { Sorted = false; }
    // Recomputes every aggregate cell of CurDst.
    void RecalcSum();
    // CurDst: Dst, or Dst joined with the rows of the adopted summaries (Smmds).
    void MkCompoDst();
    // Recomputes the columns from column on over rows firstRow .. firstRow + rowCount - 1.
    void RecalcSumHir(int column, int firstRow, int rowCount);
    // Recomputes one aggregate column over one group of rows; StrDstSum is the same.
    void NumDstSum(int column, int firstRow, int lastRow, CCapInfo* cap);
    void StrDstSum(int column, int firstRow, int lastRow, CCapInfo* cap) { NumDstSum(column, firstRow, lastRow, cap); }
    // Recomputes a subtotal column over one group of rows.
    void CalcSubTotal(int column, int firstRow, int lastRow, CCapInfo* cap);
    // Gives every group of the outer viewpoint a row for each key of an aligned viewpoint.
    void AddNullRows(CCapInfoList* caps, CStringsList* rows);
    // A filler row made after templ whose aggregates left of column show the outer group's totals.
    TStringList* NewNullRec(CCapInfoList* caps, TStringList* templ, int column);
    // Turn a list of sort-key captions into the comparison list of the rows (see SummaryModKeys.cpp).
    void AdjustSortKey_a(CCapInfoList* keys);
    void AdjustSortKey_b(CCapInfoList* keys, std::vector<int>& viewpoints, CCapInfoList* caps);
    void AdjustSortKey_c(CCapInfoList* keys, std::vector<int>& viewpoints, CCapInfoList* caps, bool totalView);
    // Orders the rows by the view's sort keys (a heading click's): keys that are no working caption any
    // more leave the list; the rows of CurDst (and of the filtered view) are then compared by the keys as
    // AdjustSortKey_a orders them, level by level with the viewpoints. The list itself keeps only the
    // keys the user chose. Nothing without keys; a cross table's keys are only put in order
    // (AdjustSortKey_a), its view sorting its own rows.
    void SortByViewKeys(CCapInfoList* keys);
    // After sorting: group heads into each group's first row; after a new sort the formula columns
    // (EvalFreeCols) and the final sort by formula columns. An overflow is reported like Sort's.
    void PostSort();
    void PostSort_g();
    // The accumulator at a column position of a row of CurDst; null when there is none.
    CSumVal* GetDstSumVal(int column, int row) const;
    // How many leading viewpoints (in ViewIdx order) have the record's source cell equal to the row's
    // cell, as text.
    int CompareCols(const TStringList* record, const TStringList* row) const;

    // ---- Rows and captions for views (SummaryModViews.cpp). Every selector answers a list the summary
    // keeps owning; callers free nothing. The cross table and the mixed view are built on first demand
    // (no rows of the view, some rows to build from, no captions of the view yet); the total view is
    // answered as it stands.

    // DstVis when a filter is set, else CurDst, else Dst.
    CStringsList* GetDst() const;
    // The total view's rows with FlagTotal set, else the cross table's with FlagCross set, else GetDst.
    CStringsList* GetVisibleData();
    // The rows a grid shows: the total view wins over everything, subtotal rows win over the mixed view,
    // the cross table stands under both and the filter applies to plain rows only.
    CStringsList* GetGridData();
    // The cross rows, the cross table built first when needed.
    CStringsList* GetCrossVisible();
    // Caps without a cross table, else the cross table's captions (built first when needed).
    CCapInfoList* GetVisibleCaps();
    // The captions of the grid as shown: MixCaps with the mixed view on, else the cross table's with
    // FlagCross set (built first when needed), else Caps.
    CCapInfoList* GetGridCaps();
    // The mixed view's rows, built from rows first when needed.
    CStringsList* GetMixDst(CStringsList* rows);
    // Makes dst, a freshly constructed summary, a flat view of this summary's cross table (built first
    // when needed): dst borrows the cross rows, captions and header totals (this summary must outlive it)
    // and owns only its copy of the filter history.
    void CrossToDst(CSummaryMod* dst);
    // Copies the display settings of src onto dst: alignment, marks, number format, comparison column,
    // band judge, the add-on and subtotal bits, and copies of the colour bands.
    static void SetPluralCapInfo(CCapInfo* dst, const CCapInfo* src);
    void SetOnChangeCaps(const TChangeCapsEvent& handler) { OnChangeCaps = handler; }

    // ---- Sum rows (SummaryModSumRows.cpp): rows made by the summary itself, with a value list of empty
    // accumulators, for group totals.

    // A row of caps->Count() + 1 cells: text in every viewpoint cell, an empty accumulator at the column
    // index of every other caption, the value list hung on the last cell (and added to store when given;
    // otherwise the caller frees it with the row).
    static TStringList* NewSumList(CCapInfoList* caps, CSumValListList* store, const UnicodeString& text);
    // The same for Caps, with ColCount cells and ValueLists as store.
    TStringList* NewSumList(const AnsiString& text);
    // Adds src's accumulator at cap's column position (its head when merged) into dst's, and likewise
    // src's reference values (giving dst a reference list when it has none). Nothing for a column of the
    // mixed view.
    void AddSumVal(CSumValList* dst, const CSumValList* src, CCapInfo* cap);
    // The subtotal-row flag of the value list on a row's last cell; false for a row without one.
    static bool GetIsSubTot(const TStringList* row);
    static void SetIsSubTot(TStringList* row, bool on);

    // ---- Collapsible total view (SummaryModTotal.cpp): an outline of the rows, "総合計" on top, one row per
    // group of each viewpoint level with its group's totals in bold, the summary rows themselves at the
    // bottom. A cross table or mixed view keeps its outline in a nested flat summary (TotalSum).

    // The rows of the outline whose ancestors are all expanded (of the innermost TotalSum), built on demand.
    CStringsList* GetTotalVisible();
    // Whether row (an index of the visible outline) has child rows, and whether they are shown; false while
    // FlagTotal is off, outside the rows, or for a row without a value list.
    bool HasChildren(int row);
    bool Expanded(int row);
    // Expands or collapses one visible row; a change empties the visible rows, rebuilt on the next
    // GetTotalVisible.
    void SetExpanded(int row, bool expanded);
    // Expands or collapses every group row of viewpoint level (0 the first viewpoint); true when a row
    // changed (the visible rows are then rebuilt on demand).
    bool SetExpandedCols(int level, bool expanded);
    // Builds TotalDst: the grand-total row, then the groups in pre-order; answers its row count, or -1
    // without captions. Subtotal rows among the rows in view are left out.
    int MakeTotalDst();
    // The groups of source rows first .. first + count - 1 under parent, from caption index fromCap on;
    // writes parent's totals and colours them.
    void MakeTotalDstHir(TStringList* parent, int fromCap, int first, int count, CStringsList* sources);
    // Appends to TotalVisDst the rows of TotalDst from index from on that are shown; answers the index
    // before the row at which it stopped.
    int MakeTotalVisHir(int from);
    void SetFlagTotal(bool on) { FlagTotal = on; }

    // ---- Cell colours (SummaryModColor.cpp): the colour bands of a column put colour escapes in front of
    // its cells, judged on the ratio, the ratio in percent, the difference or the value.

    // Colours rows for caps (caption i addresses cell i and value i of each row); an overflow is reported
    // in a box titled "EOverflow", the rows coloured so far keeping their escapes.
    void SetColColor(CStringsList* rows, CCapInfoList* caps);
    void SetColColor_g(CStringsList* rows, CCapInfoList* caps);

    // ---- The HTML data block (SummaryModHtml.cpp): the script text that fills one RaVizaz object of an
    // HTML page with the rows (qvdat) and column alignments (qvalign) of a summary table or total view.
    // Lines end in CR LF, each written with one write. The name must be a script identifier; otherwise,
    // and when a write falls short, the writers answer -1.

    // The total view's outline, every row expanded or not; answers the qvdat rows written.
    int WriteTotalHtml(TStream* stream, const AnsiString& name);
    // The grid rows as shown (cross table, mixed view, subtotal rows), rows and columns exchanged when
    // ExchRowCol is set; switches the total view off. Answers the qvdat rows written.
    int WriteSumHtml(TStream* stream, const AnsiString& name);
    // WriteTotalHtml, then the page's init line for name.
    int WriteHtml(TStream* stream, const AnsiString& name);
    // The heading of cap for header row row, followed by the header totals of its cross group ("\n(" total
    // ")") when the folder shows subtotals in cross headings.
    AnsiString GetRowName(CCapInfo* cap, int row);
    // The main result grid the summary is shown in; not owned, never used here (the windows measure
    // through MeasureText).
    void SetStringGridEx(TStringGridEx* grid) { StringGridEx = grid; }
    TStringGridEx* GetStringGridEx() const { return StringGridEx; }

    // ---- Subtotal and grand-total rows (SummaryModSubTot.cpp)

    // Rebuilds GridDst: the rows in view with a "小計" row after every group of a viewpoint marked for
    // subtotals and a "総計" row at the end (SubTotDst owns the inserted rows). Answers GridDst's row
    // count, or -1 when nothing was built (fewer than 2 rows or captions, no aggregate, or no mark while
    // SmInsertTotalRow is 0).
    int InsertSubTotRows();
    // Places rows firstRow .. firstRow + rowCount - 1, which form sumRow's group, into GridDst from
    // caption firstColumn on, adding their totals into sumRow, and writes sumRow's texts.
    void InsertSttrHir(CCapInfoList* caps, CStringsList* rows, TStringList* sumRow, int firstColumn, int firstRow,
                       int rowCount);
    // Switches the subtotal mark of the viewpoint at a column (and of the captions it derives from),
    // drops the built subtotal rows and mixed view; false for a column out of range or no viewpoint.
    bool ColToggleSubTot(int column);
    // The same on Caps alone, keeping the built rows.
    bool ColToggleSubTot_b(int column);
    int GetCrossNum() const { return CrossNum; }
    // A different number of cross levels drops the cross table first.
    void SetCrossNum(int n);

    // ---- Cross tables (SummaryModCross.cpp, SummaryModCrossCaps.cpp, SummaryModCrossAdjust.cpp). The
    // last CrossNum viewpoint levels (or the viewpoints marked as cross viewpoints) become column headers:
    // every aggregate after them is repeated once per combination of their values.

    int GetFlagCross() const { return FlagCross; }
    // A different kind (0 none, 1 aggregate first, 2 value first) drops the cross table first.
    void SetFlagCross(int kind);
    CCroCapList* GetCrossCaps() { return &CrossCaps; }

    // ---- Saving the rows as records of a table (save/SummaryModSave.cpp), through the windows' hooks
    // (SumSaveHooks.h).
    // The user picks a table of top (or makes one with 表作成: MkTable), pairs the columns in the save
    // dialog, and every row of CurDst becomes one record; the counts are shown. True when rows were
    // written (whatever the counts); false when cancelled or the table has no record files. grid is unused.
    bool SaveSum(CTopRuleFolder* top, TStringGridEx* grid);
    // 表作成 of the table selection dialog (sender): a new table "<table>の集計" fitted to the summary,
    // defined in the table editor and created under SaveTop with a summary definition equal to this one.
    // The new table folder; null when nothing was made (no table above RuleFolder, cancelled, refused).
    CRuleFolder* MkTable(TObject* sender);
    // (Re)builds CrossCaps, CrossDst and CapsSum; answers the number of cross rows, or -1 without Caps,
    // when no caption list could be made, when the user declines the size question (CrossCaps then stay
    // without rows until the next reset) or when an arithmetic overflow ended the build (reported).
    int MakeCrossDst();
    // Chooses the cross viewpoints (sets CrossNum to their number) and fills out with the cross columns
    // over the values that rows hold; answers out.
    CCroCapList* MakeCrossCaps(CCapInfoList* caps, CStringsList* rows, CCroCapList* out);
    // Appends the columns of one aggregate, one per combination of the cross viewpoints' values (values:
    // one TStringList of distinct values per cross viewpoint); answers how many were added.
    int MkCroCapsSub(CCroCapList* out, CCapInfo* aggregate, TList* crossViewpoints, CStringsList* values, int level,
                     int sequence);
    int MkCroCapsHir(CCroCapList* out, CCapInfo* aggregate, TList* crossViewpoints, CStringsList* values, int level,
                     int sequence, TStringList* path);
    // Orders the cross columns value first (kind 2): the values head each column, the aggregate's
    // heading moves to the bottom header row.
    void ReverseCroCaps(CCroCapList* caps);
    // Adds the subtotal and separate derived columns to CrossCaps and renumbers it.
    void AdjustCroCaps();
    // AdjustCroCaps, then OnChangeCaps with sender when set.
    void ChangeCroCaps(TObject* sender);
    // Fills CrossDst and its accumulators from the rows in view (the filtered rows when a filter is set).
    void MakeCrossDstSub();
    // col when summary row belongs under cross column col, else -1 (level is not used).
    int GetCrossIndex(int col, int level, TStringList* row);
    // The header totals of caps over rows: one value list per header row (index 0 the top); the caller
    // owns the result.
    CSumValListList* MakeCapsSum(CCroCapList* caps, CStringsList* rows);
    // Moves every value list of ValueLists into to, leaving null entries behind.
    void MoveSumValListList(CSumValListList* to);
    // A subtotal column for cap ("小計" under the aggregate's heading); the caller owns it.
    static CCapInfo* MkSubTotalCap(CCapInfo* cap);
    // A derived column of kind 0 (増減), 1 (差分) or 2 (比率) for cap, or null when cap's options do not
    // ask for it; the caller owns it.
    CCapInfo* MkSlaveCap(CCapInfo* cap, int kind);
    // The pixel width a derived column needs for a heading: the measured width of the text plus that of
    // "AA", measured by MeasureText, else by DefaultMeasureText; 12 per byte when neither is installed.
    int TextWidth(const AnsiString& text) const;
    // The text measures the windows install (this layer cannot measure fonts): MeasureText, the canvas
    // width of a text in the fixed-cell font of the grid this summary is shown in; DefaultMeasureText,
    // process-wide, the width on the main window's canvas.
    std::function<int(const AnsiString& text)> MeasureText;
    static std::function<int(const AnsiString& text)> DefaultMeasureText;

    // ---- Mixed-method view (SummaryModMix.cpp, SummaryModMixCaps.cpp). The aggregate columns of the
    // last block become rows, split by target column ("集計カラム"), by method ("集計方法") or both.

    // No effect when the view already is as asked; otherwise drops the subtotal rows and the view.
    void SetFlagMix(bool on);
    bool GetFlagMix() const { return FlagMix; }
    void SetMixOption(int option) { MixOption = option; }
    // Builds the view from rows (the rows in view or the cross rows); answers its row count, or -1 when
    // there is no caption list or no shown aggregate.
    int MakeMixDst(CStringsList* rows);
    // Fills out with the view's columns; null when caps has no shown aggregate (rows is not used).
    CCapInfoList* MakeMixCaps(CCapInfoList* caps, CStringsList* rows, CCapInfoList* out);
    // Fills MixDst from rows over the source captions caps.
    void MakeMixDstSub(CCapInfoList* caps, CStringsList* rows);
    // A merged column made from cap for the split bits in use; the caller owns it.
    static CCapInfo* CapClone(CCapInfo* cap, unsigned splitBits);
    // Group tests of the mixed view: 0 when a and b belong to one merged column, else -1.
    static int SumCrossCmp(const CCapInfo* a, const CCapInfo* b);
    static int SumTypeCmp(const CCapInfo* a, const CCapInfo* b);
    static int DbNameCmp(const CCapInfo* a, const CCapInfo* b);

    // ---- Drill-down and small services (SummaryModDrill.cpp)

    void SetFlagDrillDown(bool on) { FlagDrillDown = on; }
    bool GetFlagDrillDown() const { return FlagDrillDown; }
    TStringList* GetFilterList() { return &FilterList; }
    bool IsFiltered() const { return DstVis != nullptr; }
    // A plural summary shown without a cross table.
    bool IsPlural() const { return FlagCross == 0 && Caps && Caps == PluralCaps; }
    // The chart's category, left-axis and right-axis captions at GraphIdx of the chart's caption list
    // (the drill-down captions, the mixed view's or Caps); null where an index is unset or out of range.
    void GetGraphCaps(CCapInfo* out[3]);
    // DrillCaps from caps: each viewpoint followed by copies of the innermost level's numeric aggregates
    // (counts, integer and real columns), numbered by their place, SrcIndex the original's position.
    void MakeDrillCaps(CCapInfoList* caps);
    // The same captions appended to out; answers out.
    CCapInfoList* MakeDrillCaps(CCapInfoList* caps, CCapInfoList* out);
    // Adds the rows of a summary over caps into DrillDst (one drill row per row) and recomputes the drill
    // rows as a summary of their own; answers the number of drill rows. A second call adds the values
    // again: callers ResetDrill first.
    int MakeDrillDst(CCapInfoList* caps, CStringsList* rows);
    // Whether the caption's source column holds dates, judged on the source records of the first rows in
    // view (false without kept records).
    bool IsDate(const CCapInfo* cap);

    // ---- Chart data (SummaryModGraph.cpp, SummaryModGraphVal.cpp). The chart editor's worker reads a
    // summary as a grid of series by points. Calling order: SetExchRowCol, SetHukusuu, SetFlagDrillDown;
    // GetViewCols and GetSumCols for the choice boxes; SetGraphParam; GetViewStrings; GetSumStrings (which
    // fixes the value columns); the titles; then GetGraphVal for every series and point. Viewpoints before
    // the category viewpoint become part of the category labels when they vary; viewpoints after it split
    // each value column into one series per combination of their values. Keys join texts with "_", leaving
    // out the separator while the text so far is empty. With two or more value columns,
    // series = series key index * GraphSumNum + value column index.

    // The chart's captions: the drill-down captions with FlagDrillDown (made from Caps when empty), else
    // MixCaps with the mixed view on, else Caps.
    CCapInfoList* GetGraphCaps();
    // The chart's rows: the drill-down rows with FlagDrillDown (made from Caps and GetDst when the drill
    // captions exist and the rows do not), else GetDst. Chart row k stands for row k of GetDst.
    CStringsList* GetGraphDst();
    // Fills list with the value columns to choose after the view-th viewpoint: a parent's heading (object
    // the parent) once for all its blocks, else the caption's heading (object the caption); answers list,
    // or null for a null list or without Caps.
    TStringList* GetSumCols(int view, TStringList* list);
    // Chooses the category viewpoint (the view-th) and the left and right value columns (counted among the
    // numeric captions after it, blocks of one column counted once) and builds the view key lists.
    void SetGraphParam(int view, int sum, int sum2);
    // The view key lists: entry 0 the series keys (sorted; by the caption's own order when one key
    // viewpoint follows the category), entry 1 the category keys in row order. Empty without a key
    // viewpoint. MakeViewEnumList delegates to MakeViewEnumListTtype1.
    void MakeViewEnumList(CStringsList* out);
    void MakeViewEnumListTtype1(CStringsList* out);
    // Category labels and series labels (each the other with ExchRowCol set); answer the label count.
    int GetViewStrings(TStringList* list);
    int GetSumStrings(TStringList* list);
    // The value of a series at a point (swapped with ExchRowCol): a ratio to the comparison column with
    // FlagRatio, else the value rounded as the column asks. ok false and 0 when there is none.
    double GetGraphVal(int series, int point, bool& ok);
    double GetGraphVal_a(int series, int point, bool& ok);
    // The left-axis and right-axis values of one point into values[0] and values[1] (NaN where missing),
    // never swapped; ok when both columns were found.
    void GetGraphVal(int series, int point, double* values, bool& ok);
    void SetExchRowCol(bool on) { ExchRowCol = on; }
    bool GetExchRowCol() const { return ExchRowCol; }
    // Titles: the category viewpoint's heading; the value columns' headings without the "#n" numbering of
    // repeated headings (plus "の比率" under the ratio view); the scatter chart's horizontal axis.
    AnsiString GetGraphTitle();
    AnsiString GetLeftAxisTitle() { return GetAxisTitleComm(GraphIdx[1]); }
    AnsiString GetRightAxisTitle() { return GetAxisTitleComm(GraphIdx[2]); }
    AnsiString GetBottomAxisTitle();
    AnsiString GetAxisTitleComm(int index);
    // Value-mark texts in the number format of the left (FormatSumVal) or right value column of Caps.
    AnsiString FormatSumVal(double x) { return FormatSumValComm(x, GraphIdx[1]); }
    AnsiString FormatSum2Val(double x) { return FormatSumValComm(x, GraphIdx[2]); }
    AnsiString FormatSumValComm(double x, int index);

    // ---- Filters and visible rows (SummaryModFilter.cpp, SummaryModChartFilter.cpp). One selection,
    // DstVis (rows of the summary, borrowed), from which every view starts; the selection it replaced
    // is kept for one step back. Chart drills push a label per step onto FilterList: the texts of the
    // first n viewpoints of the first selected row joined with "\n", n - 1 being the viewpoint ordinal
    // drilled on. Every change of the selection drops the derived views (total, cross, mixed, subtotal
    // rows), which rebuild from the selection on demand. Lists given to the setters are taken over.

    // Makes list the selection (null: no filter) through the total view or the cross table when on (list
    // then holds rows of that view).
    void SetVisList(CStringsList* list);
    // Replaces the selection, keeping a set one for BackVisList, and drops the derived views; a null list
    // also empties the history.
    void SetVisList_b(CStringsList* list);
    // Turns rows selected in the total view into a selection of the summary rows of their groups; frees
    // list. The grand-total row ends the walk.
    void SetVisListTotal(CStringsList* list);
    // Selects the rows whose leading viewpoint texts match one of the keys (lines joined with "\n"; an
    // empty key matches every row); no match leaves the selection as it was. The history stays.
    void SetFilter(TStringList* keys);
    // Chart drill: selects the chart rows whose category key is label and pushes a history entry. A chart
    // without key viewpoints changes nothing.
    void SetFilter(int view, const UnicodeString& label);
    // Selects the index-th group of chart rows at a viewpoint level and pushes a history entry.
    void SetFilter(int view, int index);
    // Undoes the last drill step: answers its viewpoint ordinal, or -1 with an empty history.
    int BackFilter();
    // Whether the chart's category has a viewpoint after it to drill into.
    bool CanFilter();
    bool CanBackFilter() const { return FilterList.Count() > 0; }
    // The path of the current drill: the non-empty lines of the last entry joined with " > ". Only reads
    // FilterList (the chart worker calls it).
    AnsiString GetFilterStr() const;
    // Empties the history (FilterList).
    void ClearFilter() { FilterList.Clear(); }
    // Adds grid row n (of GetGridData) to a selection being built, once; subtotal rows are never added.
    void SetVisible(CStringsList* sel, int n);
    // Exchanges the selection and the previous one, dropping the derived views.
    void BackVisList();
    CStringsList* GetPreDstVis() const { return PreDstVis; }
    // Takes over src's history and selects the rows whose leading viewpoint texts match one of src's
    // selected rows (through a sorted key set).
    void SyncVisList(CSummaryMod* src);
    // The same from flat, the flat copy of this summary's cross table (CrossToDst); nothing otherwise.
    void SyncVisList2(CSummaryMod* flat);
    // The viewpoint ordinal a chart moves to after drilling into view, and the one it starts with.
    int GetNextViewIndex(int view) const;
    int GetValidViewIndex() const { return 0; }

    // ---- Change classes across plural summaries (SummaryModOutline.cpp). For one aggregate of a plural
    // summary, each row group's last-block value is compared with an earlier value (the series walks
    // OutlineSub and CountKaisu) and counted into a class: percentage steps from upper down to lower
    // (index 0 the highest, the last one below lower), or in counting mode (mode 1) the 11 classes of runs
    // of rises and falls (0: five rises or more .. 9: five falls or more, 10: no change).

    // The report called once per row: row index of GetDst, class (-1 when none), state (0 no value in the
    // last block, 1 no base, 2 classified).
    typedef std::function<void(int row, int cls, int state)> TOutlineReport;
    // Fills classes (index 0 .. class count, zeroed first) and totals ([0] rows without a last value, [1]
    // rows without a base, [2] classified); accumulate: 0 one per row, 1 the last value, 2 the change.
    // Answers the row groups examined, or -1 (after a box titled "変化の集計" for a missing value column,
    // category or second block; silently for a column of no plural summary).
    int GetOutline(int upper, int lower, int step, int threshold, int view, int column, int accumulate, int mode,
                   int rule, int baseKind, double* classes, double* totals, const TOutlineReport& report);
    // A new computed column (the caller owns it) of the change of value column column (GetSumCols' ordinal
    // at viewpoint view): "<caption>の増減比率" (mode 0, format "0.0") or "の増減回数" (mode 1) with the
    // formula 増減比率('<caption>',comparison + 1,threshold) or 増減回数(...), the caption quoted. Null
    // when there is no such column (analyses/SummaryModZougen.cpp).
    CCapInfo* MakeZougenCap(int threshold, int view, int column, int mode, int comparison);
    // The texts of row's viewpoint cells at caption indexes 0 .. upto, joined with "@" (none while empty).
    AnsiString GetViewStrFull(TStringList* row, int upto);

    // ---- What-if editing (SummaryModWhatIf.cpp, SummaryModSimRows.cpp): the simulation window edits the
    // values of a summary and sees the totals follow. The captions in use are CrossCaps with a cross kind,
    // else Caps; the rows in view GetVisibleData. Every refused edit answers false and changes nothing.

    // Writes an edited cell of the view back (through the total view's groups or the cross table); mode
    // is the change priority CSumVal::Modify takes. True when something changed (then Recalc has run).
    bool SetDispVal(int col, int row, const UnicodeString& text, int mode);
    // The write-back on the first row a of a group of rows: an aggregate is modified in every accumulator
    // of its source column from col rightwards (every one for a count); a viewpoint value is renamed
    // unless a sibling group has that name.
    bool SetDispVal_a(int col, int a, const UnicodeString& text, int mode, CStringsList* rows, CCapInfoList* caps);
    // The write-back on a group row of the total view: path holds the group's leading viewpoint texts.
    bool SetDispVal_b(int col, const UnicodeString& oldText, const UnicodeString& newText, int mode,
                      TStringList* path, CStringsList* rows, CCapInfoList* caps);
    // Copies the rightmost accumulator of each source column into the earlier ones of that column, drops
    // the views and recomputes (RecalcSum, formula columns, colours).
    void Recalc();
    // The cell texts the simulation grid shows (leading viewpoints equal to the row above left empty).
    UnicodeString GetDispVal(int col, int row);
    bool GetDispStrings(int row, TStringList* list);
    // The caption index of the first viewpoint at which rows a and b differ; caps' count when they agree;
    // -1 for a row outside the rows.
    static int CmpSiten(CCapInfoList* caps, CStringsList* rows, int a, int b);
    // The row's cell texts at columns (int indexes), each followed by "|", up to the first index above last.
    static UnicodeString JointStr(const std::vector<int>& columns, TStringList* row, int last);
    // Appends a copy of row of src's GetDst (cells, and the accumulators of each source column's
    // rightmost caption), or a row made from cell texts.
    void AddSumRec(CSummaryMod* src, int row);
    void AddSumRec(TStringList* cells);
    // Adopted simulation summaries (not owned; they must outlive their adoption): CurDst becomes Dst
    // joined with their rows.
    int IndexOfSmmd(CSummaryMod* s) const { return Smmds.IndexOf(s); }
    void AddSmmd(CSummaryMod* s) { if (s && s != this && IndexOfSmmd(s) < 0) Smmds.Add(s); }
    int CountSmmd() const { return Smmds.Count(); }
    CSummaryMod* GetSmmd(int i) const {
        return i >= 0 && i < Smmds.Count() ? static_cast<CSummaryMod*>(Smmds.Items(i)) : nullptr;
    }
    void DelSmmd(CSummaryMod* s);
    void ClearSmmd();
    // Shows this summary as a ratio of the rows of ref whose first viewpoint text is key (on), or clears
    // the references (off); then Recalc.
    void SetRatio(const UnicodeString& key, CSummaryMod* ref, bool on);
    // Stored simulations: a caption line "name|viewpoint|formula|text|" per working caption, a row line
    // "1|dump|" (accumulator) or "0|cell|" per working caption; texts escaped by QvuEscStr. The readers
    // answer false, adding nothing, for lines that do not read.
    void GetCapStrings(TStringList* lines);
    bool StringsToCaps(TStringList* lines, CCapInfoList* caps);
    void GetRecStrings(TStringList* lines, int row);
    bool StringsToRec(TStringList* lines, CCapInfoList* caps);

    // ---- Editing the definition through its columns (SummaryModColumns.cpp). Each change works on
    // AllCaps and ends with RemakeCaps; the caller runs the summary again.

    // Adds behind working caption col a column of kind 0 to 13 (count, minimum, maximum, range, sum,
    // average, variance, standard deviation, then the formula columns rank, running total, share, running
    // share, change rate, change count); false for a bad col or kind.
    bool ColAdd(int col, int kind);
    // Inserts a copy of cap in front of working caption pos (a viewpoint with a bad pos behind the last
    // viewpoint, anything else at the end); without cap a column set up in the summary column dialog
    // (SumColumnHooks), false when it is cancelled or missing.
    bool ColIns(int pos, CCapInfo* cap);
    bool ColIns(CCapInfo* at, CCapInfo* cap);
    // The definition entry behind a shown, crossed or derived caption, or null.
    CCapInfo* GetOrgCap(CCapInfo* cap);
    // Removes (and frees) the definition entry of working caption col; false for a bad index.
    bool ColDelete(int col);
    // Opens the folder's summary column editor (SumColumnHooks) on the definition entry behind grid column
    // col; true when it was changed. ColEdit_a on a given caption; ColEdit_b on working caption col, a
    // derived column replaced by its nearest sibling.
    bool ColEdit(int col);
    bool ColEdit_a(CCapInfo* cap);
    bool ColEdit_b(int col);
    // Moves working caption from to the place of working caption to, or inserts a copy of it there (behind
    // a later target); only while the working captions are the shown definition entries.
    void MoveCaps(int from, int to, bool copy);
    // Fills out with the viewpoints for the chart editor (heading and caption, the parent's when there is
    // one); the drill-down captions are rebuilt and walked in drill-down mode. Null for a null out or no
    // captions.
    TStringList* GetViewCols(TStringList* out);

    // ---- Plural summaries (SummaryModPlural.cpp): the summaries of several folders side by side, every
    // aggregate once per folder (a block), the columns of one aggregate together.

    // Closes the current block and opens a new one for the folder called name: from the first call on the
    // working captions are PluralCaps; each aggregate of the current block gets a new column behind it and
    // takes no more records. Answers AdjustCaps' count. Without captions only the views are dropped.
    int AppendSum(const AnsiString& name);
    // A new caption for the next block of aggregate cap, headed by the folder name (or the parent's name
    // variant for that block); the caller owns it.
    CCapInfo* MkAppendCap(CCapInfo* cap, const AnsiString& name);
    // Lays the working captions out again with their subtotal and derived columns, re-lays every row of
    // CurDst to match and gives the block columns their two header rows; answers the caption count.
    int AdjustCaps();
    // Appends the next folder's summary (its captions sumCaps over the source captions srcCaps) as a new
    // block when it groups by no more viewpoints than this one; false, blocks kept, otherwise.
    bool AppendSum_a(const AnsiString& name, CCapInfoList* sumCaps, CCapInfoList* srcCaps);
    // The chart editor's plural flag.
    void SetHukusuu(bool on) { Hukusuu = on; }
    bool GetHukusuu() const { return Hukusuu; }

    // Makes this summary a copy of other (SummaryModAssign.cpp): captions, plural blocks, rows with value
    // lists of their own and the same group heads, the filtered rows and the sorted state; views start
    // empty. Requires: this summary was Reset with a caption list and a row list of its own.
    void Assign(CSummaryMod* other);

    // ---- Ratio view (SummaryModRatio.cpp): each block column of an aggregate compared with its comparison
    // column, as a mark, a difference and a ratio in the cell or in derived columns behind it.

    // The texts for cell col of row (an index of CurDst) and the derived columns after it; text is the
    // cell's own text. The list is RatioWork, valid until the next call.
    TStringList* RatioStr(int col, int row, const AnsiString& text);
    TStringList* RatioStr_a(CCapInfoList* caps, int col, TStringList* row, const AnsiString& text);
    // Compares the cell and writes groups of three texts (mark, difference, ratio; a second group for a
    // range) into out; answers their number, 0 when nothing is compared. RatioStr_b reports an overflow
    // in a box titled "EOverflow" and answers 0.
    int RatioStr_b(CCapInfoList* caps, int col, TStringList* row, TStringList* out);
    int RatioStr_b_g(CCapInfoList* caps, int col, TStringList* row, TStringList* out);
    // The comparison column of caption col among its siblings (previous or first with data), or null.
    CCapInfo* GetTargetCap(CCapInfoList* caps, int col, CSumValList* values);
    // Switches the ratio display and recomputes the cells and formula columns; nothing without a folder
    // or captions, or when it is already so.
    void SetFlagRatio(bool on);
    bool GetFlagRatio() const { return FlagRatio; }
    // The last block number reached from caption col going right while each block number is one more.
    int GetMaxCpIndex(int col);

    // ---- Formula columns (SummaryModFormula.cpp)

    // Fills the formula columns of CurDst (EvalFreeCols_g); an overflow is reported in a box titled
    // "EOverflow" and ends the pass, the cells computed so far kept.
    void EvalFreeCols();
    // The pass itself: column by column in caption order, row by row, each row's first source record as
    // the formula's record (while SrcListValid holds). Nothing without a rule folder or captions.
    void EvalFreeCols_g();
    // The formula total of cap (total kind 6) evaluated on sumRow alone, with caps as the captions; false
    // when the formula does not evaluate (text untouched). An overflow is reported in a box titled
    // "EOverflow" and answers false.
    bool EvalTotalFormula(CCapInfoList* caps, TStringList* sumRow, CCapInfo* cap, AnsiString& text);

    // ---- Summary functions (SummaryModFuncs.cpp, SummaryModRank.cpp, SummaryModStats.cpp): the answers
    // of a CSumMacro. Every function answers the empty text for missing arguments, rows or accumulators.

    // The summary function called name, when there is one (handled set): codes 1, 22 and 23 here, the
    // others through the workers below.
    AnsiString SmFuncExec(CSumMacro* m, bool& handled, const AnsiString& name, TStringList* args);
    // The value of a bare name: a cross column's viewpoint value, the current row's value of a summary
    // column, or what the rule folder answers (the source record's cell, a folder variable).
    AnsiString SmGetColmValue(CSumMacro* m, const AnsiString& name);
    // Index in m's captions of the caption name means, or -1; cached per context and computed column.
    int SmGetColmIndex(CSumMacro* m, const AnsiString& name);
    // The uncached resolution for the sequence number seq.
    static int SmGetColmIndex_a(CSumMacro* m, const AnsiString& name, int seq);
    // Ranks the accumulators at column position pos of CurDst in descending order of value, once.
    void Ranking(int pos);
    // Running total (mode 0), share (1) and running share (2), in percent, over the range of rows.
    AnsiString QvFuncAccSumComm(CSumMacro* m, TStringList* args, int mode);
    // Group count (0), sum (1), average (2), maximum (3), minimum (4) and rank (5) over the range.
    AnsiString QvFuncSumComm(CSumMacro* m, TStringList* args, int mode);
    // Population variance (1) and standard deviation (2) over the range.
    AnsiString QvFuncVariComm(CSumMacro* m, TStringList* args, int mode);
    // Correlation coefficient (0) and regression slope (1) of a column over the range.
    AnsiString QvFuncCoefficient(CSumMacro* m, TStringList* args, int mode);
    AnsiString QvFuncMaxCount(CSumMacro* m, TStringList* args);
    AnsiString QvFuncSumRank(CSumMacro* m, TStringList* args);
    AnsiString QvFuncLastSumRank(CSumMacro* m, TStringList* args);
    AnsiString QvFuncSumRate(CSumMacro* m, TStringList* args) { return QvFuncAccSumComm(m, args, 1); }
    AnsiString QvFuncAccSumRate(CSumMacro* m, TStringList* args) { return QvFuncAccSumComm(m, args, 2); }
    AnsiString QvFuncAccumulateSum(CSumMacro* m, TStringList* args) { return QvFuncAccSumComm(m, args, 0); }
    AnsiString QvFuncKensuu(CSumMacro* m, TStringList* args) { return QvFuncSumComm(m, args, 0); }
    AnsiString QvFuncSum(CSumMacro* m, TStringList* args) { return QvFuncSumComm(m, args, 1); }
    AnsiString QvFuncAve(CSumMacro* m, TStringList* args) { return QvFuncSumComm(m, args, 2); }
    AnsiString QvFuncPartMax(CSumMacro* m, TStringList* args) { return QvFuncSumComm(m, args, 3); }
    AnsiString QvFuncPartMin(CSumMacro* m, TStringList* args) { return QvFuncSumComm(m, args, 4); }
    AnsiString QvFuncPartRank(CSumMacro* m, TStringList* args) { return QvFuncSumComm(m, args, 5); }
    AnsiString QvFuncVariance(CSumMacro* m, TStringList* args) { return QvFuncVariComm(m, args, 1); }
    AnsiString QvFuncStdDeviation(CSumMacro* m, TStringList* args) { return QvFuncVariComm(m, args, 2); }
    AnsiString QvFuncCorrelation(CSumMacro* m, TStringList* args) { return QvFuncCoefficient(m, args, 0); }
    AnsiString QvFuncRegression(CSumMacro* m, TStringList* args) { return QvFuncCoefficient(m, args, 1); }
    AnsiString QvFuncSumCount(CSumMacro* m, TStringList* args);
    AnsiString QvFuncMaxSumCount(CSumMacro* m, TStringList* args);

    // ---- Summary functions along a series (SummaryModMoving.cpp, SummaryModIncDec.cpp) and over other
    // rows (SummaryModRelVal.cpp).

    // Moving average (avg true) or moving sum of a column over a window of the last n rows, restarting
    // where the range changes; the whole row list is computed at its first row. Arguments: heading, n
    // [, flag (1: no value before a full window) [, range heading]].
    AnsiString MovingComm(CSumMacro* m, TStringList* args, bool avg);
    AnsiString QvFuncMovingAve(CSumMacro* m, TStringList* args) { return MovingComm(m, args, true); }
    AnsiString QvFuncMovingSum(CSumMacro* m, TStringList* args) { return MovingComm(m, args, false); }
    // Change rate in percent of a group's last value against a comparison value (mode 0), or the signed
    // length of its last run of rises or falls (mode 1). Arguments: heading, kind, threshold in percent
    // [, fallback value]. Every row of the group answers the group's result.
    AnsiString IncDecComm(CSumMacro* m, TStringList* args, int mode);
    AnsiString QvFuncIncDecRate(CSumMacro* m, TStringList* args) { return IncDecComm(m, args, 0); }
    AnsiString QvFuncIncDecFreq(CSumMacro* m, TStringList* args) { return IncDecComm(m, args, 1); }
    // A series is two parallel lists: accumulators (CSumVal*) and the captions they are read with
    // (CCapInfo*), oldest first; its last entry is the latest value, passed as latest.
    // Walks the earlier entries backwards from the latest and counts the run that ends at it: run +k for
    // k rises, -k for k falls; out the earlier value at the first real change (or the first value looked
    // at), start the index where the run began (-1 when none). tol: the level threshold as a fraction of
    // the later value; type: how a level step counts (0 ends the run, 1 continues it, 3 continues it in its
    // own direction); avg 1: each earlier value is replaced by the average up to it. Answers the number of
    // readable earlier entries looked at.
    static int CountKaisu(TList* accs, TList* caps, double tol, double latest, double& out, int type, int avg,
                          int& run, int& start);
    // The comparison value of a series into out: kind 0 the previous value, 2 the first, 3 the start of the
    // last run (counted with steptype), any other the average of the earlier values. Answers 0 when there
    // is none (the average answers how many values it took).
    static int OutlineSub(TList* accs, TList* caps, double tol, double latest, double& out, int steptype, int kind,
                          int& run);
    // One step of the walk from the later value ref to the earlier value cur: -1 ends the walk, 0 leaves
    // the run count as it was, 1 changed it. tallies: the small rises and falls seen before a trend.
    static int KaisuSub(double& ref, double& out, double& cur, double tol, int type, int& run, int* tallies);
    // The value of a column in the row offset rows from the current one; arguments: heading, offset
    // [, default]. An unknown heading goes to the rule folder's getrelval.
    AnsiString QvFuncGetRelVal(CSumMacro* m, TStringList* args);
    // The value of a column in a given row of a given block of a plural summary into out; arguments:
    // heading [, block number from 1 [, row number from 1 [, default]]]. True only when the value is the
    // accumulator's own computed value.
    bool GetSumVal(CSumMacro* m, TStringList* args, AnsiString& out);
    AnsiString QvFuncGetSumVal(CSumMacro* m, TStringList* args);
    // "0" when GetSumVal found the accumulator's own computed value, else "1".
    AnsiString QvFuncSumSpace(CSumMacro* m, TStringList* args);
    // Sets cells (and accumulators) of the current row, or folder variables, in name and value pairs.
    AnsiString QvFuncSetValue(CSumMacro* m, TStringList* args);

    // ---- Accessors
    CCapInfoList* GetAllCaps() const { return AllCaps; }
    CCapInfoList* GetCaps() const { return Caps; }
    // DispCaps, or null before the first Reset.
    CCapInfoList* GetDispCaps() { return AllCaps ? &DispCaps : nullptr; }
    void SetName(const AnsiString& name) { Name = name; }
    bool GetFlagTotal() const { return FlagTotal; }
    void SetSrcListValid(bool valid) { SrcListValid = valid; }
    bool GetSrcListValid() const { return SrcListValid; }
    // Whether building the views reads source records back (a formula column runs over its row's first
    // record): the records must then stay valid, with SrcListValid on, through the intake and after it.
    bool ReadsSourceRecords() const;
    // The source records grouped into row; null while SrcListValid is off, for a null row, or a row
    // without a value list at ColCount.
    TList* GetSrcList(TStringList* row) const;
    // The value list a row carries at ColCount, or null.
    CSumValList* RowValues(const TStringList* row) const;
    // The text of cap's cell in a summary row: its accumulator's text when the row's value list holds one
    // that yields a text, else the cell as stored; empty when cap's column position lies outside the row.
    static AnsiString GetStrVal(TStringList* row, CCapInfo* cap);

    // ---- Members (named as the rest of the summary engine names them)
    bool Sorted = false;           // set by Sort; records are ignored while set
    AnsiString Name;               // the folder's name
    CSumValListList ValueLists;    // owner of the value list of every row of Dst
    CSumValListList CrossValueLists;   // value lists of the cross table's rows
    bool FlagRatio = false;        // ratio display on
    bool FlagRatioOther = false;   // ratio against another summary
    bool ExchRowCol = false;       // chart rows and columns exchanged
    bool Hukusuu = false;          // plural flag of the chart editor
    bool FlagDrillDown = false;    // chart drill-down mode
    bool FlagTotal = false;        // collapsible total view on
    int FlagCross = 0;             // cross-table mode: 0 none, 1 or 2
    bool FlagMix = false;          // mixed-method view on
    int MixOption = 0;             // option of the mixed-method view
    int CrossNum = 1;              // how many of the last viewpoint levels become cross-table columns
    int EditCol = -1;              // working column open in the column dialog
    int GraphNo[3] = {-1, -1, -1};   // the chart's selection: category viewpoint, left and right axis
    int GraphIdx[3] = {-1, -1, -1};  // the same as column indexes of the chart's captions
    CStringsList ViewEnumList;     // the chart's view key lists: series keys, category keys; owned rows
    std::vector<int> ViewEnumCols; // caption indexes of the chart's key viewpoints
    int ViewEnumCatPos = 0;        // position of the category viewpoint among them
    std::vector<int> GraphSumCols; // caption indexes of the value columns of one series key
    int GraphSumNum = 0;           // value columns per series key, set by GetSumStrings
    TStringList RatioWork;         // working list of the ratio view
    CCapInfoList* AllCaps = nullptr;   // the definition given to Reset, shown or hidden; not owned
    CCapInfoList DispCaps{false};  // the shown captions of AllCaps in definition order; items not owned
    CCapInfoList* PluralCaps = nullptr;  // captions of a plural summary; owned
    CCapInfoList* Caps = nullptr;  // the working captions: DispCaps, or PluralCaps
    CCapInfoList* SrcCaps = nullptr;   // captions of the source records' columns; not owned
    CStringsList TotalDst;         // rows of the total view; owned rows
    CStringsList TotalVisDst;      // rows of the total view as expanded; rows not owned
    CSummaryMod* TotalSum = nullptr;   // nested summary of the total view; owned
    CStringsList* DstVis = nullptr;    // the filtered rows; the list is owned, its rows not
    CStringsList* PreDstVis = nullptr; // the previous filtered rows; likewise
    TStringList FilterList;        // the filter history
    CStringsList CrossDst;         // rows of the cross table; owned rows
    CCroCapList CrossCaps;         // captions of the cross table; owned
    CSumValListList* CapsSum = nullptr;     // header totals of the cross table, one list per header row; owned
    CSumValListList* CapsSumRef = nullptr;  // a flat view's borrowed header totals; not owned
    CStringsList MixDst;           // rows of the mixed view; owned rows
    CSumValListList MixValueLists; // value lists of the mixed view's rows
    CCapInfoList MixCaps;          // captions of the mixed view; owned
    CStringsList DrillDst;         // rows of the drill-down view; owned rows
    CCapInfoList DrillCaps;        // captions of the drill-down view; owned
    CSumValListList DrillValueLists;   // value lists of the drill-down rows
    CStringsList GridDst;          // rows with subtotal rows inserted; rows not owned
    CStringsList SubTotDst;        // the inserted subtotal and total rows; owned
    bool SrcListValid = true;      // the source records kept per row may be handed out
    int SortCount = 0;             // effective sorts so far
    int PostSortCount = 0;         // SortCount at the last full PostSort
    CStringsList* Dst = nullptr;   // the rows: the list given to Reset, or OwnDst
    CStringsList* CurDst = nullptr;    // the rows recomputation, sorting and views work on
    std::vector<int> ViewIdx;      // indexes in Caps of the viewpoint captions, in column order
    int ColCount = -1;             // one more than the largest column position; the value-list slot
    CRuleFolder* RuleFolder = nullptr; // the folder the summary belongs to; not owned
    CStringsList OwnDst;           // the rows when Reset is given none; owned rows
    TList Smmds;                   // adopted what-if summaries (CSummaryMod*); not owned
    CStringsList CompoDst;         // Dst joined with the adopted summaries' rows; rows not owned
    CStringsList CompoCopies;      // copies of the adopted summaries' rows held in CompoDst; owned
    UnicodeString NendoMD;         // fiscal-year start of RuleFolder ("M/D"), empty without a folder
    TChangeCapsEvent OnChangeCaps; // called after the captions changed; empty until set
    TStringGridEx* StringGridEx = nullptr;  // the main result grid; not owned
    CTopRuleFolder* SaveTop = nullptr;      // the definitions a save of the rows works in; not owned

private:
    // The group index: one entry per group, keyed by the group's key texts (each the byte key of its
    // UTF-16 form) joined with their lengths, to the group's row.
    std::unordered_map<std::string, TStringList*> groups_;
    std::string pathBuf_;              // the joined key of the record being added
    std::vector<AnsiString> keyBuf_;   // the key texts of the record being added
    // Per viewpoint (in ViewIdx order): its distinct key texts, numbered in arrival order, and the number
    // of the key of each cell text met so far (bounded), so that a record's keys cost a look-up of its
    // cells rather than the conversion of each.
    struct TKeyMemo {
        std::vector<AnsiString> keys;
        std::unordered_map<std::string, uint32_t> byKey;
        // The cell texts met (cells holds them in place, so that a record's cell is looked up as it lies).
        std::deque<std::string> cells;
        std::unordered_map<std::string_view, uint32_t> byCell;
    };
    std::vector<TKeyMemo> keyMemo_;
    // The chart's row index (SummaryModGraphVal.cpp): built once per set of chart rows and keys, so that
    // a value costs a look-up rather than a scan of the rows. byKeys: category key "\x01" series key to
    // the first row of that series within the first run of rows of that category; runStarts: the first
    // row of each run of equal category cells (charts without key lists).
    struct TGraphIndex {
        bool valid = false;
        const CStringsList* rows = nullptr;
        int rowCount = -1;
        std::unordered_map<std::string, int> byKeys;
        std::vector<int> runStarts;
    };
    TGraphIndex graphIndex_;
    // The chart row for a series and point, or -1; valueCol receives the value column number.
    int GraphRow(int series, int point, int& valueCol);
    void BuildGraphIndex(CStringsList* rows);
    // A row's category key and series key over the key viewpoints.
    void GraphRowKeys(const TStringList* row, AnsiString& category, AnsiString& series) const;
    // The selection of the rows of GetDst whose chart rows satisfy pick (by position).
    CStringsList* SelectByChartRows(const std::function<bool(int)>& pick);
    // Pushes the drill label made from the selection's first row, after dropping the drill-down view.
    void PushFilterLabel(CStringsList* sel, int view);
    // The accumulator change of one edit on a group of rows (SetDispVal_a and _b).
    void ModifyGroup(CStringsList* rows, int first, int end, CCapInfoList* caps, int col, double oldValue,
                     double newValue, int mode);
    // The groups again, keyed by the numbers of their keys (4 bytes per viewpoint); with one or two
    // viewpoints by the numbers side by side in one integer.
    std::unordered_map<std::string, TStringList*> groupsByNumber_;
    std::unordered_map<uint64_t, TStringList*> groupsByPair_;
    std::string numberPath_;           // the numbers of the record being added
    AnsiString cellBuf_;               // a cell of a packed record being added
    CStringsList keptSources_;         // source records handed over by KeepSource; owned

    void AddSourceKeys(TStringList* record, const std::vector<AnsiString>& keys);
    // The group row of the key texts (one per viewpoint), made when new.
    TStringList* GroupRow(const std::vector<AnsiString>& keys);
    // The number of the key of cell for viewpoint level (its key text is keyMemo_[level].keys[number]).
    uint32_t ViewpointKeyNumber(size_t level, CCapInfo* cap, std::string_view cell);
    AnsiString ViewpointKey(CCapInfo* cap, const AnsiString& cell);
    // AddSourceX with the key texts as pointers.
    void AddToRow(TStringList* record, TStringList* row, const AnsiString* const* keys, size_t keyCount);
    void FreeRows(CStringsList& rows);
    // Sorts CurDst by the comparison list keys.
    void SortByKeys(CCapInfoList* keys);
    // The captions of Caps with a sort priority above 0 that are no viewpoints (and, unless
    // withFormulas, no formula columns), in priority order; their reverse bits cleared and their column
    // indexes set to their positions in Caps. Fills keys (a list that does not own its items).
    void CollectSortKeys(CCapInfoList& keys, bool withFormulas);
    // Deletes the column groups of CrossCaps that stayed empty in every cross row, unless their cross
    // viewpoint shows all values.
    void RemoveEmptyCrossGroups();
    // Builds the cross table when it is missing: no cross rows, some summary rows and no cross captions.
    void MakeCrossIfNeeded();
    // Builds the mixed view from rows when it is missing.
    void MakeMixIfNeeded(CStringsList* rows);
};
