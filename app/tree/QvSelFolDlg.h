// TQvSelFolDlg: the folder selection dialog "フォルダの選択". Another window lets the user choose one folder
// of the tree by its path: it gives the dialog the main window's folder tree, optionally the previous
// choice, shows it modally and on OK reads the chosen path (empty: no folder). The dialog opens where the
// last one closed, or centred over its owner the first time.
#pragma once
#include "vcl/Form.h"

class TButton;
class TDbFolTreeFrame;
class TTreeNode;
class TTreeView;

// Where the last folder selection dialog closed; SelFolDlgTop -321 means no place is remembered.
extern int SelFolDlgLeft;
extern int SelFolDlgTop;

class TQvSelFolDlg : public TForm {
public:
    explicit TQvSelFolDlg(QWidget* owner = nullptr);
    // Remembers the dialog's place for the next one.
    ~TQvSelFolDlg() override;

    // Shows a copy of view (the main window's folder tree).
    void SetTreeView(TTreeView* view);
    // The chosen folder's path, one name per line from the root down; empty when none is chosen.
    AnsiString GetFolderName();
    // Selects the folder of such a path.
    void SetFolderName(const AnsiString& path);
    // The caption shows the selected path, "/" before each name.
    void TreeFrameChange(TObject* Sender, TTreeNode* Node);
    // "クリア": no folder, ended with OK.
    void Button3Click(TObject* Sender);

    TDbFolTreeFrame* DbFolTreeFrame1;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
};
