// The hourglass cursor and the parked tree handlers.
#include "app/tree/TreeGuards.h"

#include "vcl/Application.h"

// Each guard saves state in its constructor and puts it back in its destructor, so overlapping
// guards must end in reverse order, as local objects do.
CHourGlass::CHourGlass() : saved_(Screen->Cursor()) { Screen->SetCursor(crHourGlass); }

CHourGlass::~CHourGlass() { Screen->SetCursor(saved_); }

// The initialisers copy tree1's handlers and the busy flag before the body overwrites them;
// tree2's own handlers are not kept.
CTreeHandlerPark::CTreeHandlerPark(TTreeView* tree1, TTreeView* tree2, bool& busy)
    : tree1_(tree1), tree2_(tree2), busy_(busy), wasBusy_(busy), change_(tree1->OnChange),
      expanding_(tree1->OnExpanding) {
    busy_ = true;
    for (TTreeView* view : {tree1_, tree2_}) {
        view->OnChange = nullptr;
        view->OnExpanding = nullptr;
        view->DragMode = dmManual;
    }
}

CTreeHandlerPark::~CTreeHandlerPark() {
    for (TTreeView* view : {tree1_, tree2_}) {
        view->OnChange = change_;
        view->OnExpanding = expanding_;
        view->DragMode = dmAutomatic;
    }
    busy_ = wasBusy_;
}
