// Documents through the freedesktop opener xdg-open, started with an argument vector (as Qt's own desktop
// services do on a plain X11 desktop; calling it directly works on every platform plugin, the offscreen one
// included). The path handed over is absolute, so it never reads as an option.
#include "app/main/DocumentOpener.h"

#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>

#include "app/boxes/QvMessageBox.h"
#include "vcl/QtText.h"

namespace {
bool OpenOne(const AnsiString& path, QWidget* owner) {
    const bool opened = MayOpenDocument(path) &&
                        QProcess::startDetached(QStringLiteral("xdg-open"),
                                                {QFileInfo(ToQString(path)).absoluteFilePath()});
    if (!opened) QvMessageBox(path + " を開くのに失敗しました。", "Talvenor", 0, owner);
    return opened;
}
}  // namespace

bool MayOpenDocument(const AnsiString& path) {
    const QFileInfo info(ToQString(path));
    if (path.IsEmpty() || !info.exists()) return false;
    if (info.isDir()) return true;
    return !info.isExecutable() && info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) != 0;
}

bool OpenDocuments(const TStringList& paths, QWidget* owner) {
    TStringList list;
    for (int i = 0; i < paths.Count(); ++i)
        if (!paths.Strings(i).IsEmpty()) list.Add(paths.Strings(i));
    if (list.Count() == 0) return false;
    if (list.Count() == 1) return OpenOne(list.Strings(0), owner);
    QMenu menu(owner);
    for (int i = 0; i < list.Count(); ++i) menu.addAction(ToQString(list.Strings(i)))->setData(i);
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen && OpenOne(list.Strings(chosen->data().toInt()), owner);
}
