// The main window's record card: the card window made on first use (a child of the main window, so it
// goes with it), opened modally over the listed folder's result by the card command, its saving and adding
// through the main window's record handlers, the card functions queued by folder scripts, and the card's
// closing for a search again.
#include "app/main/MainForm.h"
#include "cards/CardDlg.h"
#include "folders/binding/RuleMacro.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "views/StringGridEx.h"

TCardDlg* TFormMain::RecordCard() {
    if (!CardWindow) CardWindow = new TCardDlg(this);
    return CardWindow;
}

void TFormMain::BindCardWindow() {
    ShowCardWindow = [this](int tab, CCapInfoList* caps, CStringsList* rows, int& changes) {
        // The summary and chart cards are other windows; only the record list opens this one.
        if (tab != 0) return false;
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
        if (!CardWindow || !CardWindow->isVisible()) return false;
        // 5: the views are refreshed once the card has closed.
        if (n == 5) CardWindow->OpeCloseExecute();
        else CardWindow->CardFunc(n);
        return true;
    };
    CloseCardWindow = [this] {
        if (!CardWindow || !CardWindow->isVisible()) return false;
        CardWindow->OpeCloseExecute();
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
