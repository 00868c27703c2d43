// TEditUserDlg: the user editor "ユーザ情報の編集" over the users layer's TUserEditor. Its top line names the
// stored user that 保存 and 削除 act on (none after a delete; the new user after an add). It shows the
// form's texts, and each of its four action buttons copies the typed texts back, runs the editor's
// operation for that button and shows the form again (a save, add or delete that succeeded confirmed
// below the fields); the dialog stays open until "閉じる". The passwords are shown as '*' and emptied when
// the dialog goes. A name typed over the shown user's changes none of the other fields: an add takes the
// group and description the dialog shows, which the user sees and may change first.
#pragma once
#include "rtl/AnsiString.h"
#include "vcl/Form.h"

class TButton;
class TComboBox;
class TEdit;
class TLabel;
struct TUserEditor;

class TEditUserDlg : public TForm {
public:
    // editor: not owned, alive while the dialog is.
    TEditUserDlg(TUserEditor& editor, QWidget* owner = nullptr);
    ~TEditUserDlg() override;

    TEdit* UserNameEdit;
    TEdit* PasswordEdit1;
    TEdit* PasswordEdit2;
    TComboBox* GroupCmb;
    TEdit* CommentEdit;
    TButton* OKBtn;          // "保存", default
    TButton* CancelBtn;      // "閉じる", cancel, modal result 2
    TButton* DelUserBtn;     // "削除"
    TButton* SwitchUserBtn;  // "ユーザ切替", shown to those who manage users
    TButton* AddUserBtn;     // "追加", likewise
    TLabel* DoneLabel;       // the confirmation of the last save, add or delete; empty after any other button
    TLabel* EditedLabel;     // "編集中のユーザ：" and the stored user the form edits

    // The handler of all four action buttons: Sender decides the operation (any other sender saves).
    void OKBtnClick(TObject* Sender);

private:
    // The form's texts into the controls, and the typed texts back (false, with a message naming it, when
    // a typed character has no Shift_JIS form).
    void ShowForm();
    bool TakeForm(TObject* Sender);

    TUserEditor& Editor;
    AnsiString ShownGroup;             // the group of the user shown, as the form last gave him
    bool GroupPicked = false;          // a group was picked since the form was shown
};
