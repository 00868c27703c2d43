// The user editor's design and its buttons.
#include "app/login/EditUserDlg.h"

#include "app/login/TypedText.h"
#include "users/UserEditors.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

namespace {

TLabel* AddUserLabel(TForm* form, const char* caption, int top) {
    auto* label = new TLabel(form);
    label->SetCaption(caption);
    label->SetBounds(16, top + 3, 110, 13);
    return label;
}

TButton* AddButton(TForm* form, const char* caption, int left, int top) {
    auto* button = new TButton(form);
    button->SetCaption(caption);
    button->SetBounds(left, top, 75, 25);
    return button;
}

}  // namespace

TEditUserDlg::TEditUserDlg(TUserEditor& editor, QWidget* owner) : TForm(owner), Editor(editor) {
    SetCaption("ユーザ情報の編集");
    resize(369, 240);
    setSizeGripEnabled(false);
    SetBorderStyle(bsDialog);
    SetColor(clBtnFace);

    EditedLabel = new TLabel(this);
    EditedLabel->SetBounds(16, 12, 337, 16);
    AddUserLabel(this, "ユーザ名", 38);
    UserNameEdit = new TEdit(this);
    UserNameEdit->SetBounds(128, 38, 225, 20);
    AddUserLabel(this, "パスワード", 66);
    PasswordEdit1 = new TEdit(this);
    PasswordEdit1->SetBounds(128, 66, 225, 20);
    PasswordEdit1->setEchoMode(QLineEdit::Password);
    AddUserLabel(this, "パスワード（確認）", 94);
    PasswordEdit2 = new TEdit(this);
    PasswordEdit2->SetBounds(128, 94, 225, 20);
    PasswordEdit2->setEchoMode(QLineEdit::Password);
    AddUserLabel(this, "グループ名", 122);
    GroupCmb = new TComboBox(this);
    GroupCmb->SetBounds(128, 122, 225, 20);
    AddUserLabel(this, "説明", 150);
    CommentEdit = new TEdit(this);
    CommentEdit->SetBounds(128, 150, 225, 20);

    DoneLabel = new TLabel(this);
    DoneLabel->SetBounds(16, 176, 337, 16);
    OKBtn = AddButton(this, "保存", 16, 198);
    OKBtn->SetDefault(true);
    DelUserBtn = AddButton(this, "削除", 100, 198);
    SwitchUserBtn = AddButton(this, "ユーザ切替", 16, 198);
    AddUserBtn = AddButton(this, "追加", 100, 198);
    CancelBtn = AddButton(this, "閉じる", 278, 198);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);
    // Switching and adding belong to those who manage users; only they move a user to another group.
    const bool manage = Editor.CanSwitch;
    SwitchUserBtn->SetEnabled(manage);
    SwitchUserBtn->SetVisible(manage);
    AddUserBtn->SetEnabled(manage);
    AddUserBtn->SetVisible(manage);
    if (manage) {
        // Five buttons in one row: 保存, 追加, 削除, ユーザ切替, then 閉じる at the right.
        OKBtn->SetBounds(16, 198, 62, 25);
        AddUserBtn->SetBounds(84, 198, 62, 25);
        DelUserBtn->SetBounds(152, 198, 62, 25);
        SwitchUserBtn->SetBounds(220, 198, 70, 25);
        CancelBtn->SetBounds(296, 198, 62, 25);
    }
    GroupCmb->SetEnabled(Editor.CanChangeGroup);
    GroupCmb->setEditable(false);
    for (int i = 0; i < Editor.GroupNames.Count(); ++i) GroupCmb->AddItem(Editor.GroupNames[i]);
    GroupCmb->OnChange = [this](TObject*) { GroupPicked = true; };
    for (TButton* button : {OKBtn, DelUserBtn, SwitchUserBtn, AddUserBtn})
        button->OnClick = [this](TObject* sender) { OKBtnClick(sender); };
    OnShow = [this](TObject*) { CentreOverOwner(); };
    ShowForm();
}

TEditUserDlg::~TEditUserDlg() {
    PasswordEdit1->clear();
    PasswordEdit2->clear();
}

void TEditUserDlg::ShowForm() {
    const TUserEditForm& form = Editor.Form;
    ShownGroup = form.GroupName;
    GroupPicked = false;
    EditedLabel->SetCaption("編集中のユーザ：" +
                            (form.UserId.IsEmpty() ? AnsiString("なし（追加のみ）") : form.StoredName));
    UserNameEdit->SetText(form.UserName);
    PasswordEdit1->SetText(form.Password1);
    PasswordEdit2->SetText(form.Password2);
    int index = -1;
    for (int i = 0; i < GroupCmb->ItemCount(); ++i)
        if (GroupCmb->Items(i) == form.GroupName) index = i;
    if (index < 0 && !form.GroupName.IsEmpty()) {
        GroupCmb->AddItem(form.GroupName);
        index = GroupCmb->ItemCount() - 1;
    }
    GroupCmb->SetItemIndex(index);
    CommentEdit->SetText(form.Comment);
}

bool TEditUserDlg::TakeForm(TObject* Sender) {
    if (!TypedTextFits({UserNameEdit->text(), PasswordEdit1->text(), PasswordEdit2->text(), CommentEdit->text()}))
        return false;
    TUserEditForm& form = Editor.Form;
    form.UserName = UserNameEdit->Text();
    form.Password1 = PasswordEdit1->Text();
    form.Password2 = PasswordEdit2->Text();
    form.GroupName = GroupCmb->ItemIndex() >= 0 ? GroupCmb->Items(GroupCmb->ItemIndex()) : AnsiString();
    // Saving the shown user under a new name keeps his group; adding asks for one.
    if (form.GroupName.IsEmpty() && !GroupPicked && Sender != AddUserBtn) form.GroupName = ShownGroup;
    form.Comment = CommentEdit->Text();
    return true;
}

void TEditUserDlg::OKBtnClick(TObject* Sender) {
    if (!TakeForm(Sender)) return;
    auto& call = Sender == SwitchUserBtn ? Editor.OnSwitch
                 : Sender == AddUserBtn  ? Editor.OnAdd
                 : Sender == DelUserBtn  ? Editor.OnDelete
                                         : Editor.OnChange;
    Editor.Form.Done = AnsiString();
    if (call) call(Editor.Form);
    ShowForm();
    // The group used for an add stays chosen: the next name typed for another add keeps it.
    if (Sender == AddUserBtn && !Editor.Form.Done.IsEmpty()) GroupPicked = true;
    DoneLabel->SetCaption(Editor.Form.Done);
}
