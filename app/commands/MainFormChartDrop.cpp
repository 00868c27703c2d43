// TFormMain: a heading of a search list dropped on the chart panel's boxes (視点, 集計, 集計２) changes the
// summary's columns: a charted column takes the dropped one's source, or the dropped column is added as a
// viewpoint or a sum. Unsuitable columns are refused during the drag.
#include "app/commands/ChartDropRules.h"
#include "app/commands/ChartPanel.h"
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/views/GridCaps.h"
#include "charts/ChartEditDlg.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "vcl/controls/ComboBox.h"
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
}  // namespace

void TFormMain::BindChartDrops() {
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

bool TFormMain::ViewBoxDragFunc(TComboBox* Box, TQvDragObject* Object, int, int, bool Drop) {
    auto* grid = dynamic_cast<TStringGridEx*>(Object ? Object->SourceControl : nullptr);
    if (!grid || !ChartEditDlg || !ChartEditDlg->GetSummaryMod()) return false;
    const int col = Object->DragCol, row = Object->DragRow;
    if (col < grid->FixedCols() || col >= grid->ColCount() || grid->RowCount() <= grid->FixedRows()) return false;
    auto* captions = reinterpret_cast<CCapInfoList*>(grid->Tag);
    auto* column = static_cast<CCapInfo*>(grid->Objects(col, 0));
    if (!captions || row < 0 || row >= grid->FixedRows() || !column) return false;
    const int part = Box == Panel3->ViewBox ? 2 : Box == Panel3->SumBox ? 1 : Box == Panel3->Sum2Box ? 3 : 0;
    return ChartDragFunc_a(false, part, captions, column, ChartEditDlg->GetSummaryMod(), Drop);
}

bool TFormMain::ChartDragFunc_a(bool Ctrl, int Part, CCapInfoList* Captions, CCapInfo* Column, CSummaryMod* Summary,
                                bool Drop) {
    // A summary's own column would be exchanged in the chart settings window, which has no such exchange
    // yet: only search-list columns are taken.
    if (!Captions || Captions->ListKind == CCapInfoList::KindSummary) return false;
    CDbFolder* folder = ListedFolder();
    if (!folder || !folder->RuleFolder || Summary != SumMod.get()) return false;
    // A folder whose condition reads summary values would be changed under its own condition.
    if (folder->RuleFolder->Cond.Pos(AnsiString(GridCaps::SummaryTable) + ".") > 0) return false;
    const bool accept = ChartDropRules::Accepts(Column, Part);
    if (!accept || !Drop) return accept;
    ChartEditDlg->ClearTitle();
    CCapInfo* chart[3] = {};
    Summary->GetGraphCaps(chart);
    CCapInfo* const V = chart[0];
    CCapInfo* const A1 = chart[1];
    CCapInfo* const A2 = chart[2];
    CCapInfo* target = nullptr;
    int part = Part;
    if (Part == 1) target = A1;
    else if (Part == 2 || Part == 5) target = V;
    else if (Part == 3) target = A2;
    else if (Part == 6 || Part == 7) {
        CCapInfoList* caps = Summary->GetGraphCaps();
        const int at = caps && V ? caps->IndexOf(V) : -1;
        for (int i = at + 1; at >= 0 && i < caps->Count() && !target; ++i)
            if (GridCaps::IsViewpoint(caps->Get(i))) target = caps->Get(i);
        part = 6;
    }
    if (target && ChartDropRules::IsSummaryFormula(target)) {
        QvMessageBox(AnsiString("集計の拡張カラムにはドロップできません。"), AnsiString("注意"), 0, this);
        return accept;
    }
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
