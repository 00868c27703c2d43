// TFormMain's commands on the columns and rows of the shown summary: an aggregate of a chosen kind added
// behind the column under the mouse, inserting, deleting, editing, hiding, copying and pasting columns,
// subtotal rows, the sort reset, ending a plural summary, filtering rows, the number of cross levels and the
// two arrangements of several aggregates. Each change of columns first asks the change right on the
// listed folder and keeps an inherited column list as it was (CSumCapKeeper).
#include <QCursor>

#include <memory>

#include "app/boxes/QvMessageBox.h"
#include "app/commands/SumCapKeeper.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/FormDisable.h"
#include "charts/ChartEditDlg.h"
#include "editors/columns/SelectSumCapDlg.h"
#include "folders/base/StringsList.h"
#include "app/commands/ChartPanel.h"
#include "app/commands/ColumnFolderRules.h"
#include "app/views/GridCaps.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/CodePage.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "vcl/controls/ActionList.h"
#include "vcl/Menus.h"
#include "vcl/controls/ComboBox.h"
#include "views/CapInfoAccess.h"
#include "views/StringGridEx.h"

namespace {

// The aggregate codes of the "集計追加" actions, in the order of TFormMain's fields.
struct TAddCode {
    TAction* TFormMain::*Action;
    int Code;
};
const TAddCode kAddCodes[] = {
    {&TFormMain::SCapAddNum, 0},  {&TFormMain::SCapAddMin, 1},         {&TFormMain::SCapAddMax, 2},
    {&TFormMain::SCapAddRange, 3}, {&TFormMain::SCapAddSum, 4},        {&TFormMain::SCapAddAve, 5},
    {&TFormMain::SCapAddVariance, 6}, {&TFormMain::SCapAddStdDevi, 7}, {&TFormMain::SCapAddRank, 8},
    {&TFormMain::SCapAddAccumulated, 9}, {&TFormMain::SCapAddRate, 10}, {&TFormMain::SCapAddAccRate, 11},
    {&TFormMain::SCapAddZougenH, 12}, {&TFormMain::SCapAddZougenK, 13},
};
}  // namespace

bool TFormMain::IsMainMenuItem(TObject* Component) {
    auto* item = dynamic_cast<TMenuItem*>(Component);
    if (!item) return false;
    while (item->Parent()) item = item->Parent();
    for (TPopupMenu* popup : {PopupMenu1.get(), PopupMenuFix1.get(), PopupMenuSum.get(), PopupMenuFixSum.get(),
                              PopupMenuTotal.get()})
        if (popup && item == popup->Items()) return false;
    return true;
}

void TFormMain::BindSummaryColumnCommands() {
    for (const TAddCode& a : kAddCodes) {
        const int code = a.Code;
        (this->*a.Action)->OnExecute = [this, code](TObject* s) { SCapAddExecute(s, code); };
    }
    SCapIns->OnExecute = [this](TObject* s) { SCapInsExecute(s); };
    SCapDelete->OnExecute = [this](TObject* s) { SCapDeleteExecute(s); };
    SCapEdit->OnExecute = [this](TObject* s) { SCapEditExecute(s); };
    SCapAddSubRows->OnExecute = [this](TObject* s) { SCapAddSubRowsExecute(s); };
    SCapHide->OnExecute = [this](TObject* s) { SCapHideExecute(s); };
    SCapSelect->OnExecute = [this](TObject* s) { SCapSelectExecute(s); };
    SCapCopy->OnExecute = [this](TObject* s) { SCapCopyExecute(s); };
    SCapPaste->OnExecute = [this](TObject* s) { SCapPasteExecute(s); };
    SCapResetSort->OnExecute = [this](TObject* s) { SCapResetSortExecute(s); };
    SCapCancelPlural->OnExecute = [this](TObject* s) { SCapCancelPluralExecute(s); };
    SCapFilter->OnExecute = [this](TObject* s) { SCapFilterExecute(s); };
    SCapFilterClear->OnExecute = [this](TObject* s) { SCapFilterClearExecute(s); };
    SCapFilterBack->OnExecute = [this](TObject* s) { SCapFilterBackExecute(s); };
    SCapYosoku->OnExecute = [this](TObject*) {
        if (SumMod && SumAnalysis.Simulation) SumAnalysis.Simulation();
    };
    OpeCrossInc->OnExecute = [this](TObject* s) { OpeCrossIncExecute(s); };
    OpeCrossDec->OnExecute = [this](TObject* s) { OpeCrossDecExecute(s); };
    OpeArrangeSumCol->OnExecute = [this](TObject* s) { OpeArrangeSumColExecute(s); };
    OpeArrangeSumWay->OnExecute = [this](TObject* s) { OpeArrangeSumColExecute(s); };
    // 集計結果の保存: while it runs the tree's refresh for the new table leaves the listing alone.
    SCapSaveSum->OnExecute = [this](TObject*) {
        SCapSaveSumTag = 789;
        try {
            SCapSaveSumExecute();
        } catch (...) {
            SCapSaveSumTag = 0;
            throw;
        }
        SCapSaveSumTag = 0;
    };
}

