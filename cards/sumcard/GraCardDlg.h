// TGraCardDlg: "グラフカード表示", the current summary as one designable card: a copy of the main window's
// chart (a column tagged 2, only with a chart settings dialog bound), the summary table below it (tagged
// 1) and free text frames whose macros see the first summary row. Its layout is the folder's chart card
// layout: line 0 the window, 1 the table, 2 the chart, 3 the card box, 4 and on the free frames. The card
// prints as one page set; the clipboard receives it as a picture. Stepping, saving and adding are hidden.
#pragma once
#include <QPointer>

#include "cards/sumcard/SumCardDlg.h"

class TChartEditDlg;
class TQvChart;

class TGraCardDlg : public TSumCardDlg {
public:
    explicit TGraCardDlg(QWidget* owner = nullptr);

    // Binds the main window's chart and its settings dialog (neither owned; either may be null).
    void SetOrgChart(TQvChart* chart, TChartEditDlg* dialog);
    // Makes the two fixed columns: the chart (with a dialog bound) and the summary table.
    void SetGraphValue();

    void FormShow() override;
    // The chart card is one card: nothing to lay out beyond its macros.
    bool SetItemText() override;
    int SaveColumns() override;
    TQvStrMacro* GetStrMacro(TQvCardMemo* frame) override;
    void ResetDetailsCaps() override;
    int GetPrCardCount() override { return 1; }
    bool RewindPrCard() override { return true; }
    int MovePrCard(int) override { return 0; }
    void OpeDesignExecute() override;
    void OpePrintExecute(TObject* sender) override;
    void OpeEditCapExecute() override;
    void OpeEditChartExecute();
    void OpeClipboardExecute();

    // The summary table's grid and the card's chart; null when not on the card.
    TQvStrGrid* TableGrid() const;
    TQvChart* CardChart() const;

    TQvChart* OrgChart = nullptr;
    TChartEditDlg* ChartDlg = nullptr;
    // "グラフの設定".
    TAction* OpeEditChart = nullptr;

protected:
    TStringList* SearchLayoutList() override;
    TStringList* OwnLayoutList() override;
    void AdoptLayoutList(std::unique_ptr<TStringList> list) override;
    AnsiString PrintLogOperation() const override { return "グラフカード印刷"; }
    AnsiString PrintLogText() const override;
    // The chart card is one card: a direct print prints it too.
    bool PrintsAllCards(bool) const override { return true; }

private:
    TQvCardMemo* FrameOfTag(int tag) const;
    QPointer<TQvChart> Chart;
};
