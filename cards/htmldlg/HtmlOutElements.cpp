// The HTML page designer's elements: making them, filling tables from summaries, the summary of a folder
// path, the settings of one element and the macro frames of the page; see HtmlOutDlg.h.
#include <QApplication>
#include <memory>
#include <vector>

#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "cards/QvDesignBox.h"
#include "cards/QvStrGrid.h"
#include "cards/htmldlg/HtmlGridDlg.h"
#include "cards/htmldlg/HtmlMemoDlg.h"
#include "cards/htmldlg/HtmlOutDlg.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/runtime/DbFolder.h"
#include "script/QvStrMacro.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/Bevel.h"
#include "views/StringGridEx.h"

using namespace HtmlPage;

namespace {
// The size of a chart added to the page.
constexpr int kNewChartWidth = 320;
constexpr int kNewChartHeight = 200;

// The main window's record grid whose colours new tables take; null when none is known.
TStringGridEx* LooksGrid(TStringGridEx* bound) { return bound ? bound : TQvCardBox::ReferenceGrid; }

// A null looks leaves the table with the colours it was made with. LooksGrid yields the grid bound
// to the window first and the card box's ReferenceGrid only when there is none.
void TakeGridColours(TQvStrGrid* table, TStringGridEx* looks) {
    if (!looks) return;
    table->SetColor(looks->Color());
    table->SetFixedColor(looks->FixedColor());
    table->SetStripeColor(looks->StripeColor());
}
}  // namespace

// ---- Making elements.

TQvCardMemo* THtmlOutDlg::MakeMemo(int x, int y) {
    auto* memo = new TQvCardMemo;
    memo->SetParent(HtmlPanel);
    memo->SetBounds(x, y, 128, 20);
    memo->SetText("文字枠");
    memo->SetBorderStyle(bsNone);
    // The tag has to be negative before AddCardMacro runs below, since that method refuses a frame
    // whose Tag is 0 or more.
    memo->Tag = -1;
    memo->SetVisible(true);
    memo->BeginDesign();
    AddCardMacro(memo);
    return memo;
}

TQvStrGrid* THtmlOutDlg::MakeTotalGrid(int x, int y) {
    auto* table = new TQvStrGrid(HtmlPanel);
    table->SetBounds(x, y, 64, 24);
    // Set before SetTotalData, which reads tfExpandTotal back out of the tag to decide whether the
    // top row opens.
    table->Tag = tkExpandable | tfExpandTotal | tfKeep;
    TakeGridColours(table, LooksGrid(Grid));
    table->SetHideCapRow(false);
    table->ExchColRow = false;
    table->LineNum = false;
    table->FitWidth = false;
    table->TotalGrid = true;
    table->SumGrid = true;
    SetTotalData(table);
    return table;
}

TQvStrGrid* THtmlOutDlg::MakeSumGrid(int x, int y) {
    auto* table = new TQvStrGrid(HtmlPanel);
    table->SetBounds(x, y, 64, 24);
    TakeGridColours(table, LooksGrid(Grid));
    // The tag and the properties below are set in step from the same two switches, so that a later
    // ApplyTableFlags, which knows only the tag, arrives at the same look. A transposed table also
    // hides its heading row.
    int flags = tkSummary;
    if (MainExchanged) flags |= tfHideHeading | tfTransposed;
    if (MainShowNumber) flags |= tfLineNumbers;
    table->Tag = flags;
    table->SetHideCapRow(MainExchanged);
    table->ExchColRow = MainExchanged;
    table->LineNum = MainShowNumber;
    table->SumGrid = true;
    SetSumData(table);
    return table;
}

