// The main window's 集計結果の保存: the rows of the main view's summary saved as records of a table.
#include "app/main/MainForm.h"
#include "summary/SummaryMod.h"

void TFormMain::SCapSaveSumExecute() {
    if (SumMod && TopFolder) SumMod->SaveSum(TopFolder, StringGridEx1);
}
