// TFormMain: grid headings dropped on the chart or on the chart panel's boxes (視点, 集計, 集計２). The chart
// tells the part under the pointer (value axes, category axis, title, legend, plot), marks it while a drop
// there is taken and shows the plus cursor where Ctrl adds a viewpoint. A search-list heading changes the
// summary's columns: a charted column takes the dropped one's source, or the dropped column is added as a
// viewpoint or a sum; in a folder whose condition reads the summary, the change goes into a new child
// folder instead. A summary's own heading exchanges the charted column in the chart settings window.
// Unsuitable columns are refused during the drag.
#include "app/commands/ChartDropRules.h"
#include "app/commands/ChartPanel.h"
#include "app/commands/ColumnFolderRules.h"
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "charts/ChartCalc.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "vcl/Keys.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/TreeView.h"
#include "views/CapInfoAccess.h"
#include "views/QvDragObject.h"
#include "views/StringGridEx.h"

#include <memory>

namespace {
// The dialog's box for a part takes the entry of text, as the user would choose it.
void SelectIn(TComboBox* box, const AnsiString& text) {
    for (int i = 0; i < box->ItemCount(); ++i)
        if (box->Items(i) == text) {
            box->SetItemIndex(i);
            if (box->OnChange) box->OnChange(box);
            return;
        }
}

// The heading a drag carries: the grid's caption list and the heading's descriptor, when the drag started
// on a heading row of a data column of a string grid that has rows and its caption list.
bool DraggedHeading(TQvDragObject* object, CCapInfoList*& captions, CCapInfo*& column) {
    auto* grid = dynamic_cast<TStringGridEx*>(object ? object->SourceControl : nullptr);
    if (!grid) return false;
    const int col = object->DragCol, row = object->DragRow;
    if (col < grid->FixedCols() || col >= grid->ColCount() || grid->RowCount() <= grid->FixedRows()) return false;
    captions = reinterpret_cast<CCapInfoList*>(grid->Tag);
    column = static_cast<CCapInfo*>(grid->Objects(col, 0));
    return captions && row >= 0 && row < grid->FixedRows() && column;
}

// The charted columns as places in the summary's chart column list: the viewpoint and the two aggregates.
struct TChartPlaces {
    int V = -1, A1 = -1, A2 = -1;
};

TChartPlaces ChartPlacesOf(CSummaryMod* summary) {
    CCapInfo* charted[3] = {};
    summary->GetGraphCaps(charted);
    CCapInfoList* caps = summary->GetGraphCaps();
    TChartPlaces places;
    if (!caps) return places;
    places.V = charted[0] ? caps->IndexOf(charted[0]) : -1;
    places.A1 = charted[1] ? caps->IndexOf(charted[1]) : -1;
    places.A2 = charted[2] ? caps->IndexOf(charted[2]) : -1;
    return places;
}

CCapInfo* GraphCapAt(CSummaryMod* summary, int index) {
    CCapInfoList* caps = summary->GetGraphCaps();
    return caps && index >= 0 && index < caps->Count() ? caps->Get(index) : nullptr;
}

// The place of the column a drop on part changes: 1 the first aggregate, 2 and 5 the viewpoint, 3 the
// second aggregate; on the legend and the plot (taken as part 6) the first viewpoint after the charted one.
// -1 when there is none.
int TargetPlace(CSummaryMod* summary, const TChartPlaces& places, int Part, int& part) {
    part = Part;
    if (Part == 1) return places.A1;
    if (Part == 2 || Part == 5) return places.V;
    if (Part == 3) return places.A2;
    if (Part != 6 && Part != 7) return -1;
    part = 6;
    CCapInfoList* caps = summary->GetGraphCaps();
    for (int i = places.V + 1; places.V >= 0 && caps && i < caps->Count(); ++i)
        if (GridCaps::IsViewpoint(caps->Get(i))) return i;
    return -1;
}
}  // namespace

void TFormMain::BindChartDrops() {
    Chart2->OnDragOver = [this](TObject* s, TObject* source, int x, int y, TDragState state, bool& accept) {
        Chart2DragOver(s, source, x, y, state, accept);
    };
    Chart2->OnDragDrop = [this](TObject* s, TObject* source, int x, int y) { Chart2DragDrop(s, source, x, y); };
}

