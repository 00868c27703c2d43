// TClipboard over QClipboard.
#include "vcl/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "vcl/QtText.h"

// Hands text between AnsiString and Qt's clipboard, converting on each call and keeping no copy,
// so a read gives what the clipboard holds at that moment.
AnsiString TClipboard::AsText() const { return ToAnsi(QGuiApplication::clipboard()->text()); }
void TClipboard::SetAsText(const AnsiString& text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

bool TClipboard::HasText() const {
    // The null test makes a clipboard without data count as having no text.
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    return m && m->hasText();
}

void TClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