void TFormMain::InstallSumAnalysisHooks(const TSumAnalysisHooks& Hooks) {
    SumAnalysis = Hooks;
    SCapMark->OnExecute = SumAnalysis.Mark ? TNotifyEvent([this](TObject* s) { SCapMarkExecute(s); }) : nullptr;
    SCapView->OnExecute = SumAnalysis.ChangeView ? TNotifyEvent([this](TObject* s) { SCapViewExecute(s); }) : nullptr;
    OpeBasket->OnExecute = SumAnalysis.Basket ? TNotifyEvent([this](TObject* s) { OpeBasketExecute(s); }) : nullptr;
}

int TFormMain::MouseToCapIndex() {
    TStringGridEx* g = StringGridEx1;
    int col = -1, row = -1;
    g->MouseToCell(MouseX, MouseY, col, row);
    // A point left of or above the cells counts as past the last column or row.
    if (col < 0) col = g->ColCount();
    if (row < 0) row = g->RowCount();
    if (GridExchanged) return row - g->FixedRows() + g->FixedDatRows();
    return col - g->FixedCols() + g->FixedDatCols();
}

CCapInfo* TFormMain::GetMouseCap(TObject* Sender) {
    TStringGridEx* g = StringGridEx1;
    int x = MouseX, y = MouseY;
    if (!Sender) {
        const QPoint p = g->viewport()->mapFromGlobal(QCursor::pos());
        if (!g->viewport()->rect().contains(p)) return nullptr;
        x = p.x();
        y = p.y();
    }
    int col = -1, row = -1;
    g->MouseToCell(x, y, col, row);
    if (GridExchanged) {
        if (row < g->FixedRows() || row >= g->RowCount()) return nullptr;
        return static_cast<CCapInfo*>(g->Objects(0, row));
    }
    if (col < g->FixedCols() || col >= g->ColCount()) return nullptr;
    return static_cast<CCapInfo*>(g->Objects(col, 0));
}

bool TFormMain::SumChangeAllowed() {
    CDbFolder* folder = ListedFolder();
    if (!folder || !folder->RuleFolder || QvUserCheckAccess(folder->RuleFolder, AccEditFolder)) return true;
    QvMessageBox(AnsiString("変更するアクセス権がありません。"), AnsiString("アクセス権なし"), 0, this);
    return false;
}

bool TFormMain::RunSumColumnChange(const std::function<bool(int index)>& Change) {
    if (!SumChangeAllowed()) return false;
    const int index = MouseToCapIndex();
    CDbFolder* folder = ListedFolder();
    CSumCapKeeper keeper(folder ? folder->RuleFolder : nullptr, SumCapList);
    SumMod->SetOnChangeCaps([this](TObject* s) { SumCapsChanged(s); });
    if (!Change(index)) return false;
    // The folder takes the changed columns as its own; an inherited list gets its former columns back.
    SumCapList = keeper.GiveBack();
    SumCapsChanged(this);
    return true;
}

void TFormMain::SCapAddExecute(TObject*, int Code) {
    if (CurTab != 1 && CurTab != -1) return;
    RunSumColumnChange([this, Code](int index) { return SumMod->ColAdd(index, Code); });
}

void TFormMain::SCapInsExecute(TObject*) {
    if (CurTab != 1 && CurTab != -1) return;
    RunSumColumnChange([this](int index) { return SumMod->ColIns(index, nullptr); });
}

