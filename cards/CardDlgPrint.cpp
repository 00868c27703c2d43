// The card window's printing: the cards from the shown one on, through the print preview (or at once for
// the main window's print command) with the print settings kept in the folder definition, a log row per
// print, and the print iteration the card printer steps with. The printer draws a fresh, unscrolled card
// box that the window builds for the print and takes away afterwards.
#include <QApplication>
#include <algorithm>
#include <memory>

#include "cards/CardDlg.h"
#include "cards/PreviewForm.h"
#include "cards/QvCardPr.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"
#include "views/StringGridEx.h"

namespace {
constexpr int kRightOutput = 0x400;
}  // namespace

void TCardDlg::OpePrintExecute(TObject* Sender) {
    if (!isVisible()) return;
    // 1.
    const bool designing = CardBox1->GetEditting();
    if (designing) OpeDesignExecute();
    auto backToDesign = [this, designing] {
        if (designing && !CardBox1->GetEditting()) OpeDesignExecute();
    };
    // 2.
    CRuleFolder* def = GetRuleFolder();
    if (Folder && !FolderCheckAccess(def, kRightOutput)) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", MB_OK);
        backToDesign();
        return;
    }
    // 3.
    CloseCand();
    if (!CheckSave()) {
        backToDesign();
        return;
    }
    // 4.
    ChangeCount += SaveColumns();
    const AnsiString stored = def ? def->SearchPrInfo() : AnsiString();
    RestoreCardMacro();
    // 5.
    FirstPrintRow = CurrentRow;
    // 6. The main window's print command prints only the shown card.
    const bool direct = Sender == static_cast<TObject*>(this);
    auto printer = std::make_unique<TQvCardPr>();
    printer->CardDlg = this;
    printer->AllCards = !direct;
    // 7. A fresh card box for the print.
    TQvCardBox* shown = CardBox1;
    auto* box = new TQvCardBox(this);
    box->setGeometry(shown->geometry());
    box->hide();
    box->lower();
    CardBox1 = box;
    FrameHost = box;
    SetItemCap();
    FillLayoutLines(true);
    InitCardMacro();
    AnsiString settings = stored;
    {
        // 8.
        TPreviewForm preview(this);
        preview.GridPr = printer.get();
        preview.SetSplitVisible(true);
        preview.SetOnPrint([this](TObject*) { CardOnPrint(); });
        bool ready = true;
        try {
            preview.SetPrInfo(stored);
        } catch (const Exception& e) {
            // Stored settings that are no numbers: the message, and no preview.
            QvMessageBox(e.Message, "エラー", MB_OK);
            ready = false;
        }
        // 9.
        if (ready && direct) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            preview.FormShow();
            QApplication::restoreOverrideCursor();
            preview.PrintBtnClick();
        } else if (ready) {
            preview.ShowModal();
        }
        // 10.
        if (ready) settings = preview.GetPrInfo();
    }
    printer.reset();
    ClearCardMacro();
    CardBox1 = shown;
    FrameHost = shown;
    delete box;
    InitCardMacro();
    CurrentRow = FirstPrintRow;
    SetItemText();
    // 11.
    if (def && settings != stored) {
        def->SetPrInfo(settings);
        ++ChangeCount;
    }
    backToDesign();
}

void TCardDlg::CardOnPrint() {
    CRuleFolder* def = GetRuleFolder();
    AnsiString text;
    text.sprintf("フォルダー %s の検索カードを印刷。", Folder ? Folder->GetFullName().c_str() : "");
    FolderOperationLog("ログ", def ? def->GetTableName() : AnsiString(), "検索カード印刷", text);
}

// ---- The print iteration.

int TCardDlg::GetPrCardCount() {
    if (!Grid) return IsDataRow(FirstPrintRow) ? 1 : 0;
    if (CheckBox1->Checked()) return std::max(0, Grid->RowCount() - FirstPrintRow);
    int count = 0;
    for (int r = std::max(FirstPrintRow, Grid->FixedRows()); r < Grid->RowCount(); ++r)
        if (Grid->RowSelects(r)) ++count;
    return count;
}

bool TCardDlg::RewindPrCard() {
    CurrentRow = FirstPrintRow;
    SetItemText();
    return GetPrCardCount() > 0;
}

bool TCardDlg::PrintStep(bool forward) {
    if (!Grid) return false;
    const bool all = CheckBox1->Checked();
    for (int r = CurrentRow + (forward ? 1 : -1); r >= FirstPrintRow && r < Grid->RowCount(); r += forward ? 1 : -1)
        if (all || Grid->RowSelects(r)) {
            CurrentRow = r;
            return true;
        }
    return false;
}

int TCardDlg::MovePrCard(int n) {
    const int wanted = n < 0 ? -n : n;
    int done = 0;
    while (done < wanted && PrintStep(n > 0)) ++done;
    if (done > 0) SetItemText();
    return n < 0 ? -done : done;
}
