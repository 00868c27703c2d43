// What the login asks of the windows: the password dialog, and the one notice of an initial password
// that the first start generated. The main window installs them; without them (batch and headless runs)
// no dialog can be shown, so only a login with given credentials (command mode) can succeed, and a
// generated password is written once to standard output (a command-mode first start generates none: it
// needs root's password from the caller).
#pragma once
#include <functional>

#include "rtl/AnsiString.h"

struct TLoginHooks {
    // Shows the password dialog modally with user and password as the texts of its two edits. True when
    // the user pressed OK, with the texts he left in the edits in user and password; false for "終了".
    // The dialog never shows the password in the clear and keeps it nowhere after it closes.
    std::function<bool(AnsiString& user, AnsiString& password)> PasswordDialog;
    // Tells whoever starts the program, once, the password generated for user (the administrator) when
    // the first start made the user database. It must not be logged or kept.
    std::function<void(const AnsiString& user, const AnsiString& password)> ShowInitialPassword;
};

// The process-wide hooks.
TLoginHooks& LoginHooks();
// The calls the login makes, each falling back to its default: no dialog (false), and the notice as one
// line on standard output.
bool LoginPasswordDialog(AnsiString& user, AnsiString& password);
void LoginShowInitialPassword(const AnsiString& user, const AnsiString& password);
