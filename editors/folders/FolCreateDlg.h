// TFolCreateDlg: the modal dialog in which a new folder of one kind is defined below a parent folder. It
// embeds the folder edit frame in create mode; 作成 checks the name and the column, creates the child (a
// shortcut below the root of the parent's chain) and saves the frame into it. Callers construct it, call
// SetType and SetItems, may preset controls of the frame, show it modally and read GetModCount.
#pragma once
#include "vcl/Form.h"

class CRuleFolder;
class TButton;
class TCheckBox;
class TFolEditFrame;
class TImageList;

// Process-wide: folders are saved without a new search (the check box "検索しないで更新" of the folder
// creation dialog and the folder editing window).
extern bool NoSearchRefresh;
// The main window's name for the same option; it is also set for the span of one definition change whose
// tree rebuild must summarise the shown rows again instead of searching.
inline bool& NoSearchEdit = NoSearchRefresh;

class TFolCreateDlg : public TForm {
public:
    explicit TFolCreateDlg(QWidget* owner = nullptr);

    // The kind to create: 0 condition, 1 enumeration, 2 period division, 3 shortcut, 4 list condition,
    // 5 past-year search, any other value heading. Before SetItems.
    void SetType(int kind) { Kind = kind; }
    // Loads the frame in create mode for parent (not owned; it must outlive the dialog) and sets the caption.
    void SetItems(CRuleFolder* parent);
    // Saves the frame into target.
    void GetItems(CRuleFolder* target);
    // 0 when nothing was created, 1 after 作成 created a folder.
    int GetModCount() const { return ModCount; }
    // The folder 作成 made (null: none).
    CRuleFolder* Created() const { return NewFolder; }

    // 作成: true when a folder was created (the dialog then closes); false keeps it open after a message,
    // or closes it with count 0 when the parent cannot take a child.
    bool CreateBtnClick();

    TFolEditFrame* Frame;
    TCheckBox* NoSearchBox;
    TButton* CreateBtn;
    TButton* CloseBtn;

private:
    int Kind = 0;
    int ModCount = 0;
    CRuleFolder* Parent = nullptr;
    CRuleFolder* NewFolder = nullptr;
};

// Opens the creation dialog for the tree's creation commands: tags 2 to 7 create kinds 0 to 5, any other
// tag a heading. For a shortcut (tag 5) the name is presetName + "のショートカット" and the link presetPath.
// The icon boxes offer the folder pictures of icons (not owned; null: only 省略値).
// Returns the dialog's modification count; -1 without a parent.
int RunFolderCreateDlg(CRuleFolder* parent, int tag, const AnsiString& presetName, const AnsiString& presetPath,
                       QWidget* owner, TImageList* icons = nullptr);
// Installs RunFolderCreateDlg (over the active window, offering the folder pictures of icons) as the folder
// definitions' creation dialog (FolderHooks().CreateDialog), or removes it.
void InstallFolCreateHook(bool on, TImageList* icons = nullptr);
