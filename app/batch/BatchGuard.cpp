// The batch run's hooks over every road to a person: error reports, the lower layers' and the windows'
// message boxes, and a watch over the application's windows as they show.
#include "app/batch/BatchGuard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/main/UserHooks.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "users/QvLog.h"
#include "vcl/Form.h"
#include "vcl/QtText.h"
#include "vcl/controls/Label.h"

namespace {

std::atomic<int> g_lines{0};
std::atomic<int> g_refused{0};

// The operation word of the log rows the guard writes.
constexpr const char* kLogOperation = "バッチ処理";

// A message nobody saw: its line, and its row in the operation log.
void Tell(const AnsiString& text) {
    BatchLine(text);
    if (QvLog) QvLog->Print(CQvLog::CategoryLog, "", kLogOperation, "%s", text.c_str());
}

// PrintErr's box: the operation log has the row already.
void ErrorLine(const AnsiString& text) { BatchLine(text); }

// The answer of the button that declines: the one Escape presses in the box of that style.
int DecliningAnswer(int style) {
    switch (style) {
        case QvMbOk: return 1;                // ＯＫ
        case QvMbAbortRetryIgnore: return 3;  // 中止
        case QvMbYesNo: return 7;             // いいえ
        default: return 2;                    // キャンセル
    }
}

// The lower layers' questions and notices (rtl's QvMessageBox).
int LowerBox(const AnsiString& text, const AnsiString&, int buttons) {
    Tell(text);
    return buttons == MB_YESNO ? IDNO : IDOK;
}

// The windows' boxes (app/boxes).
int WindowBox(const UnicodeString& text, const UnicodeString&, int style) {
    Tell(Utf16ToCp932(text));
    return DecliningAnswer(style);
}

// Watches every window that shows. The main window of a batch run is made never to show on the screen; any
// other window is a road no hook covers: it is kept off the screen (the attribute set in its show event
// keeps the window system from mapping it), named, and closed as cancelled once its own loop runs.
class TWindowWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || widget->testAttribute(Qt::WA_DontShowOnScreen)) return false;
        widget->setAttribute(Qt::WA_DontShowOnScreen, true);
        ++g_refused;
        AnsiString what = ToAnsi(widget->windowTitle());
        if (auto* box = dynamic_cast<TQvMessageDlg*>(widget)) what += " " + ToAnsi(box->Label1->text());
        Tell("バッチ処理ではウィンドウを開けません: 「" + what + "」。取り消して失敗とします。");
        QPointer<QWidget> guarded(widget);
        QTimer::singleShot(0, widget, [guarded] {
            if (!guarded) return;
            if (auto* form = dynamic_cast<TForm*>(guarded.data())) form->SetModalResult(mrCancel);
            if (!guarded || !guarded->isVisible()) return;
            if (auto* dialog = qobject_cast<QDialog*>(guarded.data())) dialog->done(QDialog::Rejected);
            else guarded->hide();
        });
        return false;
    }
};

std::unique_ptr<TWindowWatch> g_watch;

}  // namespace

void InstallBatchGuard() {
    SetPrintErrBoxHook(ErrorLine);
    SetMessageBoxHook(LowerBox);
    SetUnattendedBoxHook(WindowBox);
    g_watch = std::make_unique<TWindowWatch>();
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(g_watch.get());
}

void RemoveBatchGuard() {
    if (QCoreApplication* app = QCoreApplication::instance(); app && g_watch) app->removeEventFilter(g_watch.get());
    g_watch.reset();
    SetUnattendedBoxHook(nullptr);
    SetMessageBoxHook(nullptr);
    SetPrintErrBoxHook(nullptr);
}

void BatchLine(const AnsiString& text) {
    std::string line = Cp932ToUtf8(text);
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    ++g_lines;
}

int BatchLines() { return g_lines; }
int BatchWindowsRefused() { return g_refused; }
