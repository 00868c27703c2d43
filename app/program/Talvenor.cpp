// The program talvenor: the application object, the main window and the long-lived windows, and the
// message loop. The first argument may name the folder tree to work on (its ".ini" and ".fld" siblings).
#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <vector>

#include "app/log/DebugInfoForm.h"
#include "app/log/ErrorReporting.h"
#include "app/log/LogForm.h"
#include "app/main/MainForm.h"
#include "app/search/ListFetch.h"
#include "app/search/ProgressForm.h"
#include "folders/workers/GetListUnit.h"
#include "rtl/CodePage.h"
#include "vcl/Application.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application->Title = "Talvenor";
    QApplication::setApplicationName(QStringLiteral("Talvenor"));
    std::vector<AnsiString> args;
    for (int i = 1; i < argc; ++i) args.push_back(Utf8ToCp932(argv[i]));
    const AnsiString programPath = Utf8ToCp932(QCoreApplication::applicationFilePath().toStdString());
    try {
        InstallErrorReporting();
        InstallProgressForms();
        GetListDlg = new TGetListDlg;
        auto* main = new TFormMain(args, programPath);
        FormLog = new TFormLog(nullptr);
        DebugInfoForm = new TDebugInfoForm(nullptr);
        Application->MainForm = main;
        Application->Run();
        delete main;
        delete GetListDlg;
        GetListDlg = nullptr;
        delete DebugInfoForm;
        delete FormLog;
        RemoveErrorReporting();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Talvenor"), QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
