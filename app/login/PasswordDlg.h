// TPasswordDlg: the login dialog "ユーザ名の入力": a user name and a password (shown as '*'), "OK" to try
// them and "終了" to give up. The user editor reuses it with the password hidden to ask for a name alone.
#pragma once
#include "vcl/Form.h"

class TButton;
class TEdit;
class TLabel;

class TPasswordDlg : public TForm {
public:
    // owner: the window the dialog is centred over (null: the screen).
    explicit TPasswordDlg(QWidget* owner = nullptr);
    // Empties the password edit, so that the text leaves no copy in the freed dialog.
    ~TPasswordDlg() override;

    TLabel* UsernameLabel;
    TEdit* Username;
    TLabel* PasswordLabel;
    TEdit* Password;
    TButton* OKButton;      // default, modal result 1
    TButton* CancelButton;  // "終了", cancel, modal result 2

    // Hides the password's label and edit (the user editor's question for a name).
    void HidePassword();
};
