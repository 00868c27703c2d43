// The print system as the window tests see it: never the machine's own print server, its default printer or
// the user's printer settings. IsolatePrintSystem (called by the tests' main before anything asks the print
// system) points the process at a place of its own for a private print server: CUPS_SERVER its socket,
// CUPS_SERVERROOT a client configuration naming that socket (in place of /etc/cups/client.conf and the
// machine's lpoptions), HOME a folder without the user's ~/.cups (client.conf and lpoptions, where a
// default printer is kept), neither LPDEST nor PRINTER, and a system message bus that is not there (the
// print client finds the printers that the machine's print server and the network announce through the
// bus's service discovery); the other folders under HOME stay where they were. Until a test starts the server there the process sees no printer at all. TestPrintServer starts it
// (scripts/cups-test-server.sh) at exactly that place, so the print system's client, which keeps the server
// it first asked, always asks the tests' own.
#pragma once
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdlib>
#include <string>
#include <vector>

namespace printsystem {

// The folder the process's print server lives in (empty before IsolatePrintSystem).
inline QString& ServerDir() {
    static QString dir;
    return dir;
}

inline void IsolatePrintSystem() {
    std::string base = QDir::tempPath().toStdString() + "/talvenor-print-XXXXXX";
    if (!mkdtemp(base.data())) return;
    const std::string dir = base + "/cups";
    ServerDir() = QString::fromStdString(dir);
    QDir().mkpath(QString::fromStdString(base + "/client"));
    QDir().mkpath(QString::fromStdString(base + "/home"));
    const std::string socket = dir + "/cups.sock";
    if (FILE* conf = std::fopen((base + "/client/client.conf").c_str(), "w")) {
        std::fprintf(conf, "ServerName %s\n", socket.c_str());
        std::fclose(conf);
    }
    // The folders a desktop keeps under the home stay the user's: only ~/.cups is hidden.
    if (const char* home = std::getenv("HOME"); home && *home) {
        const std::string h = home;
        setenv("XDG_CACHE_HOME", (h + "/.cache").c_str(), 0);
        setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 0);
        setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 0);
    }
    setenv("CUPS_SERVER", socket.c_str(), 1);
    setenv("CUPS_SERVERROOT", (base + "/client").c_str(), 1);
    setenv("HOME", (base + "/home").c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + base + "/no-system-bus").c_str(), 1);
}

// Stops the server if a test left it running and removes the process's folder.
inline void EndPrintSystem();

}  // namespace printsystem

// The tests' print server at the process's place: printers each writing the job it got to a file.
class TestPrintServer {
public:
    // Starts the server with the printers (NAME for a raw queue, NAME=PPD for one with that driver), the
    // first the default; false when it did not start.
    static bool Start(const QString& script, const QStringList& printers) {
        Script() = script;
        const QString dir = printsystem::ServerDir();
        if (dir.isEmpty()) return false;
        QProcess start;
        start.start("bash", QStringList{script, "start", dir} + printers);
        return start.waitForFinished(60000) && start.exitStatus() == QProcess::NormalExit &&
               start.exitCode() == 0 &&
               QString::fromUtf8(start.readAllStandardOutput()).trimmed() == QString::fromUtf8(std::getenv("CUPS_SERVER"));
    }
    // Stops the server; the next Start begins afresh.
    static void Stop() {
        const QString dir = printsystem::ServerDir();
        if (dir.isEmpty() || Script().isEmpty() || !QFileInfo::exists(dir)) return;
        QProcess::execute("bash", {Script(), "stop", dir});
        QDir(dir).removeRecursively();
    }
    // The file the printer's jobs go to.
    static QString Out(const QString& printer) { return printsystem::ServerDir() + "/out/" + printer; }
    // The job the printer got, once it has arrived; empty after 30 s without one.
    static QString Job(const QString& printer) {
        const QString file = Out(printer);
        for (int i = 0; i < 300 && QFileInfo(file).size() == 0; ++i) QThread::msleep(100);
        return QFileInfo(file).size() > 0 ? file : QString();
    }

private:
    static QString& Script() {
        static QString script;
        return script;
    }
};

inline void printsystem::EndPrintSystem() {
    TestPrintServer::Stop();
    const QString dir = ServerDir();
    if (!dir.isEmpty()) QDir(QFileInfo(dir).path()).removeRecursively();
}

// The pages of a PDF file as pdftotext -bbox reads them: each page's size in points as shown (turned by
// its rotation) and its words with their boxes in it (top left the origin), and the page's box as the file
// gives it (pdfinfo's page size: a landscape page that a driver turned onto the paper keeps it across).
struct PrintedWord {
    QString text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
struct PrintedPage {
    double width = 0, height = 0;
    std::vector<PrintedWord> words;
    double boxWidth = 0, boxHeight = 0;
    int rotation = 0;
    // Every word lies inside the page.
    bool HoldsItsWords() const {
        for (const PrintedWord& w : words)
            if (w.x0 < 0 || w.y0 < 0 || w.x1 > width || w.y1 > height) return false;
        return true;
    }
    const PrintedWord* Find(const QString& part) const {
        for (const PrintedWord& w : words)
            if (w.text.contains(part)) return &w;
        return nullptr;
    }
};
inline std::vector<PrintedPage> ReadPrintedPages(const QString& pdf) {
    QProcess run;
    run.start("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"});
    run.waitForFinished(60000);
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const QRegularExpression word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    // pdftotext gives the page's box as its size but the words in the page as shown.
    QProcess info;
    info.start("pdfinfo", {"-f", "1", "-l", "100000", pdf});
    info.waitForFinished(60000);
    std::vector<int> rotations;
    static const QRegularExpression rot(R"re(^Page +\d+ rot: +(\d+))re", QRegularExpression::MultilineOption);
    for (auto it = rot.globalMatch(QString::fromUtf8(info.readAllStandardOutput())); it.hasNext();)
        rotations.push_back(it.next().captured(1).toInt());
    std::vector<PrintedPage> pages;
    for (const QString& line : out.split('\n')) {
        if (const auto m = page.match(line); m.hasMatch()) {
            PrintedPage p;
            p.boxWidth = m.captured(1).toDouble();
            p.boxHeight = m.captured(2).toDouble();
            p.rotation = pages.size() < rotations.size() ? rotations[pages.size()] : 0;
            const bool turned = p.rotation % 180 != 0;
            p.width = turned ? p.boxHeight : p.boxWidth;
            p.height = turned ? p.boxWidth : p.boxHeight;
            pages.push_back(p);
        } else if (const auto w = word.match(line); w.hasMatch() && !pages.empty()) {
            pages.back().words.push_back({w.captured(5), w.captured(1).toDouble(), w.captured(2).toDouble(),
                                          w.captured(3).toDouble(), w.captured(4).toDouble()});
        }
    }
    return pages;
}
