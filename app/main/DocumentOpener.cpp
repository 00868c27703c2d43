// Documents through the desktop's opener: Qt's desktop services with the file's URL (a handler the program
// registers for "file" URLs included), else the freedesktop opener xdg-open started with an argument vector
// (platform plugins without desktop services, the offscreen one). The path handed over is absolute, so it
// never reads as an option.
#include "app/main/DocumentOpener.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

#include "app/boxes/QvMessageBox.h"
#include "rtl/ErrorReport.h"
#include "vcl/QtText.h"

namespace {
// Whether text reads as an address with a scheme ("http:", "file:", "mailto:") rather than a path; a
// drive letter ("C:") is a path.
bool IsAddress(const QString& text) {
    const int colon = text.indexOf(':');
    if (colon < 2) return false;
    for (int i = 0; i < colon; ++i) {
        const QChar c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && (i == 0 || !(c.isDigit() || c == '+' || c == '-' || c == '.'))) return false;
    }
    return true;
}

bool OpenOne(const AnsiString& path, QWidget* owner) {
    bool opened = false;
    if (MayOpenDocument(path)) {
        const QString file = QFileInfo(ToQString(path)).absoluteFilePath();
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(file)) ||
                 QProcess::startDetached(QStringLiteral("xdg-open"), {file});
    }
    if (!opened) QvMessageBox(path + " を開くのに失敗しました。", "エラー", 0, owner);
    return opened;
}
}  // namespace

bool MayOpenDocument(const AnsiString& path) {
    const QFileInfo info(ToQString(path));
    if (path.IsEmpty() || !info.exists()) return false;
    if (info.isDir()) return true;
    if (info.isExecutable()) return false;
    // What the desktop would run rather than show: programs, scripts, desktop entries and launchers.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    QStringList kinds = mime.allAncestors();
    kinds << mime.name();
    for (const QString& kind : kinds)
        if (kind.contains(QStringLiteral("script")) || kind.contains(QStringLiteral("executable")) ||
            kind == QStringLiteral("application/x-desktop") || kind == QStringLiteral("application/x-sharedlib") ||
            kind.startsWith(QStringLiteral("text/x-python")) || kind == QStringLiteral("application/x-perl") ||
            kind == QStringLiteral("application/x-ruby") || kind == QStringLiteral("application/x-msdownload") ||
            kind == QStringLiteral("application/x-ms-shortcut"))
            return false;
    static const char* const runnable[] = {"desktop", "sh", "bash", "py", "pl", "rb", "exe", "bat", "cmd", "com",
                                           "ps1", "vbs", "jar", "appimage", "run", "bin"};
    for (const char* suffix : runnable)
        if (info.suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0) return false;
    return true;
}

bool OpenDocumentAsked(const AnsiString& path, QWidget* owner) {
    const QString text = ToQString(path).trimmed();
    if (text.isEmpty()) return false;
    const QFileInfo info(text);
    AnsiString refusal;
    if (IsAddress(text))
        refusal = path + " はファイルではないため開けません。";
    else if (!info.exists() || !info.isFile())
        refusal = path + " が見つかりません。";
    if (!refusal.IsEmpty()) {
        ::QvMessageBox(refusal, "エラー", MB_OK);
        return false;
    }
    if (MayOpenDocument(ToAnsi(text))) return OpenOne(ToAnsi(text), owner);
    // A value that names a program: it runs only when the user says so.
    if (::QvMessageBox(path + " はプログラムです。実行しますか？", "確認", MB_YESNO) != IDYES) return false;
    const QString file = info.absoluteFilePath();
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(file)) ||
                        QProcess::startDetached(QStringLiteral("xdg-open"), {file});
    if (!opened) ::QvMessageBox(path + " を開くのに失敗しました。", "エラー", MB_OK);
    return opened;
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
