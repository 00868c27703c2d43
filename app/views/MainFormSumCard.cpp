// The main window's summary card and chart card: each made on first use as a child of the main window and
// opened modally by the card command over the summary's rows, the summary bound; the chart card shows a
// copy of the chart tab's chart, whose settings dialog steps aside while the card is open.
#include "app/main/MainForm.h"
#include "cards/sumcard/GraCardDlg.h"
#include "cards/sumcard/SumCardDlg.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "summary/SummaryMod.h"

TSumCardDlg* TFormMain::SummaryCard() {
    if (!SumCardWindow) SumCardWindow = new TSumCardDlg(this);
    return SumCardWindow;
}

TGraCardDlg* TFormMain::ChartCard() {
    if (!GraCardWindow) GraCardWindow = new TGraCardDlg(this);
    return GraCardWindow;
}

TCardDlg* TFormMain::ShownCardWindow() const {
    for (TCardDlg* card : {static_cast<TCardDlg*>(CardWindow), static_cast<TCardDlg*>(SumCardWindow),
                           static_cast<TCardDlg*>(GraCardWindow)})
        if (card && card->isVisible()) return card;
    return nullptr;
}

bool TFormMain::ShowSumCard(int Tab, CCapInfoList* Captions, CStringsList* Rows, int& Changes) {
    TSumCardDlg* card = nullptr;
    if (Tab == 3 || Tab < 0) {
        TGraCardDlg* chart = ChartCard();
        if (ChartEditDlg && ChartEditDlg->isVisible()) ChartEditDlg->hide();
        chart->SetOrgChart(Chart2, ChartEditDlg);
        card = chart;
    } else {
        card = SummaryCard();
    }
    card->SetItems(ListedFolder(), StringGridEx1, Captions, Rows);
    card->SetSummaryMod(SumMod.get());
    card->ShowModal();
    card->ClearItems();
    Changes = card->ChangeCount;
    return true;
}
