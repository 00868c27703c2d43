// The application and screen objects over QApplication.
#include "vcl/Application.h"

#include <QEventLoop>
#include <QFontDatabase>
#include <QTimer>

#include "vcl/QtText.h"

#include <QApplication>
#include <QCursor>

#include "vcl/Form.h"

namespace {
// Defines the process-wide application and screen objects and maps their calls to Qt's event loop,
// override cursor and font list.
TApplication g_application;
TScreen g_screen;
}  // namespace

TApplication* Application = &g_application;
TScreen* Screen = &g_screen;

void TApplication::ProcessMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TApplication::ProcessMessagesFor(unsigned ms) {
    // Event handlers run inside this nested loop, so the caller's state may change before it
    // returns.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

int TApplication::Run() {
    // A quit before exec has no effect in Qt, so the flag makes an early Terminate count.
    if (terminated_) return 0;
    if (MainForm) MainForm->Show();
    return QApplication::exec();
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::quit();
}

void TScreen::SetCursor(TCursor c) {
    if (c == cursor_) return;
    // Qt stacks override cursors; taking the old one off first keeps at most one from here on the
    // stack.
    if (cursor_ != crDefault) QApplication::restoreOverrideCursor();
    cursor_ = c;
    if (c != crDefault) QApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(QtCursorShape(c))));
}

std::vector<AnsiString> TScreen::Fonts() const {
    std::vector<AnsiString> names;
    for (const QString& family : QFontDatabase::families()) names.push_back(ToAnsi(family));
    return names;
}
