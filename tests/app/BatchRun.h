// The program itself run in batch mode beside a window test, on a base path in the test's scratch folder,
// without any display and without the leak check (the window test checks its own process).
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the program on base with args in the folder dir, its standard input closed: its exit code (-1 when it did not end normally
// within two minutes), its standard error into err.
inline int RunBatch(const QString& dir, const QString& base, const QStringList& args, QString* err = nullptr) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(dir);
    run.start(TALVENOR_PROGRAM, QStringList{base} + args);
    run.closeWriteChannel();  // standard input closed, as under cron
    if (!run.waitForFinished(120000)) return -1;
    if (err) *err = QString::fromUtf8(run.readAllStandardError());
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}
