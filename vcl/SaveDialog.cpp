// The save chooser over Qt's file dialog.
#include "vcl/SaveDialog.h"

#include <QFileDialog>
#include <QStringList>

#include "vcl/OpenDialog.h"
#include "vcl/QtText.h"

bool TSaveDialog::Execute() {
    QFileDialog dialog(owner_, ToQString(Title), ToQString(InitialDir), ToQString(TOpenDialog::QtFilter(Filter)));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The program's own chooser on every desktop, so that it reads alike everywhere and can be driven.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!DefaultExt.IsEmpty()) dialog.setDefaultSuffix(ToQString(DefaultExt));
    if (!FileName.IsEmpty()) dialog.selectFile(ToQString(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = ToAnsi(dialog.selectedFiles().first());
    return true;
}
