// The GUI's hooks of PrintErr and PrintLog.
#include "app/log/ErrorReporting.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/log/LogForm.h"
#include "rtl/ErrorReport.h"

namespace {
void ShowErrorBox(const AnsiString& text) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // A box shows on the GUI thread only; a worker that reports without the quiet flag waits for it.
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, [text] { QvMessageBox(text, AnsiString("エラー"), QvMbOk, nullptr); },
                                  Qt::BlockingQueuedConnection);
        return;
    }
    QvMessageBox(text, AnsiString("エラー"), QvMbOk, nullptr);
}

// The lower layers' questions and notices: the same box, with the buttons they ask for.
int ShowMessageBox(const AnsiString& text, const AnsiString& caption, int buttons) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return 0;
    if (QThread::currentThread() != app->thread()) {
        int answer = 0;
        QMetaObject::invokeMethod(app, [&] { answer = QvMessageBox(text, caption, buttons, nullptr); },
                                  Qt::BlockingQueuedConnection);
        return answer;
    }
    return QvMessageBox(text, caption, buttons, nullptr);
}

bool AppendToLogWindow(const AnsiString& line) { return FormLog && FormLog->AppendLine(line); }
}  // namespace

void InstallErrorReporting() {
    SetPrintErrBoxHook(ShowErrorBox);
    SetMessageBoxHook(ShowMessageBox);
    SetLogWindowHook(AppendToLogWindow);
}

void RemoveErrorReporting() {
    SetPrintErrBoxHook(nullptr);
    SetMessageBoxHook(nullptr);
    SetLogWindowHook(nullptr);
}
