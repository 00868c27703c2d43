// The windows of the login: the password dialog TPasswordDlg behind the users layer's login, and the one
// notice of the administrator's initial password that the first start generated.
#pragma once

class QWidget;

// Installs both into the login's hooks, with owner as the window the dialogs are centred over; null
// removes them (batch and headless runs: no dialog, the notice on standard output).
void InstallLoginDialog(QWidget* owner);