void TFormMain::BindChartPanelDrops() {
    for (TComboBox* box : {Panel3->ViewBox, Panel3->SumBox, Panel3->Sum2Box}) {
        box->OnDragOver = [this](TObject* s, TObject* source, int x, int y, TDragState, bool& accept) {
            auto* object = dynamic_cast<TQvDragObject*>(source);
            accept = object && ViewBoxDragFunc(static_cast<TComboBox*>(static_cast<TControl*>(s)), object, x, y, false);
        };
        box->OnDragDrop = [this](TObject* s, TObject* source, int x, int y) {
            if (auto* object = dynamic_cast<TQvDragObject*>(source))
                ViewBoxDragFunc(static_cast<TComboBox*>(static_cast<TControl*>(s)), object, x, y, true);
        };
    }
}

void TFormMain::Chart2DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Accept = false;
    auto* chart = dynamic_cast<TQvChart*>(Sender);
    auto* object = dynamic_cast<TQvDragObject*>(Source);
    if (!chart || !object) return;
    if (State == dsDragLeave) {
        object->MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
        object->SetPlusCursor(false);
        return;
    }
    Accept = ChartDragFunc(chart, object, X, Y, false);
}

void TFormMain::Chart2DragDrop(TObject* Sender, TObject* Source, int X, int Y) {
    auto* chart = dynamic_cast<TQvChart*>(Sender);
    auto* object = dynamic_cast<TQvDragObject*>(Source);
    if (chart && object) ChartDragFunc(chart, object, X, Y, true);
}

bool TFormMain::ChartDragFunc(TQvChart* Chart, TQvDragObject* Object, int X, int Y, bool Drop) {
    const bool ctrl = KeyIsDown(VK_CONTROL);
    Object->SetPlusCursor(false);
    CCapInfoList* captions = nullptr;
    CCapInfo* column = nullptr;
    if (!Chart || !ChartEditDlg || !ChartEditDlg->GetSummaryMod() || !DraggedHeading(Object, captions, column)) {
        Object->MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
        return false;
    }
    TChartRect rect;
    const int part = ChartCalc::CalcPart(*Chart, X, Y, rect);
    const bool accept = ChartDragFunc_a(ctrl, part, captions, column, ChartEditDlg->GetSummaryMod(), Drop);
    if (!accept || Drop) Object->MarkOverRect(static_cast<TCanvas*>(nullptr), TRect{}, 0);
    else Object->MarkOverRect(Chart, TRect{rect.Left, rect.Top, rect.Right, rect.Bottom});
    if (ctrl && accept && part == 2) Object->SetPlusCursor(true);
    return accept;
}

bool TFormMain::ViewBoxDragFunc(TComboBox* Box, TQvDragObject* Object, int, int, bool Drop) {
    CCapInfoList* captions = nullptr;
    CCapInfo* column = nullptr;
    if (!ChartEditDlg || !ChartEditDlg->GetSummaryMod() || !DraggedHeading(Object, captions, column)) return false;
    const int part = Box == Panel3->ViewBox ? 2 : Box == Panel3->SumBox ? 1 : Box == Panel3->Sum2Box ? 3 : 0;
    return ChartDragFunc_a(false, part, captions, column, ChartEditDlg->GetSummaryMod(), Drop);
}

bool TFormMain::ListChartDropFolder(CRuleFolder* Definition, const AnsiString& Name) {
    if (!AddFolderAllowed(Definition)) return false;
    Definition->ModCountPlus(1);
    CRuleFolder* child = ColumnFolderRules::NewConditionFolder(Definition, Name);
    RuleFolderChange(child);
    TTreeNode* node = FindRuleNode(Definition, TreeView1->Items()->GetFirstNode());
    if (!node) return false;
    node->SetHasChildren(true);
    node->Expand(false);
    for (int i = 0; i < node->Count(); ++i)
        if (NodeRuleFolder(node->Item(i)) == child) {
            TreeView1->SetSelected(node->Item(i));
            break;
        }
    CDbFolder* listed = ListedFolder();
    return listed && listed->RuleFolder == child && SumMod && SumMod->GetCaps();
}

