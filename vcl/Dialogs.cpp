// The colour and font choosers over Qt's dialogs.
#include "vcl/Dialogs.h"

#include <QColorDialog>
#include <QFontDialog>

#include "vcl/QtText.h"

bool TColorDialog::Execute() {
    QColorDialog dialog(ToQColor(Color), owner_);
    // A cancelled chooser returns here, before Color is written, so the preset colour stays.
    if (dialog.exec() != QDialog::Accepted) return false;
    Color = FromQColor(dialog.selectedColor());
    return true;
}

bool TFontDialog::Execute() {
    QFontDialog dialog(font_.ToQFont(), owner_);
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont f = dialog.selectedFont();
    font_.SetName(ToAnsi(f.family()));
    // QFont reports a point size of -1 when its size was set in pixels; the preset size then
    // stays.
    if (f.pointSize() > 0) font_.SetSize(f.pointSize());
    // Built from empty, so styles the user switched off are dropped.
    TFontStyles style;
    if (f.bold()) style << fsBold;
    if (f.italic()) style << fsItalic;
    if (f.underline()) style << fsUnderline;
    if (f.strikeOut()) style << fsStrikeOut;
    font_.SetStyle(style);
    return true;
}
