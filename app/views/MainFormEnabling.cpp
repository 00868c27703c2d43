// The central enabling of the main window's actions (SetOpeEnabled, recomputed after every search, tab
// change and fill), the view-tab menu, the window's splitter, cool bar and tab resize handlers, and the
// services the card windows ask of the main window.
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "app/tree/TreeNodeData.h"
#include "app/tree/Tv1NodeList.h"
#include "app/views/GridCaps.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/FindDialog.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

// Decides which commands of the main window can be used, and wires the result views' events to
// their handlers. An action is enabled only when its condition holds and a handler is already
// attached, so BindResultViews has to run before SetOpeEnabled can switch on the commands it
// binds. SetOpeEnabled derives the states from the current tab, the listed folder, the grid's rows
// and the user's rights, and calls the pop-up handlers itself, so menus and buttons share one set
// of states. The remaining handlers keep the tab, trees, bands and reference grid in step and pass
// card requests on.
void EnableCommand(TAction* action, bool on) { action->SetEnabled(on && static_cast<bool>(action->OnExecute)); }

// The order of the steps matters, because later ones read the Enabled() state left by earlier
// ones: find follows edit, the table update follows add, and the folder's process follows card. A
// null listed folder is allowed and leaves def null.
void TFormMain::SetOpeEnabled() {
    const int view = CurTab;
    CDbFolder* listed = ListedFolder();
    CRuleFolder* def = listed ? listed->RuleFolder : nullptr;
    // 1.
    TTreeNode* selected = TreeView1->Selected();
    EnableCommand(FolUpward, selected && selected->Parent());
    // 2. The summary's layout choices belong to the summary views. The arrangement buttons show their
    // actions' checked state.
    for (TAction* a : {OpeCross, OpeCrossMenu, OpeCrossRev, OpeCrossRevMenu, OpeRatio, OpeRatioMenu, SCapAddSubRows,
                       OpeArrangeSumCol, OpeArrangeSumWay})
        EnableCommand(a, view != 0);
    // 3.
    EnableCommand(SCapEdit, def && def->SearchSumCapInfoList());
    // 4. The view's pop-up follows the state.
    if (view == 2) PopupMenuTotalPopup(nullptr);
    else if (view == 1) PopupMenuSumPopup(nullptr);
    else if (view == 0) PopupMenu1Popup(nullptr);
    // 5.
    for (TAction* a : {OpeCrossInc, OpeCrossDec, SCapView}) EnableCommand(a, view != 0);
    // These settings come after the pop-up handlers called in step 4 and so have the last word on
    // actions that both set. Moved above that step, they would be overwritten by the handler's
    // choice.
    for (TAction* a : {SCapMark, SCapSelect, SCapSaveSum}) EnableCommand(a, view == 1);
    EnableCommand(SCapFilter, view == 1 || view == 2);
    EnableCommand(SCapFilterBack, view == 1 || view == 2);
    EnableCommand(SCapFilterClear, view >= 1 && view <= 3);
    EnableCommand(SCapResetSort, view >= 1 && view <= 3);
    EnableCommand(SCapCancelPlural, SumMod->IsPlural() && !CmpSumMode);
    // No pop-up handler runs for view 3 here, so without this line the action would keep the state
    // of the view shown before.
    if (view == 3) OpeCmpSum->SetEnabled(false);
    // 7.
    EnableCommand(OpeCsvGet, true);
    EnableCommand(OpeMultiForm, selected != TreeView1->Items()->GetFirstNode());
    // 8. Record commands.
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    const bool shown = GetGridInfo(caps, rows);
    // The selection's last row is the test for a usable grid position: with a RowCount of 5,
    // bottoms 0 to 4 pass, while -1 or 5 turns the whole group of record commands off.
    const int bottom = StringGridEx1->Selection().Bottom;
    // A kept import (集計) lists its rows through the folder it was started on: no record commands there.
    const bool importingHere = ReadingTh && ReadingNode && ReadingNode == ListedTreeNode;
    if (!caps || !listed || bottom < 0 || bottom > StringGridEx1->RowCount() - 1) {
        for (TAction* a : {OpeEdit, OpeFind, OpeCard, OpeDelete, OpeCsv, OpeAdd, OpeWriteHtml}) a->SetEnabled(false);
    } else {
        // The row list is read only if GetGridInfo succeeded; otherwise the count is 0 and rows is
        // not touched.
        const int count = shown ? rows->Count() : 0;
        bool rowsShown = count > 0 && !GridExchanged;
        // Outside the record list, rows in the grid are not enough: the summary must also hold
        // data and columns. View 2 fails this test whatever it holds.
        if (view != 0)
            rowsShown = rowsShown && SumMod->GetGridData() && SumMod->GetGridData()->Count() > 0 &&
                        SumMod->GetGridCaps() && SumMod->GetGridCaps()->Count() > 0 && view != 2;
        EnableCommand(OpeEdit, rowsShown && view == 0 && !importingHere);
        // Reads back the final state of edit rather than repeating its condition, so a missing
        // edit handler also keeps find off.
        EnableCommand(OpeFind, OpeEdit->Enabled());
        // The card's condition depends on the view. The chart or no tab needs at least one row.
        // The record list needs only an unexchanged grid, so a count of 0 does not block the card
        // there. The summary needs rowsShown, which leaves view 2 without a card.
        if (view == 3 || view < 0) EnableCommand(OpeCard, count > 0);
        else if (view == 0) EnableCommand(OpeCard, !GridExchanged);
        else EnableCommand(OpeCard, rowsShown);
        EnableCommand(OpeDelete, !GridExchanged && !importingHere && rowsShown && view == 0);
        EnableCommand(OpeAdd, !GridExchanged && !importingHere && view == 0);
        EnableCommand(OpeCsv, true);
        // The page holds the summary: the expandable summary, the chart or no tab.
        EnableCommand(OpeWriteHtml, view == 2 || view == 3 || view < 0);
        // Access rights only narrow the result: a right that is held does not switch on a command
        // that the state of the view has ruled out.
        if (def) {
            if (OpeDelete->Enabled() && !QvUser->CheckAccess(def, AccDeleteRecord)) OpeDelete->SetEnabled(false);
            if (OpeAdd->Enabled() && !QvUser->CheckAccess(def, AccAddRecord)) OpeAdd->SetEnabled(false);
        }
    }
    // An open find window must not outlive its command, for instance after a change from the
    // record list to a summary.
    if (!OpeFind->Enabled() && FindDialog1) FindDialog1->Close();
    // 9, 10, 11. The folder commands follow the selected folder.
    PopupMenuTVPopup(nullptr);
    UpdateFileSaveFol();
    UpdateSplitTreeView();
    // PopupMenu1Popup may already have set this action, but from the add state of the previous
    // run. It is set again now that OpeAdd has been decided.
    EnableCommand(FileTblUpdate, OpeAdd->Enabled() && MayRebuildListed());
    for (TAction* a : {FileTblCreate, FileTblRead}) EnableCommand(a, MayCreateTable());
    // 12. The folder's process of the view, named on the button.
    bool command = OpeCard->Enabled();
    AnsiString name;
    // The card's state is taken before step 13 can turn it off. A crossed summary can therefore
    // lose its card and still offer the folder's process.
    if (command && def) {
        if (view == 1) {
            command = !def->SumCmdName.IsEmpty() && !def->SumCmd.IsEmpty();
            name = def->SumCmdName;
        } else if (view == 0) {
            // The record list's process needs bit 0x200 of ActionFlags as well as a name and a
            // command; the summary's process needs just the latter two.
            command = (def->ActionFlags & 0x200) && !def->SearchCmdName.IsEmpty() && !def->SearchCmd.IsEmpty();
            name = def->SearchCmdName;
        } else {
            command = false;
        }
    } else {
        command = false;
    }
    FolDoCmd->SetCaption(command ? CFormat("処理「%s」の実行", name.c_str()) : AnsiString("処理無し"));
    EnableCommand(FolDoCmd, command);
    // Both items are enabled in the views other than 0 and 1; view 0 leaves only the data item on,
    // and view 1 only the summary item.
    FolDoCmdDataMM2->SetEnabled(view != 1);
    FolDoCmdSumMM2->SetEnabled(view != 0);
    // 13. Cards of a summary need one listed folder, a plain summary and every record.
    if (view == 1 && OpeCard->Enabled() &&
        !(Tv1NodeList->Count() <= 1 && SumMod->GetFlagCross() == 0 && !CmpSumMode && ResultList->Count() == HitCount))
        OpeCard->SetEnabled(false);
    // 14. The condition diagram may change unless the listing refers to the summary's pseudo table.
    const bool diagramFree = !GridCaps::HasSummaryTableColumn(ResultCaps);
    for (TAction* a : {FlowAnd, FlowOr, FlowDel, FlowRev}) EnableCommand(a, diagramFree);
    EnableCommand(FlowEdit, true);
    EnableCommand(FlowCopy, true);
    // 15. Without user management the user and group commands and the access paste items are not shown.
    const bool users = QvUser && QvUser->GetValid();
    FileEditUser->SetVisible(users);
    FileEditGroup->SetVisible(users);
    Paste27->SetVisible(users);
    Paste27MM2->SetVisible(users);
    // The users flag is tested first, so QvUser is not dereferenced when it is null.
    EnableCommand(FileEditUser, users && QvUser->CanEditUser());
    EnableCommand(FileEditGroup, users && QvUser->CanEditGroup());
}

