// TRuleTreeFrame: a frame that holds one tree view of the user's folder tree and tells its host of every
// change of the selection through the change callback. The folder pickers build on it; the editing of
// definitions belongs to the definition editors.
#pragma once
#include <functional>

#include "vcl/controls/Bevel.h"
#include "vcl/controls/TreeView.h"

class TRuleTreeFrame : public TPanel {
public:
    // The host's callback after the selection changed, with the tree as sender and the selected node.
    typedef std::function<void(TObject* Sender, TTreeNode* Node)> TTreeChangeEvent;

    explicit TRuleTreeFrame(QWidget* owner = nullptr);

    void SetOnChange(const TTreeChangeEvent& callback) { OnChangeFrame = callback; }

    TTreeView* TreeView1;          // fills the frame
    TTreeChangeEvent OnChangeFrame;
    AnsiString Text;               // the frame's text: the selected node's path
};
