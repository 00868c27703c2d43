// The login dialog: its design and the password kept out of sight.
#include "app/login/PasswordDlg.h"

#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

// Builds the dialog in code and leaves the reading of the result to the caller. Each button
// carries a ModalResult, so ShowModal tells the caller mrOk or mrCancel, and on mrOk the caller
// takes the text from Username and Password.
TPasswordDlg::TPasswordDlg(QWidget* owner) : TForm(owner) {
    SetCaption("ユーザ名の入力");
    resize(265, 113);
    setSizeGripEnabled(false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    SetColor(clBtnFace);

    UsernameLabel = new TLabel(this);
    UsernameLabel->SetCaption("ユーザ名");
    UsernameLabel->SetBounds(16, 19, 60, 13);
    Username = new TEdit(this);
    Username->SetBounds(88, 16, 160, 20);

    PasswordLabel = new TLabel(this);
    PasswordLabel->SetCaption("パスワード");
    PasswordLabel->SetBounds(16, 47, 60, 13);
    Password = new TEdit(this);
    Password->SetBounds(88, 44, 160, 20);
    Password->setEchoMode(QLineEdit::Password);

    OKButton = new TButton(this);
    OKButton->SetCaption("OK");
    OKButton->ModalResult = mrOk;
    OKButton->SetDefault(true);
    OKButton->SetBounds(48, 78, 75, 25);
    CancelButton = new TButton(this);
    CancelButton->SetCaption("終了");
    CancelButton->ModalResult = mrCancel;
    CancelButton->SetCancel(true);
    CancelButton->SetBounds(142, 78, 75, 25);

    OnShow = [this](TObject*) {
        // Runs at show time rather than in the constructor, so a name the caller has filled in by
        // then moves the focus on to the password.
        CentreOverOwner();
        (Username->Text().IsEmpty() ? Username : Password)->setFocus();
    };
}

TPasswordDlg::~TPasswordDlg() { Password->clear(); }

// Call it before ShowModal. The edit is hidden but still exists, so the destructor can clear it as
// usual.
void TPasswordDlg::HidePassword() {
    PasswordLabel->Hide();
    Password->Hide();
}