void TFormMain::ShowTabClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    // Menu tags count from 1 and tabs from 0: tag 3 selects tab 2. A tag outside 1 to 4, or a
    // sender that is not a menu item, gives -1, the state without a tab. TabChanging is set only
    // while the index changes, and the switch itself is then carried out by the direct call below.
    const int tag = item ? static_cast<int>(item->Tag) : 0;
    TabChanging = true;
    TabControl1->SetTabIndex(tag >= 1 && tag <= 4 ? tag - 1 : -1);
    TabChanging = false;
    TabControl1Change();
}

void TFormMain::Splitter3Moved() {
    // The second tree is filled only once it has some height and while it is still empty, so
    // further splitter moves do not fill it again.
    if (TreeView2->Height() > 0 && !TreeView2->Items()->GetFirstNode()) SyncTreeView(TreeView1, TreeView2);
    UpdateSplitTreeView();
}

void TFormMain::CoolBar1Change() {
    // The widths are stored by band index, so nothing is written until the vector has an entry for
    // each band; a shorter one would be indexed past its end.
    if (static_cast<int>(CoolBandWidths.size()) < CoolBar1->BandCount()) return;
    for (int i = 0; i < CoolBar1->BandCount(); ++i) CoolBandWidths[static_cast<size_t>(i)] = CoolBar1->Bands(i).Control->Width();
}

