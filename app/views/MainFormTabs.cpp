// The main view's commands on its tabs: the cross-table choices kept in the listed folder's definition, the
// card windows of the shown rows, the grid's and the tree's Ctrl+C and Ctrl+A, the view rows behind the
// grid's rows, and the delimited text of the shown view that Ctrl+C puts on the clipboard.
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/output/CsvListLines.h"
#include "app/tree/TreeNodeData.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "io/CsvFile.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/Clipboard.h"
#include "vcl/Keys.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/CapInfoAccess.h"
#include "views/GridUtil.h"
#include "views/StringGridEx.h"

CDbFolder* TFormMain::ListedFolder() const {
    CDbFolder* folder = NodeFolder(ListedTreeNode);
    return folder ? folder->GetDbFolder() : nullptr;
}

AnsiString TFormMain::ShownTabCaption() const {
    return CurTab >= 0 && CurTab < TabCaptions->Count() ? TabCaptions->Strings(CurTab) : AnsiString();
}

bool TFormMain::GetGridInfo(CCapInfoList*& Captions, CStringsList*& Rows) {
    if (CurTab == 0) {
        Captions = reinterpret_cast<CCapInfoList*>(StringGridEx1->Tag);
        Rows = Captions ? ListRows() : nullptr;
        if (Captions) Captions->ListKind = CCapInfoList::KindDisplay;
    } else {
        Captions = SumMod->GetGridCaps();
        Rows = Captions ? SumMod->GetGridData() : nullptr;
        if (Captions) Captions->ListKind = CCapInfoList::KindSummary;
    }
    return Captions && Rows;
}

void TFormMain::SetListItem(TStringList* Row, int GridRow, int DataIndex) {
    GridUtil->SetListItem(static_cast<TGcfType>(GridViewType), Row, GridRow, DataIndex);
}

int TFormMain::GridRowToDataIndex(TStringGridEx* Grid, int GridRow) {
    if (Grid == StringGridEx1 && GridUtil->Grid == Grid) return GridUtil->DataIndexOf(GridRow);
    const int first = Grid->FixedRows() - Grid->FixedDatRows();
    return GridRow < first ? -1 : GridRow - first;
}

void TFormMain::GetSelected2(TStringGridEx* Grid, std::vector<int>& List) {
    for (int r = 1; r < Grid->RowCount(); ++r)
        if (Grid->RowSelects(r)) {
            const int index = GridRowToDataIndex(Grid, r);
            if (index >= 0) List.push_back(index);
        }
}

namespace {
// One cross choice toggled from its tool button: its menu twin follows, the other choice and its twin go
// off, the other twin named as its action again.
void ToggleCross(TAction* chosen, TAction* chosenMenu, TAction* other, TAction* otherMenu) {
    chosen->SetChecked(!chosen->Checked());
    chosenMenu->SetChecked(chosen->Checked());
    other->SetChecked(false);
    otherMenu->SetChecked(false);
    otherMenu->SetCaption(other->Caption());
}
}  // namespace

void TFormMain::OpeCrossExecute() {
    ToggleCross(OpeCross, OpeCrossMenu, OpeCrossRev, OpeCrossRevMenu);
    StoreCrossChoice();
}

void TFormMain::OpeCrossRevExecute() {
    ToggleCross(OpeCrossRev, OpeCrossRevMenu, OpeCross, OpeCrossMenu);
    StoreCrossChoice();
}

void TFormMain::StoreCrossChoice() {
    if (CurTab != 0) TabControl1Change();
    if (!SaveFolderOption) return;
    CRuleFolder* def = NodeRuleFolder(ListedTreeNode);
    if (!def) return;
    // The edit mask's second form: cross table B; the action field: 1 a cross table, 2 none.
    if (OpeCrossRev->Checked()) def->EditMask |= CRuleFolder::EditCrossB;
    else def->EditMask &= ~CRuleFolder::EditCrossB;
    def->ActionFlags = (def->ActionFlags & ~CRuleFolder::ActCrossMask) |
                       (OpeCross->Checked() || OpeCrossRev->Checked() ? 0x10000000u : 0x20000000u);
    def->ModCountPlus(1);
    UpdateFileSaveFol();
}

void TFormMain::OpeCardExecute() {
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (!OpeCard->Enabled() || !GetGridInfo(caps, rows) || !ListedFolder()) return;
    if (CurTab == 0) {
        SeleFolPath.clear();
        CardRecState = 0;
    }
    // The record list opens the record card; the summary views the summary card or the chart card.
    int changes = 0;
    if (!ShowCardWindow || !ShowCardWindow(CurTab, caps, rows, changes)) return;
    if (changes > 0) {
        if (CRuleFolder* def = ListedFolder()->RuleFolder) def->ModCountPlus(changes);
        UpdateFileSaveFol();
        if (FileSaveFol->Enabled()) TopFolder->WriteCurrent();
    }
    if (PendingRefresh) {
        PostMessage(WM_CARDCLOSED);
    } else if (CurTab == 0) {
        if (CardRecState > 0) RefreshTreeView(nullptr);
        if (!SeleFolPath.empty()) PostMessage(WM_SELEFOLDER);
    }
}

