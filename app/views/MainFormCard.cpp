// The main window's record card: the card window made on first use (a child of the main window, so it
// goes with it) and tied to the candidate list, opened modally over the listed folder's result by the
// card command, its saving and adding through the main window's record handlers, the card functions
// queued by folder scripts, the print command and the card's closing for a search again (these three also
// for the summary and chart cards).
#include "app/main/MainForm.h"
#include "cards/CandForm.h"
#include "cards/CardDlg.h"
#include "cards/QvCardMemo.h"
#include "folders/binding/RuleMacro.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "views/StringGridEx.h"

TCardDlg* TFormMain::RecordCard() {
    if (CardWindow) return CardWindow;
    TCardDlg* card = CardWindow = new TCardDlg(this);
    // The candidate list is the process-wide one, looked up at each call (it is made at start-up and may
    // be missing); while a frame of this card is bound, adopting a candidate fills the card's frames.
    TCardCandHooks& hooks = card->CandHooks;
    hooks.Visible = [] { return CandForm && CandForm->isVisible(); };
    hooks.Close = [] {
        if (CandForm && CandForm->isVisible()) CandForm->Close();
    };
    hooks.Set = [card](CDbFolder* folder, TStringGridEx* grid, CCapInfoList* columns, TQvCardMemo* frame) {
        if (!CandForm) return;
        CandForm->Set(folder, grid, columns, frame);
        CandForm->OnAdoptCand = [card](TObject* s, CCapInfoList* c, TStringList* v) { card->CandFormAdoptCand(s, c, v); };
    };
    hooks.SetEditText = [](int col, int row, const AnsiString& text) {
        if (CandForm) CandForm->SetEditText(col, row, text);
    };
    hooks.Focus = [] {
        if (CandForm) CandForm->FocusList();
    };
    hooks.Key = [](Word& key) { return CandForm && CandForm->FocusedKey(key); };
    hooks.Clear = [] {
        if (!CandForm) return;
        CandForm->Clear();
        CandForm->OnAdoptCand = nullptr;
    };
    return card;
}

void TFormMain::BindCardWindow() {
    ShowCardWindow = [this](int tab, CCapInfoList* caps, CStringsList* rows, int& changes) {
        // The summary views open the summary card or the chart card; the record list this one.
        if (tab != 0) return ShowSumCard(tab, caps, rows, changes);
        TCardDlg* card = RecordCard();
        card->OnSaveRecord = [this](TObject* s, int index, TStringList* values) { return CardBoxSaveRec(s, index, values); };
        card->OnAddRecord = [this](TObject* s, TStringList* values) { return CardBoxAddRec(s, values); };
        card->RecordIndexOf = [this](int row) { return GridRowToDataIndex(StringGridEx1, row); };
        card->SetItems(ListedFolder(), StringGridEx1, caps, rows);
        card->ShowModal();
        card->ClearItems();
        changes = card->ChangeCount;
        return true;
    };
    QueueCardFunc = [this](int n) {
        TCardDlg* card = ShownCardWindow();
        if (!card) return false;
        // 5: the views are refreshed once the card has closed.
        if (n == 5) card->OpeCloseExecute();
        else card->CardFunc(n);
        return true;
    };
    // The print command while a card shows prints it at once with the stored settings: the record card
    // through its own print, the summary and chart cards through the summary-card printer's preview.
    PrintCardWindow = [this] {
        TCardDlg* card = ShownCardWindow();
        if (!card) return false;
        card->OpePrintExecute(card);
        return true;
    };
    CloseCardWindow = [this] {
        TCardDlg* card = ShownCardWindow();
        if (!card) return false;
        card->OpeCloseExecute();
        return true;
    };
}

AnsiString TFormMain::CardWindowFunc(CRuleMacro* Macro, const AnsiString& Name, TStringList* Args) {
    CRuleFolder* def = Macro ? Macro->Folder : nullptr;
    TCardDlg* card = def ? def->CardWindow : nullptr;
    if (!card) return AnsiString();
    bool found = false;
    return card->CardScriptFunc(Macro, Name, Args, found);
}