void TFormMain::TabControl1Resize() {
    if (!RefGrid->Visible()) return;
    const int client = TabControl1->ClientHeight();
    // At least 60 pixels are kept free of the reference grid. With a client height of 200 and a
    // grid of 150, only 50 remain, so the grid shrinks to 140. At a client height of 69 just 9
    // would be left for the grid, and it is hidden instead. A hidden grid ends this handler early,
    // so enlarging the window does not bring it back here.
    if (client - RefGrid->Height() >= 60) return;
    if (client - 60 <= 9) RefGrid->Hide();
    else RefGrid->SetHeight(client - 60);
}

AnsiString TFormMain::CardFunc(int n) {
    // Does nothing until BindCardWindow has set the hook. The hook's result is dropped, and the
    // caller gets an empty string whether or not a card was showing.
    if (QueueCardFunc) QueueCardFunc(n);
    return AnsiString();
}

void TFormMain::WMCardClosed() {
    if (!PendingRefresh) return;
    // The refresh is called through a copy, so the callable stays alive even if the refresh
    // replaces or clears PendingRefresh while it runs.
    auto pending = PendingRefresh;
    pending(PendingRefreshArg);
}

void TFormMain::BindResultViews() {
    OpeCross->OnExecute = [this](TObject*) { OpeCrossExecute(); };
    OpeCrossRev->OnExecute = [this](TObject*) { OpeCrossRevExecute(); };
    OpeCard->OnExecute = [this](TObject*) { OpeCardExecute(); };
    BindCardWindow();
    TabControl1->OnResize = [this](TObject*) { TabControl1Resize(); };
    CoolBar1->OnChange = [this](TObject*) { CoolBar1Change(); };
    StringGridEx1->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { StringGridEx1KeyDown(key, shift); };
    TreeView1->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { TreeView1KeyDown(key, shift); };
    // Keys in the second tree go to the grid's key handler, not to the one used by the first tree.
    TreeView2->OnKeyDown = [this](TObject*, Word& key, TShiftState shift) { StringGridEx1KeyDown(key, shift); };
    PopupMenu1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
    // The heading menus share the handlers of the cell menus, which work out the column from the
    // last mouse position.
    PopupMenuFix1->OnPopup = [this](TObject* s) { PopupMenu1Popup(s); };
    PopupMenuSum->OnPopup = [this](TObject* s) { PopupMenuSumPopup(s); };
    PopupMenuFixSum->OnPopup = [this](TObject* s) { PopupMenuSumPopup(s); };
    PopupMenuTotal->OnPopup = [this](TObject* s) { PopupMenuTotalPopup(s); };
    // This is only the starting menu: StringGridEx1ContextPopup picks another by view and by
    // heading or cell at each right click. The grid gets a plain pointer, and the main window
    // keeps ownership.
    StringGridEx1->PopupMenu = PopupMenu1.get();
    BindMainGrid();
    BindFind();
    BindRefGrid();
    BindRecordCommands();
    FilePrint->OnExecute = [this](TObject*) { FilePrintExecute(); };
    FilePreview->OnExecute = [this](TObject*) { FilePreviewExecute(); };
    BindImportCommands();
    OpeCsv->OnExecute = [this](TObject*) { OpeCsvExecute(); };
    OpeWriteHtml->OnExecute = [this](TObject*) { OpeWriteHtmlExecute(); };
    BindTableCommands();
    BindViewCommands();
}