TQvChart* THtmlOutDlg::MakeChart(int x, int y) {
    auto* chart = new TQvChart(HtmlPanel);
    if (OrgChart) {
        chart->Assign(*OrgChart);
        chart->StyleStr = OrgChart->StyleStr;
        chart->GraphKind = OrgChart->GraphKind;
        chart->SummaryMod = OrgChart->SummaryMod;
    }
    // A new chart takes the chart's own size at the point, not the size of the main window's chart, which
    // fills the result view and would run far past the page.
    chart->setGeometry(x, y, kNewChartWidth, kNewChartHeight);
    // The chart is shaped by the window's chart dialog when there is one; otherwise it keeps just
    // what was copied from OrgChart, or its own defaults when that is null too.
    if (ChartDlg) {
        ChartDlg->ShapeChart(chart);
        ChartDlg->GetParam(chart);
    }
    return chart;
}

// ---- Filling tables.

void THtmlOutDlg::ApplyTableFlags(TQvStrGrid* table) {
    // The tag is the one source here: whoever changes a table's flags stores them in the tag first
    // and then calls this.
    const int flags = TableFlags(table);
    table->SetHideCapRow((flags & tfHideHeading) != 0);
    table->ExchColRow = (flags & tfTransposed) != 0;
    table->LineNum = (flags & tfLineNumbers) != 0;
    table->FitWidth = false;
}

// Fills the table with the total view of its summary, asked for by FolFullName. With no summary
// the table is left bound to null and no row is touched.
void THtmlOutDlg::SetTotalData(TQvStrGrid* table) {
    CSummaryMod* sum = GetSumMod(table->FolFullName);
    table->SetSummaryMod(sum);
    if (!sum) return;
    // The summary may be the window's own or one shared by several elements of the same path, so
    // its total flag is only borrowed: it is switched on for this reading and put back at the end.
    const bool total = sum->GetFlagTotal();
    sum->SetFlagTotal(true);
    sum->GetGridData();
    table->SetCapInfoList(sum->GetGridCaps());
    CStringsList* view = sum->GetTotalVisible();
    if (view && view->Count() > 0 && sum->HasChildren(0)) {
        const bool expand = (TableFlags(table) & tfExpandTotal) != 0;
        // Row 0 is opened or closed only when its state differs from the table's flag. Doing so
        // changes which rows are visible, so the view is fetched again. The expanded state stays
        // in the summary, unlike the total flag.
        if (expand != sum->Expanded(0)) {
            sum->SetExpanded(0, expand);
            view = sum->GetTotalVisible();
        }
    }
    // Null rows of the view are passed over, so table rows and view rows can drift apart. With
    // view rows 0, null, 2 this holds {0, 2}, and table row 1 asks the summary about view row 2.
    std::vector<int> shown;  // the view's index of each table row
    for (int i = 0; view && i < view->Count(); ++i)
        if (TStringList* row = view->Get(i)) {
            table->SetRowData(static_cast<int>(shown.size()), row);
            shown.push_back(i);
        }
    // An empty view still leaves one row under the fixed ones: with one fixed row the count
    // becomes 2.
    if (shown.empty()) table->SetRowCount(table->FixedRows() + 1);
    // The +/- column once every row is there (adding a row makes the cells anew).
    for (size_t n = 0; n < shown.size(); ++n) {
        const int gridRow = table->FixedRows() + static_cast<int>(n);
        const int i = shown[n];
        table->CheckCellsData(gridRow);
        table->SetCells(0, gridRow, sum->HasChildren(i) ? (sum->Expanded(i) ? "－" : "＋") : "");
    }
    sum->SetFlagTotal(total);
}

void THtmlOutDlg::SetSumData(TQvStrGrid* table) {
    CSummaryMod* sum = GetSumMod(table->FolFullName);
    table->SetSummaryMod(sum);
    if (!sum) return;
    const bool total = sum->GetFlagTotal();
    // The counterpart of SetTotalData: the flag is off while the plain summary rows are read, then
    // restored for the other users of the same summary. InsertSubTotRows comes before GetGridData,
    // whose rows are the ones copied.
    sum->SetFlagTotal(false);
    sum->InsertSubTotRows();
    CStringsList* rows = sum->GetGridData();
    table->SetCapInfoList(sum->GetGridCaps());
    // Counts only the rows really copied, so that null rows leave no gaps in the table.
    int n = 0;
    for (int i = 0; rows && i < rows->Count(); ++i)
        if (TStringList* row = rows->Get(i)) table->SetRowData(n++, row);
    if (n == 0) table->SetRowCount(table->FixedRows() + 1);
    sum->SetFlagTotal(total);
}