void TFormMain::TreeView1KeyDown(Word& Key, TShiftState Shift) {
    // Delete in the folder tree is the tree's own: it deletes the selected folder, with its own question.
    if (Key == VK_DELETE && !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
        Key = 0;
        PopupMenuTVPopup(nullptr);  // the selected folder, its locks and the command's state, as the pop-up
        if (PopupFolder && FolDelete->Enabled()) FolDelete->Execute();
        return;
    }
    StringGridEx1KeyDown(Key, Shift);
}

void TFormMain::StringGridEx1KeyDown(Word& Key, TShiftState Shift) {
    if (!Shift.Contains(ssCtrl)) return;
    if (Key == 'C') {
        CDbFolder* folder = ListedFolder();
        if (!folder) return;
        // The key is this command's: the tree's own copy of the node's text does not follow it.
        Key = 0;
        CRuleFolder* def = folder->RuleFolder;
        if (CurTab == 3) {
            // The chart output window, the clipboard chosen: it asks the right of the output the user picks
            // (the clipboard's or a file's) where it writes, and leaves the log row.
            if (SaveChartFile) SaveChartFile(def);
            return;
        }
        if (def && !QvUser->CheckAccess(def, AccClipOutput)) {
            QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
            return;
        }
        const AnsiString table = def ? def->GetTableName() : AnsiString();
        AnsiString text;
        WriteCsvProc(text, XsvChar);
        Clipboard()->SetAsText(text);
        QvLog->Print("ログ", table.c_str(), "CSV出力", "フォルダー %s の%sをクリップボードに出力。",
                     folder->GetFullName().c_str(),
                     CurTab >= 0 && CurTab < TabCaptions->Count() ? TabCaptions->Strings(CurTab).c_str() : "");
    } else if (Key == 'A') {
        Key = 0;
        TStringGridEx* g = StringGridEx1;
        g->SetSelection(TGridRect{g->FixedCols(), g->FixedRows(), g->ColCount() - 1, g->RowCount() - 1});
    }
}

bool TFormMain::WriteCsvProc(AnsiString& out, char separator) { return WriteCsvProc(out.str(), separator, {}); }

bool TFormMain::WriteCsvProc(std::string& out, char separator, const std::function<void()>& lineDone, bool allRows) {
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    // 1.
    if (!GetGridInfo(caps, rows)) return false;
    TStringGridEx* g = StringGridEx1;
    const TGridRect sel = g->Selection();
    // 2.
    const bool whole = allRows || (sel.Top == g->FixedRows() && sel.Bottom == g->RowCount() - 1);
    TStringList line;
    size_t lineStart = out.size();
    auto endLine = [&] {
        out += "\r\n";
        if (lineDone) lineDone();
        lineStart = out.size();
    };
    auto endListLine = [&] {
        CCsvFile::AppendXsvLine(out, line, separator);
        line.Clear();
        endLine();
    };
    try {
        if (GridExchanged) {
            // 3. Columns not written yet are filled first; each marked grid row becomes a line as shown.
            for (int c = g->FixedCols(), j = 0; c < g->ColCount() && j < rows->Count(); ++c, ++j)
                if (GridUtil->IsUnloaded(c)) SetListItem(rows->Get(j), c, j);
            for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
                if (!allRows && !g->RowSelects(r)) continue;
                for (int c = 0; c < g->ColCount(); ++c) line.Add(CapAccess::StripES(g->Cells(c, r)));
                endListLine();
            }
            return true;
        }
        if (CurTab < 0 || CurTab == 1 || SumMod->GetFlagTotal()) {
            // 4. Summary-like views: whole rows as displayed, one field per shown column.
            TStringList built;
            for (int r = 1; r < g->RowCount(); ++r) {
                if (allRows ? r < g->FixedRows() : !g->RowSelects(r)) continue;
                int index = -1;
                if (GridUtil->MakeGridData(static_cast<TGcfType>(GridViewType), &built, caps, rows, r, index, true) < 0)
                    continue;
                for (int i = 0; i < caps->Count(); ++i) {
                    CCapInfo* cap = caps->Get(i);
                    if (!CapAccess::Visible(cap)) continue;
                    const AnsiString value = i < built.Count() ? built.Strings(i) : AnsiString();
                    line.Add(CapAccess::StripES(CurTab < 0 ? value : CapAccess::Cooked(cap, value, nullptr)));
                }
                endListLine();
            }
            return true;
        }
        // 5. The list: stored values of every row, or of the marked grid rows.
        const CsvOutput::TListLines lines(caps);
        auto writeRow = [&](int index) {
            if (index < 0 || index >= rows->Count()) return;
            lines.Append(out, rows->Get(index), separator);
            endLine();
        };
        if (whole) {
            for (int i = 0; i < rows->Count(); ++i) writeRow(i);
        } else {
            for (int r = g->FixedRows(); r < g->RowCount(); ++r)
                if (g->RowSelects(r)) writeRow(GridRowToDataIndex(g, r));
        }
    } catch (const std::exception&) {
        // What was written stays, without a line cut short.
        if (out.size() > lineStart) out.resize(lineStart);
    }
    return true;
}