void TFormMain::SCapDeleteExecute(TObject*) {
    if (CurTab != 1 && CurTab != -1) return;
    CCapInfoList* caps = SumMod->GetCaps();
    const int index = MouseToCapIndex();
    if (!caps || index < 0 || index >= caps->Count()) return;
    if (!SumChangeAllowed()) return;
    if (QvMessageBox(AnsiString("削除します。よろしいですか？"), AnsiString("削除の確認"), 1, this) != IDOK) return;
    RunSumColumnChange([this](int i) { return SumMod->ColDelete(i); });
}

void TFormMain::SCapEditExecute(TObject* Sender) {
    // From the main menu bar: column 0 in any view; from a pop-up: the column under the mouse.
    const bool fromMenu = IsMainMenuItem(SCapEdit->ActionComponent);
    if (!fromMenu && CurTab != 1 && CurTab != -1) return;
    if (!SumChangeAllowed()) return;
    const int index = fromMenu ? 0 : MouseToCapIndex();
    CDbFolder* folder = ListedFolder();
    CSumCapKeeper keeper(folder ? folder->RuleFolder : nullptr, SumCapList);
    SumMod->SetOnChangeCaps([this](TObject* s) { SumCapsChanged(s); });
    if (!SumMod->ColEdit(index)) return;
    SumCapList = keeper.GiveBack();
    SumCapsChanged(Sender);
}

void TFormMain::SCapAddSubRowsExecute(TObject*) {
    if (CurTab != 1) return;
    CFormDisable disable(this);
    if (RunSumColumnChange([this](int index) { return SumMod->ColToggleSubTot(index); }) && TopFolder)
        TopFolder->ModCountPlus(1);
}

void TFormMain::SCapHideExecute(TObject*) {
    CCapInfoList* disp = SumMod->GetDispCaps();
    if (!disp || (CurTab != 1 && CurTab != -1)) return;
    // The index counts the visible displayed columns only.
    CCapInfo* target = ColumnFolderRules::VisibleAt(disp, MouseToCapIndex());
    if (!target) return;
    RunSumColumnChange([this, target](int) {
        CapAccess::SetVisible(target, false);
        SumMod->RemakeCaps();
        return true;
    });
}

namespace {
// Where the column chooser was last closed, for the rest of the process (top -321: not yet).
TPoint g_sumCapSelectPlace{0, -321};
}  // namespace

void TFormMain::SCapSelectExecute(TObject*) {
    if (CurTab != 1 && CurTab != -1) return;
    if (!SumMod || !SumMod->GetCaps() || !SumChangeAllowed()) return;
    // As for カラムを隠す: a folder that inherits its summary columns takes the changed ones as its own.
    CDbFolder* folder = ListedFolder();
    CSumCapKeeper keeper(folder ? folder->RuleFolder : nullptr, SumCapList);
    bool changed = false;
    TSelectSumCapDlg dialog(this);
    if (g_sumCapSelectPlace.Y != -321) dialog.move(g_sumCapSelectPlace.X, g_sumCapSelectPlace.Y);
    dialog.SetSummaryMod(SumMod.get());
    // Each change is summarised again at once over the same column list, which the chooser goes on listing.
    dialog.SetOnChangeCaps([this, &changed](TObject*) {
        changed = true;
        SumMod->RemakeCaps();
        SumCapsChanged(this);
    });
    dialog.ShowModal();
    g_sumCapSelectPlace = TPoint{dialog.x(), dialog.y()};
    if (!changed) return;
    SumCapList = keeper.GiveBack();
    SumCapsChanged(this);
}

void TFormMain::SCapCopyExecute(TObject*) {
    CCapInfoList* disp = SumMod->GetDispCaps();
    const int index = MouseToCapIndex();
    if (!disp || index < 0 || index >= disp->Count() || !disp->Get(index)) return;
    CCapInfo* copy = GridCaps::CloneCap(disp->Get(index));
    GridCaps::DeleteCap(CopyCapInfo);
    CopyCapInfo = copy;
}

void TFormMain::SCapPasteExecute(TObject*) {
    if (!SumCapList || !CopyCapInfo) return;
    // ColIns inserts a copy: the copied column stays for further pastes.
    RunSumColumnChange([this](int index) { return SumMod->ColIns(index, CopyCapInfo); });
}

void TFormMain::SCapResetSortExecute(TObject*) {
    SortKeyClear();
    RemakeSumSortCaps();
    ColumnFolderRules::SetAscending(SumSortCaps.get());
    RemakeListView();
}

