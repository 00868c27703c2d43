// The program's run: the application object, the long-lived windows and the message loop.
#include "app/main/ProgramMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/batch/BatchGuard.h"
#include "app/batch/CommandLine.h"
#include "app/boxes/EditorBoxesInstall.h"
#include "app/log/DebugInfoForm.h"
#include "app/log/ErrorReporting.h"
#include "app/log/LogForm.h"
#include "app/main/KeyNameTranslator.h"
#include "app/main/MainForm.h"
#include "app/records/EditDlg.h"
#include "cards/CandForm.h"
#include "app/workers/CmdYesNoForm.h"
#include "app/workers/ProgressForm.h"
#include "app/search/ListFetch.h"
#include "folders/workers/GetListUnit.h"
#include "io/DbCsvImportRun.h"
#include "io/SheetReaders.h"
#include "io/TableCopyRun.h"
#include "rtl/CodePage.h"
#include "vcl/Application.h"
#include "vcl/DeferredIconStyle.h"
#include "vcl/QtTranslations.h"

namespace {

bool g_batchRun = false;
QtMessageHandler g_qtHandler = nullptr;

// Qt's own messages: a batch run writes only its own lines on standard error (a script or cron reads
// them), so Qt's notices are dropped there; a window run keeps them. A fatal one ends any run with a line
// of the program's own and exit 1, rather than an abort.
void ProgramQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        BatchLine("Talvenor を続けられません（" + Utf8ToCp932(text.toStdString()) + "）。");
        std::fflush(nullptr);
        std::_Exit(1);
    }
    if (g_batchRun) return;
    if (g_qtHandler) g_qtHandler(type, context, text);
    else std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The display a window run needs: false, said in a line, when the environment names none for the
// platform it would use.
bool DisplayNamed() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = platform ? platform : "";
    if (!name.empty() && name.rfind("xcb", 0) != 0 && name.rfind("wayland", 0) != 0) return true;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland)) return true;
    BatchLine("ウィンドウを開けません。画面がありません（DISPLAY が設定されていません）。ウィンドウなしで動かすには "
              "-f と -c でフォルダとコマンドを指定してください。");
    return false;
}

}  // namespace

int RunTalvenor(int argc, char** argv, const std::function<void(TFormMain* main)>& started, RunEnd end) {
    std::vector<AnsiString> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8ToCp932(argv[i]));
    const bool batch = CommandLine::IsBatch(args);
    // A batch run shows no window and needs no display: it works on Qt's offscreen platform, whatever
    // platform the environment names (a display it names may be gone, or be someone else's screen).
    if (batch) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    else if (!DisplayNamed()) return 1;
    g_batchRun = batch;
    if (QtMessageHandler previous = qInstallMessageHandler(ProgramQtMessage); previous != ProgramQtMessage)
        g_qtHandler = previous;
    QApplication app(argc, argv);
    InstallDeferredIconStyle();
    InstallQtTranslations();
    InstallKeyNameTranslator();
    Application->Title = "Talvenor";
    QApplication::setApplicationName(QStringLiteral("Talvenor"));
    const AnsiString programPath = Utf8ToCp932(QCoreApplication::applicationFilePath().toStdString());
    int code = 0;
    try {
        InstallErrorReporting();
        // Nobody answers a window in batch mode: reports, boxes and questions go to standard error.
        if (batch) InstallBatchGuard();
        InstallProgressWindows();
        InstallCmdYesNoWindows();
        InstallDbCsvImport();
        InstallSheetReaders();
        InstallTableCopyRun();
        InstallEditorBoxes();
        auto* main = new TFormMain(args, programPath);
        // The listing's dialog comes after the main window, whose command line decides batch mode: in batch
        // it lists without a window, as every progress dialog does there.
        GetListDlg = new TGetListDlg;
        FormLog = new TFormLog(nullptr);
        EditDlg = new TEditDlg(main);
        CandForm = new TCandForm(main);
        Application->MainForm = main;
        if (started) QTimer::singleShot(0, [main, started] { started(main); });
        Application->Run();
        code = main->ExitCode;
        // A window that tried to show in batch mode was cancelled: the run did not do what it was asked.
        if (batch && code == 0 && BatchWindowsRefused() > 0) code = 1;
        delete main;  // with EditDlg, which it owns
        EditDlg = nullptr;
        CandForm = nullptr;
        delete DebugInfoForm;  // made when the about box first asked for it, if it did
        delete FormLog;
        delete GetListDlg;
        GetListDlg = nullptr;
        RemoveEditorBoxes();
        if (batch) RemoveBatchGuard();
        RemoveErrorReporting();
        if (batch && end == RunEnd::EndBatchProcess) {
            // What the run wrote is in the files its windows closed; what standard output and error hold
            // goes out before the process ends.
            std::fflush(nullptr);
            std::_Exit(code);
        }
    } catch (const std::exception& e) {
        if (batch) BatchLine(e.what());
        else QMessageBox::critical(nullptr, QStringLiteral("Talvenor"), QString::fromLocal8Bit(e.what()));
        code = 1;
    }
    qInstallMessageHandler(g_qtHandler);
    return code;
}
