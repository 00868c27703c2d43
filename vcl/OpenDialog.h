// TOpenDialog: the standard chooser of an existing file (or several) to open, shown modally by Execute,
// which is true when the user chose a file; its full name is then in FileName (CP932). The choice never
// changes the working directory, the folder must exist and the window can be resized.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class QWidget;

class TOpenDialog {
public:
    explicit TOpenDialog(QWidget* owner = nullptr) : owner_(owner) {}
    // Pairs of a name and its patterns, each part ended by '|': "CSV|*.csv|すべて|*.*".
    AnsiString Filter;
    AnsiString InitialDir;
    AnsiString Title;
    AnsiString FileName;
    // Several files may be chosen; Execute then lists them all in Files (FileName is the first).
    bool MultiSelect = false;
    TStringList Files;
    bool Execute();
    // The filter in the chooser's form: "CSV (*.csv);;すべて (*)", patterns split at ';', "*.*" as "*".
    static AnsiString QtFilter(const AnsiString& filter);

private:
    QWidget* owner_;
};
