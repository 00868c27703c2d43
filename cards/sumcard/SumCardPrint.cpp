// Printing a summary card or chart card through the print preview: the summary-card printer bound to the
// window, the stored print settings applied and read back, the log row written only for a print that
// reached its file.
#include <memory>

#include "cards/PreviewForm.h"
#include "cards/sumcard/QvSumCardPr.h"
#include "cards/sumcard/SumCardDlg.h"
#include "rtl/ErrorReport.h"
#include "rtl/Exceptions.h"
#include "vcl/Application.h"

bool TSumCardDlg::PrintThroughPreview(bool interactive, AnsiString& settings) {
    TQvSumCardPr printer;
    printer.SumCardDlg = this;
    printer.AllCards = PrintsAllCards(interactive);
    TPreviewForm preview(this);
    preview.GridPr = &printer;
    preview.SetSplitVisible(false);
    try {
        preview.SetPrInfo(settings);
    } catch (const Exception& e) {
        QvMessageBox(e.Message, "エラー", MB_OK);
        return false;
    }
    bool printed = false;
    preview.SetOnPrint([this, &printed](TObject*) {
        printed = true;
        CardOnPrint();
    });
    if (interactive) {
        preview.ShowModal();
    } else {
        const TCursor saved = Screen ? Screen->Cursor() : crDefault;
        if (Screen) Screen->SetCursor(crHourGlass);
        preview.FormShow();
        preview.PrintBtnClick();
        if (Screen) Screen->SetCursor(saved);
    }
    settings = preview.GetPrInfo();
    return printed;
}
