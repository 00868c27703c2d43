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
#include "tests/PrintSystem.h"
#include "vcl/QtText.h"

namespace {

class PrintServer : public ::testing::Test {
protected:
    // The tests' own print server (tests/PrintSystem.h): acc and other raw, margins with a driver whose
    // printer cannot print on the paper's edges.
    static inline bool started = false;
    static void SetUpTestSuite() {
        started = TestPrintServer::Start(QStringLiteral(TALVENOR_SOURCE_DIR "/scripts/cups-test-server.sh"),
                                         {"acc", "other", "margins=" TALVENOR_SOURCE_DIR "/tests/data/print/margins.ppd"});
    }
    static void TearDownTestSuite() { TestPrintServer::Stop(); }
    void SetUp() override {
        ASSERT_TRUE(started) << "the print server did not start";
        for (const char* printer : {"acc", "other", "margins"}) QFile::remove(TestPrintServer::Out(printer));
    }
    // The job the printer got, once it has arrived; empty after 30 s without one.
    QString Job(const char* printer) { return TestPrintServer::Job(printer); }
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
    EXPECT_EQ(names, (std::vector<AnsiString>{"acc", "margins", "other"}));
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
    EXPECT_FALSE(QFileInfo::exists(TestPrintServer::Out("acc")));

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
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sales.pdf");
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

// A printer whose driver leaves the paper's edges unprinted: each paper and orientation reaches the job
// (Qt refuses a page without margins there, and with it the paper and orientation), the canvas is the
// printable area, and text at its far corner lies on the paper inside the driver's edges.
TEST_F(PrintServer, PaperAndOrientationReachAPrinterWithUnprintableEdges) {
    struct Case {
        TPaperSize paper;
        TPrinterOrientation orientation;
        double width, height;  // the paper in points as laid out
    };
    for (const Case& c : {Case{psA4, poLandscape, 842, 595}, Case{psA4, poPortrait, 595, 842},
                          Case{psB5, poLandscape, 729, 516}}) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << " orientation " << c.orientation);
        QFile::remove(TestPrintServer::Out("margins"));
        TPrinter printer;
        printer.PrinterName = "margins";
        printer.PaperSize = c.paper;
        printer.Orientation = c.orientation;
        // Edges of 18 pt at the paper's sides and 36 pt at its ends; across, the paper may lie either way
        // turned, so every edge keeps the wider 36 pt.
        const double across = c.orientation == poLandscape ? 36 : 18, down = 36;
        EXPECT_NEAR(printer.PageWidth(), (c.width - 2 * across) * 600 / 72, 10);
        EXPECT_NEAR(printer.PageHeight(), (c.height - 2 * down) * 600 / 72, 10);
        const int width = printer.PageWidth(), height = printer.PageHeight();
        ASSERT_TRUE(printer.BeginDoc());
        EXPECT_EQ(printer.PageWidth(), width);
        EXPECT_EQ(printer.PageHeight(), height);
        printer.Canvas().Font().SetSize(10);
        printer.Canvas().TextOut(0, 0, "TOPLEFT");
        const AnsiString corner = "BOTTOMRIGHT";
        printer.Canvas().TextOut(width - printer.Canvas().TextWidth(corner) - 1,
                                 height - printer.Canvas().TextHeight(corner) - 1, corner);
        ASSERT_TRUE(printer.EndDoc());
        const QString job = Job("margins");
        ASSERT_FALSE(job.isEmpty());
        const std::vector<PrintedPage> pages = ReadPrintedPages(job);
        ASSERT_EQ(pages.size(), 1u);
        const PrintedPage& page = pages[0];
        // The page's box as laid out (across stays across); shown, it may lie turned onto the paper.
        EXPECT_NEAR(page.boxWidth, c.width, 1);
        EXPECT_NEAR(page.boxHeight, c.height, 1);
        EXPECT_NEAR(std::min(page.width, page.height), std::min(c.width, c.height), 1);
        EXPECT_NEAR(std::max(page.width, page.height), std::max(c.width, c.height), 1);
        const PrintedWord* first = page.Find("TOPLEFT");
        const PrintedWord* last = page.Find("BOTTOMRIGHT");
        ASSERT_TRUE(first && last) << Run("pdftotext", {"-bbox", job, "-"}).toStdString();
        // Both inside the printable area, whichever way the page lies on the paper.
        const bool turned = (page.width > page.height) != (c.width > c.height);
        const double sideX = turned ? down : across, sideY = turned ? across : down;
        for (const PrintedWord* w : {first, last}) {
            EXPECT_GE(w->x0, sideX - 1) << w->text.toStdString();
            EXPECT_GE(w->y0, sideY - 1) << w->text.toStdString();
            EXPECT_LE(w->x1, page.width - sideX + 1) << w->text.toStdString();
            EXPECT_LE(w->y1, page.height - sideY + 1) << w->text.toStdString();
        }
        // The text runs along the laid-out page's width.
        EXPECT_EQ(last->x1 - last->x0 > last->y1 - last->y0, !turned);
    }
}
