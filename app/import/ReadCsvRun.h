// The main window's import command: the import dialog opened for a folder without blocking the main
// window (a continuous import runs while the user goes on working), and on 開始 of a one-shot import the
// run behind the progress dialog, logged, its counts shown at the end.
#pragma once
#include "rtl/UnicodeString.h"

class CRuleFolder;
class QWidget;
class TReadCsvDlg;

// Opens the import dialog for folder (shown, not modal; it frees itself when closed). folderCond, the
// search condition of the folder the command came from, filters the rows when the import targets that
// folder.
TReadCsvDlg* OpenCsvImport(CRuleFolder* folder, QWidget* owner, const UnicodeString& folderCond);
// Runs the one-shot import the dialog describes behind the progress dialog and reports its counts;
// true when no row failed.
bool RunCsvImport(TReadCsvDlg& dialog, CRuleFolder* origin, const UnicodeString& folderCond);
