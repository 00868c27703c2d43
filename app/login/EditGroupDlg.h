// TEditGroupDlg: the group editor "グループ情報の編集" over the users layer's TGroupEditor: the group's
// name, its members (added from a list of users, removed, reordered by dragging) and its description. Each
// action button copies the texts back, runs the editor's operation and shows the form again (a save or add
// that succeeded confirmed below the fields).
#pragma once
#include "vcl/Form.h"
#include "vcl/ListBoxDrag.h"

class TButton;
class TEdit;
class TLabel;
class TListBox;
struct TGroupEditor;

class TEditGroupDlg : public TForm {
public:
    // editor: not owned, alive while the dialog is.
    TEditGroupDlg(TGroupEditor& editor, QWidget* owner = nullptr);

    TEdit* GroupNameEdit;
    TListBox* MemberList;    // member user names; items can be dragged to another place
    TButton* AddMemberBtn;   // "追加" beside the list
    TButton* DelMemberBtn;   // "削除" beside the list
    TEdit* CommentEdit;
    TButton* OKBtn;           // "保存", default
    TButton* CancelBtn;       // "閉じる", cancel, modal result 2
    TButton* DelGroupBtn;     // "削除"
    TButton* SwitchGroupBtn;  // "グループ切替", shown to root
    TButton* AddGroupBtn;     // "追加", shown to root
    TLabel* DoneLabel;        // the confirmation of the last save or add; empty after any other button

    void OKBtnClick(TObject* Sender);
    // Opens TAddMemberDlg beside the list with the users not yet listed and appends those chosen.
    void AddMemberBtnClick();
    // Removes the selected member.
    void DelMemberBtnClick();

private:
    void ShowForm();
    bool TakeForm();

    TGroupEditor& Editor;
    // A member dragged with the left button onto another member moves there and is selected.
    CListBoxDrag MemberDrag;
};

// TAddMemberDlg "ユーザ追加": a list of user names of which several may be chosen, "追加" and "閉じる".
class TAddMemberDlg : public TForm {
public:
    explicit TAddMemberDlg(QWidget* owner = nullptr);
    TListBox* MemberList;
    TButton* OKBtn;      // "追加", default, modal result 1
    TButton* CancelBtn;  // "閉じる", cancel, modal result 2
};

// TGroupNameDlg "グループ名の入力": one group name, "OK" and "閉じる".
class TGroupNameDlg : public TForm {
public:
    explicit TGroupNameDlg(QWidget* owner = nullptr);
    TEdit* GroupNameEdit;
    TButton* OKBtn;      // default, modal result 1
    TButton* CancelBtn;  // "閉じる", cancel, modal result 2
};
