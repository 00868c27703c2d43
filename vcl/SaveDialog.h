// TSaveDialog: the standard chooser of a file name to write, shown modally by Execute, which is true when
// the user chose a name; its full name is then in FileName (CP932). A name typed without an extension gets
// DefaultExt, choosing an existing file asks before it is overwritten, and the working directory stays.
#pragma once
#include "rtl/AnsiString.h"

class QWidget;

class TSaveDialog {
public:
    explicit TSaveDialog(QWidget* owner = nullptr) : owner_(owner) {}
    // Pairs of a name and its patterns, as TOpenDialog takes them: "HTML|*.html;*.htm|すべて|*.*".
    AnsiString Filter;
    AnsiString DefaultExt;  // without the dot: "html"
    AnsiString InitialDir;
    AnsiString Title;
    AnsiString FileName;  // proposed on entry, chosen on a true return
    bool Execute();

private:
    QWidget* owner_;
};
