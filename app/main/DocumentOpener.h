// Opening documents named by paths with the desktop's opener (the script function docopen). One path
// opens at once; from several the user picks one in a popup menu at the mouse pointer. A path is handed to
// the opener as one argument, never through a shell, and files that would run rather than open (executable
// files, scripts and desktop entries) are refused like a failure: "<path> を開くのに失敗しました。".
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class QWidget;

// Opens one of paths (empty entries skipped); false when nothing was opened. owner: the window the failure
// message and the menu belong to.
bool OpenDocuments(const TStringList& paths, QWidget* owner);
// Whether path names a document the desktop may open: an existing file or folder that is not executable
// and neither a script nor a desktop entry.
bool MayOpenDocument(const AnsiString& path);
// Opens the one document a record value names, for a card's document column, whose values other users
// write: an existing local file opens at once. A file that would run rather than open (MayOpenDocument) is
// run only after the user answered "<path> はプログラムです。実行しますか？" with yes. An address
// ("http://...") or anything that is no such file is refused with a message naming it. False when nothing
// was opened; a failure to open is reported.
bool OpenDocumentAsked(const AnsiString& path, QWidget* owner);