bool TFormMain::ChartDragFunc_a(bool Ctrl, int Part, CCapInfoList* Captions, CCapInfo* Column, CSummaryMod* Summary,
                                bool Drop) {
    if (!Captions || !Column || !Summary) return false;
    const bool fromList = Captions->ListKind != CCapInfoList::KindSummary;
    // The search list's columns change the listed folder's own summary.
    if (fromList && (Summary != SumMod.get() || !ListedFolder() || !ListedFolder()->RuleFolder)) return false;
    const bool accept = ChartDropRules::Accepts(Column, Part);
    if (!accept || !Drop || !ChartEditDlg) return accept;
    ChartEditDlg->ClearTitle();
    TChartPlaces places = ChartPlacesOf(Summary);
    int part = Part;
    const int targetAt = TargetPlace(Summary, places, Part, part);
    CCapInfo* target = GraphCapAt(Summary, targetAt);
    if (!fromList) {
        // A summary's own column takes the charted one's place in the settings window.
        if (target) ChartEditDlg->SwitchCol(target, Column);
        return accept;
    }
    if (target && ChartDropRules::IsSummaryFormula(target)) {
        QvMessageBox(AnsiString("集計の拡張カラムにはドロップできません。"), AnsiString("注意"), 0, this);
        return accept;
    }
    // Without a column to change, only the category axis, the legend and the plot add one.
    if (!target && Part != 2 && Part != 6 && Part != 7) return accept;
    // The dropped column is kept apart from the grid, whose listing may change below.
    std::unique_ptr<CCapInfo, void (*)(CCapInfo*)> dropped(GridCaps::CloneCap(Column), GridCaps::DeleteCap);
    Column = dropped.get();
    Captions = nullptr;
    CRuleFolder* def = ListedFolder()->RuleFolder;
    if (ChartDropRules::ReadsSummaryTable(def->Cond)) {
        // Changed under its own condition, the folder would select other rows: a new child condition folder
        // named after the column takes the change and is listed; it starts with the same chart columns.
        if (!ListChartDropFolder(def, CapAccess::Name(Column))) return accept;
        Summary = SumMod.get();
        target = GraphCapAt(Summary, targetAt);
    }
    CCapInfo* const V = GraphCapAt(Summary, places.V);
    CCapInfo* const A1 = GraphCapAt(Summary, places.A1);
    CCapInfo* const A2 = GraphCapAt(Summary, places.A2);
    std::unique_ptr<CCapInfo, void (*)(CCapInfo*)> copy(GridCaps::SummaryColumnOf(Column), GridCaps::DeleteCap);
    AnsiString label;
    bool changed = false;
    if (target) {
        CCapInfo* added = copy.get();
        if (Part == 2 && Ctrl) {
            label = CapAccess::Name(added);
            changed = RunSumColumnChange([this, V, added](int) { return SumMod->ColIns(V, added); });
        } else if (Part == 3 && A2 == A1) {
            label = CapAccess::Name(added);
            changed = RunSumColumnChange([this, added](int) { return SumMod->ColIns(9999, added); });
        } else {
            CCapInfo* org = Summary->GetOrgCap(target);
            changed = org && RunSumColumnChange([this, org, Column](int) {
                ChartDropRules::TakeSource(org, Column);
                SumMod->RemakeCaps();
                return true;
            });
            if (org) label = CapAccess::Name(org);
        }
    } else if (Part == 2 || Part == 6 || Part == 7) {
        CCapInfo* added = copy.get();
        const int at = V && Summary->GetCaps() ? Summary->GetCaps()->IndexOf(V) : -1;
        const int pos = Part == 2 || at < 0 ? -1 : at + 1;
        changed = RunSumColumnChange([this, pos, added](int) { return SumMod->ColIns(pos, added); });
    }
    if (changed && !label.IsEmpty() && part != 6)
        SelectIn(part == 3 ? ChartEditDlg->Sum2Box : part == 1 ? ChartEditDlg->SumBox : ChartEditDlg->ViewBox, label);
    return accept;
}
