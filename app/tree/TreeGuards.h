// Scoped states of the folder tree panel's long operations: the hourglass cursor, and the parking of the
// tree views' change and expansion handlers with drag and drop switched off. Both are undone on every way
// out of the operation, exceptions included.
#pragma once
#include "vcl/Control.h"
#include "vcl/controls/TreeView.h"

// Shows the hourglass cursor while it lives and then puts the screen's cursor back.
class CHourGlass {
public:
    CHourGlass();
    ~CHourGlass();
    CHourGlass(const CHourGlass&) = delete;
    CHourGlass& operator=(const CHourGlass&) = delete;

private:
    TCursor saved_;
};

// Parks the OnChange and OnExpanding handlers of both views, sets their drag mode to manual and marks the
// tree busy; the destructor gives both views the working tree's handlers back, automatic drag mode, and
// the busy mark it found. busy is the panel's busy state, which collapse and dragging ask before acting.
class CTreeHandlerPark {
public:
    CTreeHandlerPark(TTreeView* tree1, TTreeView* tree2, bool& busy);
    ~CTreeHandlerPark();
    CTreeHandlerPark(const CTreeHandlerPark&) = delete;
    CTreeHandlerPark& operator=(const CTreeHandlerPark&) = delete;

    // The handlers parked, for a call that needs one of them back for a moment.
    const TTVExpandingEvent& Expanding() const { return expanding_; }

private:
    TTreeView* tree1_;
    TTreeView* tree2_;
    bool& busy_;
    bool wasBusy_;
    TTVChangedEvent change_;
    TTVExpandingEvent expanding_;
};
