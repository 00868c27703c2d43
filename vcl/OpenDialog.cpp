// The open chooser over Qt's file dialog.
#include "vcl/OpenDialog.h"

#include <QFileDialog>
#include <QStringList>

#include "vcl/QtText.h"

AnsiString TOpenDialog::QtFilter(const AnsiString& filter) {
    const QStringList parts = ToQString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        // Qt matches "*.*" only against names with a dot; "*" shows files without an extension
        // too.
        for (QString& p : patterns)
            if (p.trimmed() == "*.*") p = "*";
        out << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return ToAnsi(out.join(";;"));
}

bool TOpenDialog::Execute() {
    QFileDialog dialog(owner_, ToQString(Title), ToQString(InitialDir), ToQString(QtFilter(Filter)));
    dialog.setFileMode(MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The program's own chooser on every desktop, so that it reads alike everywhere and can be driven.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!FileName.IsEmpty()) dialog.selectFile(ToQString(FileName));
    // Cancelling returns before FileName and Files are touched, so the earlier choice stays.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = ToAnsi(dialog.selectedFiles().first());
    Files.Clear();
    // Files also holds the first file, the one in FileName, even without MultiSelect.
    for (const QString& file : dialog.selectedFiles()) Files.Add(ToAnsi(file));
    return true;
}