void TFormMain::SCapCancelPluralExecute(TObject*) {
    CDbFolder* folder = ListedFolder();
    if (!folder) return;
    SumCapList = folder->GetSumCapInfoList();
    SumRowList->ClearItems();
    if (folder->RuleFolder)
        SumMod->SetRuleFolder(folder->RuleFolder, Cp932ToUtf16(folder->RuleFolder->SearchNendoMD()));
    SumMod->Reset(SumRowList.get(), SumCapList);
    SumCapsChanged(this);
}

void TFormMain::RefreshSumRows() {
    if (ChartEditDlg && (CurTab == 3 || CurTab == -1)) ChartEditDlg->SetSummaryMod(SumMod.get(), AnsiString());
    if (SumAnalysis.ChangeViewRefresh) SumAnalysis.ChangeViewRefresh();
    RemakeListView();
    RefreshRefGrid();
}

void TFormMain::SCapFilterExecute(TObject*) {
    if (GridExchanged) return;
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!GetGridInfo(caps, rows)) return;
    TStringGridEx* g = StringGridEx1;
    auto list = std::make_unique<CStringsList>();
    for (int r = g->FixedRows(); r < g->RowCount(); ++r)
        if (g->RowSelects(r)) SumMod->SetVisible(list.get(), r - g->FixedRows());
    if (list->Count() == 0) {
        QvMessageBox(AnsiString("選別する集計行がありません。"), AnsiString("注意"), 0, this);
        return;
    }
    SumMod->ClearFilter();
    SumMod->SetVisList(list.release());
    RefreshSumRows();
}

void TFormMain::SCapFilterClearExecute(TObject*) {
    SumMod->ClearFilter();
    SumMod->SetVisList(nullptr);
    RefreshSumRows();
}

void TFormMain::SCapFilterBackExecute(TObject*) {
    SumMod->BackVisList();
    RemakeListView();
    RefreshRefGrid();
}

void TFormMain::SCapMarkExecute(TObject*) {
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (GridExchanged || !GetGridInfo(caps, rows) || !SumAnalysis.Mark) return;
    SumAnalysis.Mark();
}

void TFormMain::SCapViewExecute(TObject*) {
    if (!SumAnalysis.ChangeView || !SumAnalysis.ChangeView()) return;
    // In the chart view the change view starts on the aggregate the chart panel shows.
    if (CurTab == 3 && Panel3 && SumAnalysis.ChangeViewSelect) SumAnalysis.ChangeViewSelect(Panel3->SumBox->Text());
}

void TFormMain::OpeBasketExecute(TObject*) {
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!ListedFolder() || !GetGridInfo(caps, rows) || !SumAnalysis.Basket) return;
    SumAnalysis.Basket();
}

void TFormMain::SumViewDlgChanged(TObject*) {
    if (CurTab == -1 || CurTab == 3) SetGraphData();
    else SetListViewData();
}

void TFormMain::StoreCrossNum(int n) {
    SumMod->SetCrossNum(n);
    if (CDbFolder* folder = ListedFolder(); folder && folder->RuleFolder) {
        folder->RuleFolder->CrossNum = n;
        folder->RuleFolder->ModCountPlus(1);
    }
    if (CurTab != 0) TabControl1Change();
}

void TFormMain::OpeCrossIncExecute(TObject*) {
    if (!SumChangeAllowed()) return;
    const int n = SumMod->GetCrossNum();
    const int next = n < 1 ? 2 : n + 1;
    if (next > 8) return;
    StoreCrossNum(next);
}

void TFormMain::OpeCrossDecExecute(TObject*) {
    if (!SumChangeAllowed()) return;
    const int n = SumMod->GetCrossNum();
    if (n < 2) return;
    StoreCrossNum(n - 1);
}

void TFormMain::OpeArrangeSumColExecute(TObject* Sender) {
    TAction* action = Sender == OpeArrangeSumWay ? OpeArrangeSumWay : OpeArrangeSumCol;
    const uint32_t bit = action == OpeArrangeSumCol ? CRuleFolder::EditSumByColumn : CRuleFolder::EditSumByWay;
    // The tool button shows the action's check as its pressed state.
    action->SetChecked(!action->Checked());
    if (CRuleFolder* def = SumMod->RuleFolder) {
        if (action->Checked()) def->EditMask |= bit;
        else def->EditMask &= ~bit;
        SumMod->ResetMix();
        def->ModCountPlus(1);
        RemakeSumSortCaps();
    }
    if (CurTab != 0) TabControl1Change();
}
