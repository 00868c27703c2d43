// The main window's side of the work grid: made or freed by the settings, given the result grid's looks,
// and brought in front of the result grid at the start and whenever the tree's top folder empties the view.
#include "app/looks/SetLooksDlg.h"
#include "app/main/MainForm.h"
#include "app/workgrid/MavoGridFrame.h"
#include "vcl/controls/TabControl.h"
#include "views/MavoGrid.h"
#include "views/StringGridEx.h"

void TFormMain::SetWorkGrid(bool shown) {
    if (!shown) {
        delete WorkGridFrame;
        WorkGridFrame = nullptr;
        return;
    }
    if (!WorkGridFrame) {
        WorkGridFrame = new TMavoGridFrame(TabControl1->Page());
        WorkGridFrame->move(0, 0);
    }
    WorkGridFrame->SetGridProp(StringGridEx1);
    TSetLooksDlg::SetGridFont(WorkGridFrame->Grid, StringGridEx1->Font());
    WorkGridFrame->SetAlign(alClient);
    WorkGridFrame->Show();
}

void TFormMain::BringWorkGridToFront() {
    if (WorkGridFrame) WorkGridFrame->BringToFront();
    else StringGridEx1->raise();
}
