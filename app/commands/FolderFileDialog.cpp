// The folder layer's file dialog over QFileDialog.
#include "app/commands/FolderFileDialog.h"

#include <QFileDialog>

#include "folders/defs/FolderHooks.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/Files.h"
#include "vcl/QtText.h"

namespace {
// The filter of a proposed name: its own extension first, then every file.
QString FilterOf(const AnsiString& proposed) {
    const AnsiString ext = ExtractFileExt(proposed);
    AnsiString filter = "定義ファイル (*.tld *.flx);;";
    if (!ext.IsEmpty()) filter = AnsiString("定義ファイル (*") + ext + ");;";
    return ToQString(filter + "すべてのファイル (*)");
}
}  // namespace

void InstallFolderFileDialog(QWidget* parent) {
    if (!parent) {
        FolderHooks().FileDialog = nullptr;
        return;
    }
    FolderHooks().FileDialog = [parent](bool save, const AnsiString& title, const AnsiString& proposed,
                                        AnsiString& path) {
        if (CommandMode) return false;
        const QString name = save ? QFileDialog::getSaveFileName(parent, ToQString(title), ToQString(proposed),
                                                                 FilterOf(proposed))
                                  : QFileDialog::getOpenFileName(parent, ToQString(title), ToQString(proposed),
                                                                 FilterOf(proposed));
        if (name.isEmpty()) return false;
        path = ToAnsi(name);
        return true;
    };
}
