// The real program run in batch mode as a script or cron runs it: no display, standard input closed, a
// runtime folder of its own so that standard error holds the program's lines alone, and a watchdog: a run
// that waits for a person never ends by itself, so the test kills it after a generous bound and fails.
#pragma once
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace unattended {

// Far beyond what any batch run of the tests takes; reached only by a run that waits.
constexpr int kWatchdogMs = 90000;

struct TRun {
    int code = -1;           // the exit code; -1 when the run was killed or crashed
    bool waited = false;     // the watchdog killed it
    std::string err;         // standard error (UTF-8)
    std::vector<std::string> lines;  // its lines

    // A window the batch guard had to cancel says so on standard error.
    bool ShowedAWindow() const { return err.find(u8"ウィンドウを開けません") != std::string::npos; }
    bool Says(const std::string& part) const { return err.find(part) != std::string::npos; }
};

// Runs the program on base (a folder tree's base path) with args from workDir; platform, when given,
// is put in QT_QPA_PLATFORM (a batch run must ignore it).
inline TRun Run(const QString& workDir, const QString& base, const QStringList& args, const QString& platform = {}) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) env.insert("QT_QPA_PLATFORM", platform);
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    const QString runtime = workDir + "/runtime";
    ::mkdir(runtime.toLocal8Bit().constData(), 0700);
    env.insert("XDG_RUNTIME_DIR", runtime);
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(workDir);
    run.start(TALVENOR_PROGRAM, QStringList{base} + args);
    TRun result;
    if (!run.waitForStarted()) return result;
    run.closeWriteChannel();  // standard input: closed, as under cron
    if (!run.waitForFinished(kWatchdogMs)) {
        result.waited = true;
        run.kill();
        run.waitForFinished();
    }
    result.err = run.readAllStandardError().toStdString();
    if (!result.waited && run.exitStatus() == QProcess::NormalExit) result.code = run.exitCode();
    size_t start = 0;
    while (start < result.err.size()) {
        const size_t end = result.err.find('\n', start);
        result.lines.push_back(result.err.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

// A failure as a batch run must end: on its own, with exit code 1, exactly one line on standard error that
// holds every part (UTF-8, as standard error has it), and no window.
inline void ExpectOneFailureLine(const TRun& run, std::initializer_list<std::string> parts) {
    EXPECT_FALSE(run.waited) << "the run waited for a person: " << run.err;
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_EQ(run.lines.size(), 1u) << run.err;
    EXPECT_FALSE(run.ShowedAWindow()) << run.err;
    for (const std::string& part : parts) EXPECT_TRUE(run.Says(part)) << "no '" << part << "' in: " << run.err;
}

// A run that succeeded: on its own, exit code 0, nothing on standard error.
inline void ExpectQuietSuccess(const TRun& run) {
    EXPECT_FALSE(run.waited) << "the run waited for a person: " << run.err;
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

}  // namespace unattended