// ---- Summaries of folder paths.

CSummaryMod* THtmlOutDlg::GetSumMod(const AnsiString& path) {
    // The window's own summary is not entered in FSumMods, which owns what it holds. It may be
    // null, so callers check the result.
    if (path.IsEmpty()) return Summary;
    // Elements naming the same path share one summary, and with it the expanded state. The key is
    // the path exactly as given, line feeds at its ends included.
    const int i = FSumMods.IndexOf(path);
    if (i >= 0) return static_cast<CSummaryMod*>(FSumMods.Objects(i));
    return MakeSummaryMod(path);
}

CSummaryMod* THtmlOutDlg::MakeSummaryMod(const AnsiString& path) {
    // The names from the root down become a list from the deepest name up, as FindByName takes it.
    TStringList names;
    std::string text = path.str();
    // The chart settings window's folder page ends the path with a line feed, the table dialog does not.
    if (!text.empty() && text[0] == '\n') text.erase(0, 1);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        // Inserting at the front turns the order round: "A\nB\nC" becomes C, B, A. A path with
        // nothing left after the trimming gives a list of one empty name.
        names.Insert(0, AnsiString(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Each step needs the one before it: no hook, no tree, no matching node or no summary from the
    // hook all end in a null made, which the fallback below replaces.
    CDbFolder* top = TopFolderHook ? TopFolderHook() : nullptr;
    CDbFolder* node = top && names.Count() > 0 ? top->FindByName(&names) : nullptr;
    CSummaryMod* made = node && MakeSummaryHook ? MakeSummaryHook(node) : nullptr;
    if (!made) {
        // No such folder: an empty summary with the window's columns, so the element shows no rows.
        made = new CSummaryMod;
        CCapInfoList* caps = Summary ? Summary->GetDispCaps() : nullptr;
        if (caps) made->Reset(nullptr, caps, caps);
    }
    // A cross-table summary is flattened into a second object. The source goes to FDropSumMods,
    // which keeps it alive and owns it, while the flat copy is what FSumMods owns and the callers
    // see.
    if (made->GetFlagCross() != 0) {
        FDropSumMods.emplace_back(made);
        auto* flat = new CSummaryMod;
        made->CrossToDst(flat);
        made = flat;
    }
    FSumMods.AddObject(path, made);
    return made;
}

void THtmlOutDlg::ShapeChartOf(TQvChart* chart) {
    TChartEditDlg dialog(this);
    dialog.AddChart(chart);
    dialog.SetSummaryMod(GetSumMod(ChartPath(chart)), chart->StyleStr);
    // Events are processed so that the dialog's thread can deliver its result. At least 3 rounds
    // run even if no thread is seen, and at most 200 however long it works; Terminate then ends
    // it. The chart is taken off the dialog before the local dialog is destroyed.
    for (int i = 0; i < 200 && (dialog.IsThRunning() || i < 3); ++i) QApplication::processEvents();
    dialog.Terminate();
    dialog.DelChart(chart);
}

// ---- One element's settings.

void THtmlOutDlg::EditControl(QWidget* control) {
    auto* c = dynamic_cast<TControl*>(control);
    if (!c) return;
    // The settings must be opened on the macro source text, not on the values SetCardMacro put
    // into the frames.
    RestoreCardMacro();
    FDesignBox->BeginUpdate(c);
    // A destructor does the closing steps so that BeginUpdate is matched on every way out from
    // here on, an exception included.
    struct TEnd {
        THtmlOutDlg* Dlg;
        TControl* Control;
        ~TEnd() {
            Dlg->FDesignBox->EndUpdate(Control);
            Dlg->InitCardMacro();
            Dlg->SetCardMacro();
        }
    } end{this, c};
    if (auto* memo = dynamic_cast<TQvCardMemo*>(control)) {
        memo->EndDesign();
        HtmlEditLooks(memo, GetRuleFolder());
        memo->BeginDesign();
    } else if (auto* table = dynamic_cast<TQvStrGrid*>(control)) {
        const int flags = TableFlags(table);
        const bool expandable = (flags & tfKindMask) == tkExpandable;
        THtmlGridDlg dialog(this);
        dialog.SetCaption(expandable ? "伸縮表示設定" : "集計表示設定");
        dialog.SetQvStrGrid(table, flags);
        if (dialog.ShowModal() == mrOk) {
            // The new flags go into the tag first because both ApplyTableFlags and the filling
            // read them from there. The dialog may also have changed the table's folder path, so
            // the rows are fetched anew. After a cancel none of this runs.
            table->Tag = dialog.GetQvStrGrid(table);
            ApplyTableFlags(table);
            if (expandable) SetTotalData(table);
            else SetSumData(table);
        }
    } else if (auto* chart = dynamic_cast<TQvChart*>(control)) {
        const AnsiString before = ChartPath(chart);
        chart->Edit(this);
        // Only another source folder calls for new series here.
        if (ChartPath(chart) != before) ShapeChartOf(chart);
    }
}

// ---- Macro frames.

void THtmlOutDlg::InitCardMacro() {
    // The source texts go back into the frames before the list is cleared. Otherwise the evaluated
    // values would be collected as if they were the source, and the macros would be lost.
    RestoreCardMacro();
    MacroTexts.Clear();
    const QObjectList children = HtmlPanel->children();
    for (int i = children.size() - 1; i >= 0; --i)
        if (auto* memo = dynamic_cast<TQvCardMemo*>(children[i])) AddCardMacro(memo);
}

int THtmlOutDlg::AddCardMacro(TQvCardMemo* frame) {
    // Not taken are a null frame, one with a Tag of 0 or more and one already listed; a second
    // entry could otherwise record an evaluated text as source.
    if (!frame || frame->Tag >= 0 || MacroEntry(frame) >= 0) return -1;
    frame->OnClick = nullptr;
    if (frame->GetShowMode() == cmButton) return -1;
    const AnsiString text = frame->GetText();
    TQvStrMacro counter;
    // A text without macros needs no entry, as there is nothing to evaluate or to put back.
    if (counter.GetCount(text) <= 0) return -1;
    return MacroTexts.AddObject(text, frame);
}

int THtmlOutDlg::MacroEntry(TQvCardMemo* frame) const {
    for (int i = 0; i < MacroTexts.Count(); ++i)
        if (MacroTexts.Objects(i) == frame) return i;
    return -1;
}

TQvCardMemo* THtmlOutDlg::MacroFrame(int i) const {
    // An entry whose frame has left the page (deleted or cut) is passed over.
    auto* frame = static_cast<TQvCardMemo*>(MacroTexts.Objects(i));
    if (!frame) return nullptr;
    // The entry's pointer may be stale, so only its address is compared with the panel's direct
    // children; the frame is not dereferenced until it is found among them.
    for (QObject* child : HtmlPanel->children())
        if (child == static_cast<QObject*>(frame)) return frame;
    return nullptr;
}

void THtmlOutDlg::SetCardMacro() {
    for (int i = 0; i < MacroTexts.Count(); ++i) {
        TQvCardMemo* frame = MacroFrame(i);
        TQvStrMacro* macro = frame ? GetStrMacro(frame) : nullptr;
        if (!macro) continue;
        // The macro works on a copy. The list keeps the source text, which RestoreCardMacro and
        // the page writing rely on. When nothing is replaced the frame's text stays as it is.
        AnsiString text = MacroTexts.Strings(i);
        if (macro->GetMacroStr(text) > 0) frame->SetText(text);
    }
}

void THtmlOutDlg::RestoreCardMacro() {
    // The entries stay in the list, so calling this twice does no harm, and SetCardMacro can
    // evaluate them again afterwards.
    for (int i = 0; i < MacroTexts.Count(); ++i)
        if (TQvCardMemo* frame = MacroFrame(i)) frame->SetText(MacroTexts.Strings(i));
}
