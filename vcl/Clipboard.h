// TClipboard: the system clipboard's text, in CP932 on this side and Unicode on the clipboard.
#pragma once
#include "rtl/AnsiString.h"
#include "vcl/Classes.h"

class TClipboard : public TObject {
public:
    AnsiString AsText() const;
    void SetAsText(const AnsiString& text);
    bool HasText() const;
    void Clear();
};

// The process-wide clipboard (a QApplication must exist).
TClipboard* Clipboard();
