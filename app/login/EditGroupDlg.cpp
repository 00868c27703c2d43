// The group editor's design, its member list and its buttons; the member add dialog and the group name
// question.
#include "app/login/EditGroupDlg.h"

#include <algorithm>

#include "app/login/TypedText.h"
#include "users/UserEditors.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"

namespace {

TButton* AddGroupButton(TForm* form, const char* caption, int left, int top, int width = 75) {
    auto* button = new TButton(form);
    button->SetCaption(caption);
    button->SetBounds(left, top, width, 25);
    return button;
}

void AddGroupLabel(TForm* form, const char* caption, int left, int top) {
    auto* label = new TLabel(form);
    label->SetCaption(caption);
    label->SetBounds(left, top, 80, 13);
}

}  // namespace

TEditGroupDlg::TEditGroupDlg(TGroupEditor& editor, QWidget* owner) : TForm(owner), Editor(editor) {
    SetCaption("グループ情報の編集");
    resize(369, 290);
    setSizeGripEnabled(false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    SetColor(clBtnFace);

    AddGroupLabel(this, "グループ名", 16, 19);
    GroupNameEdit = new TEdit(this);
    GroupNameEdit->SetBounds(100, 16, 253, 20);
    AddGroupLabel(this, "所属ユーザ", 16, 47);
    MemberList = new TListBox(this);
    MemberList->SetBounds(100, 44, 190, 140);
    MemberDrag.SetListBox(MemberList);
    AddMemberBtn = AddGroupButton(this, "追加", 298, 44, 55);
    DelMemberBtn = AddGroupButton(this, "削除", 298, 74, 55);
    AddGroupLabel(this, "説明", 16, 199);
    CommentEdit = new TEdit(this);
    CommentEdit->SetBounds(100, 196, 253, 20);

    DoneLabel = new TLabel(this);
    DoneLabel->SetBounds(16, 224, 337, 16);
    OKBtn = AddGroupButton(this, "保存", 16, 248, 62);
    OKBtn->SetDefault(true);
    AddGroupBtn = AddGroupButton(this, "追加", 84, 248, 62);
    DelGroupBtn = AddGroupButton(this, "削除", 152, 248, 62);
    SwitchGroupBtn = AddGroupButton(this, "グループ切替", 220, 248, 70);
    CancelBtn = AddGroupButton(this, "閉じる", 296, 248, 62);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);
    // The row of buttons: each as wide as its caption asks at the least, side by side; the window
    // widens when the row does.
    int left = 16;
    for (TButton* button : {OKBtn, AddGroupBtn, DelGroupBtn, SwitchGroupBtn, CancelBtn}) {
        button->SetBounds(left, button->Top(), std::max(button->Width(), button->sizeHint().width()), button->Height());
        left += button->Width() + 6;
    }
    if (left + 5 > width()) resize(left + 5, height());
    for (TButton* button : {SwitchGroupBtn, AddGroupBtn}) {
        button->SetEnabled(false);
        button->SetVisible(false);
    }
    for (TButton* button : {OKBtn, DelGroupBtn, SwitchGroupBtn, AddGroupBtn})
        button->OnClick = [this](TObject* sender) { OKBtnClick(sender); };
    AddMemberBtn->OnClick = [this](TObject*) { AddMemberBtnClick(); };
    DelMemberBtn->OnClick = [this](TObject*) { DelMemberBtnClick(); };
    OnShow = [this](TObject*) {
        CentreOverOwner();
        // Switching and adding are root's.
        const bool root = Editor.Form.OpenerId == "0";
        for (TButton* button : {SwitchGroupBtn, AddGroupBtn}) {
            button->SetEnabled(root);
            button->SetVisible(root);
        }
    };
    ShowForm();
}

void TEditGroupDlg::ShowForm() {
    const TGroupEditForm& form = Editor.Form;
    GroupNameEdit->SetText(form.GroupName);
    MemberList->ClearItems();
    for (int i = 0; i < form.Members.Count(); ++i) MemberList->AddItem(form.Members[i]);
    CommentEdit->SetText(form.Comment);
}

bool TEditGroupDlg::TakeForm() {
    if (!TypedTextFits({GroupNameEdit->text(), CommentEdit->text()})) return false;
    TGroupEditForm& form = Editor.Form;
    form.GroupName = GroupNameEdit->Text();
    form.Members.Clear();
    for (int i = 0; i < MemberList->Count(); ++i) form.Members.Add(MemberList->Items(i));
    form.Comment = CommentEdit->Text();
    return true;
}

void TEditGroupDlg::OKBtnClick(TObject* Sender) {
    if (!TakeForm()) return;
    auto& call = Sender == SwitchGroupBtn ? Editor.OnSwitch
                 : Sender == AddGroupBtn  ? Editor.OnAdd
                 : Sender == DelGroupBtn  ? Editor.OnDelete
                                          : Editor.OnChange;
    Editor.Form.Done = AnsiString();
    if (call) call(Editor.Form);
    ShowForm();
    DoneLabel->SetCaption(Editor.Form.Done);
}

void TEditGroupDlg::AddMemberBtnClick() {
    TStringList names;
    if (Editor.ListUserNames) Editor.ListUserNames(&names);
    TAddMemberDlg dlg(this);
    for (int i = 0; i < names.Count(); ++i) {
        bool listed = false;
        for (int k = 0; k < MemberList->Count() && !listed; ++k) listed = MemberList->Items(k) == names[i];
        if (!listed) dlg.MemberList->AddItem(names[i]);
    }
    // Its right edge at the list's left edge, its top at the list's top.
    const QPoint corner = MemberList->mapToGlobal(QPoint(0, 0));
    dlg.move(corner.x() - dlg.frameGeometry().width(), corner.y());
    if (dlg.ShowModal() != mrOk) return;
    for (int i = 0; i < dlg.MemberList->Count(); ++i)
        if (dlg.MemberList->Selected(i)) MemberList->AddItem(dlg.MemberList->Items(i));
}

void TEditGroupDlg::DelMemberBtnClick() {
    const int at = MemberList->ItemIndex();
    if (at >= 0) delete MemberList->takeItem(at);
}

TAddMemberDlg::TAddMemberDlg(QWidget* owner) : TForm(owner) {
    SetCaption("ユーザ追加");
    setWindowFlag(Qt::Tool, true);
    resize(180, 230);
    MemberList = new TListBox(this);
    MemberList->SetBounds(8, 8, 164, 180);
    MemberList->SetMultiSelect(true);
    OKBtn = AddGroupButton(this, "追加", 8, 196, 78);
    OKBtn->ModalResult = mrOk;
    OKBtn->SetDefault(true);
    CancelBtn = AddGroupButton(this, "閉じる", 94, 196, 78);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);
}

TGroupNameDlg::TGroupNameDlg(QWidget* owner) : TForm(owner) {
    SetCaption("グループ名の入力");
    resize(265, 85);
    setSizeGripEnabled(false);
    AddGroupLabel(this, "グループ名", 16, 19);
    GroupNameEdit = new TEdit(this);
    GroupNameEdit->SetBounds(88, 16, 160, 20);
    OKBtn = AddGroupButton(this, "OK", 48, 50);
    OKBtn->ModalResult = mrOk;
    OKBtn->SetDefault(true);
    CancelBtn = AddGroupButton(this, "閉じる", 142, 50);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);
    OnShow = [this](TObject*) { CentreOverOwner(); };
}
