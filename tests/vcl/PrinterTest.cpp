// The printer over the print system, through a private print server started for the tests (printers acc and
// other, acc the default, each keeping the job it got in a file): the printers listed, a document printed
// to a chosen printer with its paper and orientation, an unknown printer refused before anything is sent,
// and the text of printed pages read back as the characters drawn, also in a PDF file.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>

#include "vcl/Printer.h"
#include "vcl/QtText.h"

namespace {

class PrintServer : public ::testing::Test {
protected:
    // One server for the tests of a process: the print system's client keeps the server it first asked.
    static inline QTemporaryDir* dir = nullptr;
    static inline QString server, script;
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        server = dir->filePath("cups");
        script = QStringLiteral(TALVENOR_SOURCE_DIR "/scripts/cups-test-server.sh");
        QProcess start;
        start.start("bash", {script, "start", server, "acc", "other"});
        if (start.waitForFinished(30000) && start.exitCode() == 0)
            setenv("CUPS_SERVER", start.readAllStandardOutput().trimmed().constData(), 1);
    }
    static void TearDownTestSuite() {
        QProcess::execute("bash", {script, "stop", server});
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(std::getenv("CUPS_SERVER")) << "the print server did not start";
        for (const char* printer : {"acc", "other"}) QFile::remove(server + "/out/" + printer);
    }
    // The job the printer got, once it has arrived; empty after 20 s without one.
    QString Job(const char* printer) {
        const QString file = server + "/out/" + printer;
        for (int i = 0; i < 200 && QFileInfo(file).size() == 0; ++i) QThread::msleep(100);
        return QFileInfo(file).size() > 0 ? file : QString();
    }
    static QString Run(const char* program, const QStringList& args) {
        QProcess run;
        run.start(program, args);
        run.waitForFinished(30000);
        return QString::fromUtf8(run.readAllStandardOutput());
    }
};

// Draws the texts of a sales list whose characters the Noto faces share with radicals or shape away.
void DrawSales(TPrinter& printer) {
    printer.Canvas().Font().SetSize(10);
    printer.Canvas().TextOut(100, 100, "売上日 金額 担当者 高橋 C003");
    printer.NewPage();
    printer.Canvas().TextOut(100, 100, "日本 一二三 C101");
}

}  // namespace

TEST_F(PrintServer, PrintsToTheChosenPrinterWithItsPaper) {
    std::vector<AnsiString> names = TPrinter::Printers();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<AnsiString>{"acc", "other"}));
    EXPECT_EQ(TPrinter::DefaultPrinter(), AnsiString("acc"));
    TPrinter printer;
    printer.PrinterName = "other";
    printer.PaperSize = psA5;
    printer.Orientation = poLandscape;
    printer.Title = "一覧";
    EXPECT_GT(printer.PageWidth(), printer.PageHeight());
    ASSERT_TRUE(printer.BeginDoc());
    DrawSales(printer);
    ASSERT_TRUE(printer.EndDoc());
    const QString job = Job("other");
    ASSERT_FALSE(job.isEmpty());
    EXPECT_TRUE(Run("pdfinfo", {job}).contains(QRegularExpression("Pages: +2\\n")));
    EXPECT_TRUE(Run("pdfinfo", {job}).contains(QRegularExpression("Page size: +595[.0-9]* x 4(19|20)")));
    EXPECT_FALSE(QFileInfo::exists(server + "/out/acc"));

    // A printer the system lacks: refused before a job is made.
    printer.PrinterName = "nosuch";
    EXPECT_FALSE(TPrinter::PrinterExists("nosuch"));
    EXPECT_FALSE(printer.BeginDoc());
    EXPECT_FALSE(printer.Printing());
}

// pdftotext gives back exactly the characters drawn: 日, 金 and 高 as themselves (not their Kangxi
// radicals), and the digits of C003; on paper and in a PDF file.
TEST_F(PrintServer, PrintedTextReadsBackAsDrawn) {
    TPrinter printer;
    printer.PrinterName = "acc";
    ASSERT_TRUE(printer.BeginDoc());
    DrawSales(printer);
    ASSERT_TRUE(printer.EndDoc());
    const QString pdf = dir->filePath("sales.pdf");
    printer.PrinterName = AnsiString();
    printer.FileName = ToAnsi(pdf);
    ASSERT_TRUE(printer.BeginDoc());
    DrawSales(printer);
    ASSERT_TRUE(printer.EndDoc());
    for (const QString& file : {Job("acc"), pdf}) {
        const QString text = Run("pdftotext", {"-enc", "UTF-8", file, "-"}).simplified();
        EXPECT_EQ(text, ToQString(AnsiString("売上日 金額 担当者 高橋 C003 日本 一二三 C101"))) << text.toStdString();
    }
}
