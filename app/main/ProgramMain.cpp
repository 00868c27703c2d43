// The program's run: the application object, the long-lived windows and the message loop.
#include "app/main/ProgramMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "app/batch/CommandLine.h"
#include "app/boxes/EditorBoxesInstall.h"
#include "app/log/DebugInfoForm.h"
#include "app/log/ErrorReporting.h"
#include "app/log/LogForm.h"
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

int RunTalvenor(int argc, char** argv, const std::function<void(TFormMain* main)>& started, RunEnd end) {
    std::vector<AnsiString> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8ToCp932(argv[i]));
    const bool batch = CommandLine::IsBatch(args);
    // A batch run needs no display: it works on Qt's offscreen platform unless the caller chose one.
    if (batch && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallDeferredIconStyle();
    InstallQtTranslations();
    Application->Title = "Talvenor";
    QApplication::setApplicationName(QStringLiteral("Talvenor"));
    const AnsiString programPath = Utf8ToCp932(QCoreApplication::applicationFilePath().toStdString());
    int code = 0;
    try {
        InstallErrorReporting();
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
        delete main;  // with EditDlg, which it owns
        EditDlg = nullptr;
        CandForm = nullptr;
        delete DebugInfoForm;  // made when the about box first asked for it, if it did
        delete FormLog;
        delete GetListDlg;
        GetListDlg = nullptr;
        RemoveEditorBoxes();
        RemoveErrorReporting();
        if (batch && end == RunEnd::EndBatchProcess) {
            // What the run wrote is in the files its windows closed; what standard output and error hold
            // goes out before the process ends.
            std::fflush(nullptr);
            std::_Exit(code);
        }
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Talvenor"), QString::fromLocal8Bit(e.what()));
        code = 1;
    }
    return code;
}
