// Printing to the print system's printers from the main window on a copy of the sample, through a private
// print server that the tests start (scripts/cups-test-server.sh: printers acc and other, acc the
// default, each writing the job it gets to a file): the preview's set-up choosing printer, paper,
// orientation and margins, the print dialog offering the chosen printer, the folder scripts' print(), and
// the printed text of a list read back as the grid shows it.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>
#include <set>

#include "cards/PreviewForm.h"
#include "cards/QvGraphPr.h"
#include "rtl/CFormat.h"
#include "tests/PrintSystem.h"
#include "tests/QtTestSupport.h"
#include "tests/app/OutputWindowFixture.h"
#include "tests/app/ScriptRun.h"
#include "vcl/Printer.h"
#include "vcl/controls/Button.h"

namespace {

struct PrinterChoice : OutputWindow {
    // The tests' own print server (tests/PrintSystem.h): acc and other raw, margins with a driver whose
    // printer cannot print on the paper's edges.
    static inline bool started = false;
    static void SetUpTestSuite() {
        started = TestPrintServer::Start(TALVENOR_SAMPLE_TABLES "/../../scripts/cups-test-server.sh",
                                         {"acc", "other", "margins=" TALVENOR_SAMPLE_TABLES "/../../tests/data/print/margins.ppd"});
    }
    static void TearDownTestSuite() { TestPrintServer::Stop(); }
    void SetUp() override {
        ASSERT_TRUE(started) << "the print server did not start";
        for (const char* printer : {"acc", "other", "margins"}) QFile::remove(TestPrintServer::Out(printer));
        OutputWindow::SetUp();
    }
    // The job the printer got, once it has arrived (empty after 30 s without it).
    AnsiString Job(const char* printer) { return ToAnsi(TestPrintServer::Job(printer)); }
    // pdfinfo's page size line of a PDF ("Page size: W x H pts ...").
    static QString PageSize(const AnsiString& pdf) {
        QProcess info;
        info.start("pdfinfo", {ToQString(pdf)});
        info.waitForFinished(30000);
        for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
            if (line.startsWith("Page size:")) return line.simplified();
        return QString();
    }
    // Answers the next print dialog with OK, noting the printer it offers.
    void AcceptPrintDialog(QString& offered) {
        QTimer::singleShot(0, [&offered] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "PrintDialog" || !w->isVisible()) continue;
                offered = w->findChild<QComboBox*>("Printer")->currentText();
                QTest::mouseClick(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }
        });
    }
    TQvGraphPr* pr() { return window->ListPrinter.get(); }
};

}  // namespace

// The preview's 設定: printer other, A5, landscape and a left margin of 25 mm, taken by the preview and by
// the print, which the dialog offers to the chosen printer.
TEST_F(PrinterChoice, PreviewSetUpChoosesPrinterPaperOrientationAndMargins) {
    List("売上");
    QString offered;
    int pagesBefore = 0, pagesAfter = 0;
    bool enabled = false;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TPreviewForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        enabled = form->PrintSetup->isEnabled();
        pagesBefore = pr()->GetPageCount();
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "PrinterSetupDialog" || !w->isVisible()) continue;
                auto* printer = w->findChild<QComboBox*>("Printer");
                printer->setCurrentIndex(printer->findText("other"));
                w->findChild<QComboBox*>("Paper")->setCurrentText("A5");
                QTest::mouseClick(w->findChild<QRadioButton*>("Landscape"), Qt::LeftButton);
                w->findChild<QDoubleSpinBox*>("LeftMargin")->setValue(25);
                QTest::mouseClick(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }
        });
        QTest::mouseClick(form->PrintSetup, Qt::LeftButton);
        pagesAfter = pr()->GetPageCount();
        AcceptPrintDialog(offered);
        QTest::mouseClick(form->PrintBtn, Qt::LeftButton);
        form->CloseBtnClick();
    });
    window->FilePreviewExecute();
    EXPECT_TRUE(enabled);
    EXPECT_EQ(offered, "other");
    // A smaller sheet holds fewer rows: more pages.
    EXPECT_GT(pagesAfter, pagesBefore);
    TPrinter* printer = pr()->PrinterDevice();
    EXPECT_EQ(printer->PrinterName, AnsiString("other"));
    EXPECT_EQ(printer->PaperSize, psA5);
    EXPECT_EQ(printer->Orientation, poLandscape);
    EXPECT_DOUBLE_EQ(pr()->LeftMargin, 25);
    const AnsiString job = Job("other");
    ASSERT_FALSE(job.IsEmpty());
    EXPECT_TRUE(PageSize(job).startsWith("Page size: 595")) << PageSize(job).toStdString();  // A5 across
    const std::vector<AnsiString> pages = PdfPageTexts(job);
    ASSERT_EQ(int(pages.size()), pr()->PageCount());
    EXPECT_NE(pages[0].Pos("伝票番号"), 0);
    EXPECT_FALSE(QFileInfo::exists(TestPrintServer::Out("acc")));
}

// Landscape chosen in the preview's 設定 reaches a printer whose driver leaves the paper's edges unprinted
// (Qt refuses a page without margins there, and with it the paper and orientation): the job is on A4, its
// text runs along the paper's long side, every word and the print date of every page lie on the paper.
TEST_F(PrinterChoice, LandscapeReachesAPrinterWithUnprintableEdges) {
    List("売上");
    QString offered;
    int pageWidth = 0, pageHeight = 0;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TPreviewForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "PrinterSetupDialog" || !w->isVisible()) continue;
                auto* printer = w->findChild<QComboBox*>("Printer");
                printer->setCurrentIndex(printer->findText("margins"));
                w->findChild<QComboBox*>("Paper")->setCurrentText("A4");
                QTest::mouseClick(w->findChild<QRadioButton*>("Landscape"), Qt::LeftButton);
                QTest::mouseClick(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }
        });
        QTest::mouseClick(form->PrintSetup, Qt::LeftButton);
        pageWidth = pr()->PrinterDevice()->PageWidth();
        pageHeight = pr()->PrinterDevice()->PageHeight();
        AcceptPrintDialog(offered);
        QTest::mouseClick(form->PrintBtn, Qt::LeftButton);
        form->CloseBtnClick();
    });
    window->FilePreviewExecute();
    EXPECT_EQ(offered, "margins");
    // The page laid out is the paper's printable area: A4 across less the driver's edges (36 pt at the
    // paper's ends, 18 pt along its sides; turned either way, 36 pt all round), at 600 dots per inch.
    EXPECT_NEAR(pageWidth, (842 - 72) * 600 / 72, 10);
    EXPECT_NEAR(pageHeight, (595 - 72) * 600 / 72, 10);
    const AnsiString job = Job("margins");
    ASSERT_FALSE(job.IsEmpty());
    const std::vector<PrintedPage> pages = ReadPrintedPages(ToQString(job));
    ASSERT_EQ(int(pages.size()), pr()->PageCount());
    for (const PrintedPage& page : pages) {
        // A4 across (pdfinfo's 842 x 595), shown turned or not onto the paper as it is fed.
        EXPECT_NEAR(page.boxWidth, 842, 1);
        EXPECT_NEAR(page.boxHeight, 595, 1);
        EXPECT_NEAR(std::min(page.width, page.height), 595, 1);
        EXPECT_TRUE(page.HoldsItsWords());
        const PrintedWord* date = page.Find(ToQString(AnsiString("印刷日")));
        ASSERT_NE(date, nullptr) << "a page without its print date";
        // The date runs along the paper's long side.
        EXPECT_EQ(date->x1 - date->x0 > date->y1 - date->y0, page.width > page.height);
    }
    EXPECT_NE(pages[0].Find(ToQString(AnsiString("伝票番号"))), nullptr);
}

// The folder scripts' print() runs the print command: its dialog offers the default printer, which gets
// the list.
TEST_F(PrinterChoice, ScriptPrintPrintsTheListedFolder) {
    List("売上");
    QString offered;
    AcceptPrintDialog(offered);
    EXPECT_EQ(RunScript("print()"), "");
    EXPECT_EQ(offered, "acc");
    const AnsiString job = Job("acc");
    ASSERT_FALSE(job.IsEmpty());
    EXPECT_EQ(int(PdfPageTexts(job).size()), pr()->PageCount());
}

// The printed list holds its text as characters: every heading and every customer code and person of the
// listed table exactly as stored (no radical look-alikes for 日, 金 and 高, nothing cut), on paper and in a
// PDF file. The values are read from the stored table afresh: the grid holds the text of the rows it has
// shown only, while the print takes every row.
TEST_F(PrinterChoice, PrintedTextIsTheGridsText) {
    List("売上");
    const std::vector<std::string> stored = recordtest::Rows(out, "売上", "売上.得意先コード,売上.担当者", "");
    const TStringGridEx* g = window->StringGridEx1;
    ASSERT_EQ(int(stored.size()), g->RowCount() - g->FixedRows());  // the folder lists the whole table
    std::set<std::string> codes, people;
    for (const std::string& line : stored) {
        const QStringList cells = ToQString(AnsiString(line)).split('|');
        ASSERT_EQ(cells.size(), 2) << line;
        ASSERT_FALSE(cells[0].isEmpty() || cells[1].isEmpty()) << line;
        codes.insert(ToAnsi(cells[0]).str());
        // pdftotext gives the gaps between words as blanks, which the page texts leave out.
        people.insert(ToAnsi(QString(cells[1]).remove(' ').remove(QChar(0x3000))).str());
    }
    pr()->PrinterDevice()->PrinterName = "acc";
    ASSERT_TRUE(window->FilePrintDo(1, -1));
    const AnsiString pdf = out + "/list.pdf";
    pr()->PrinterDevice()->PrinterName = AnsiString();
    pr()->PrinterDevice()->FileName = pdf;
    ASSERT_TRUE(window->FilePrintDo(1, -1));
    for (const AnsiString& file : {Job("acc"), pdf}) {
        AnsiString all;
        for (const AnsiString& page : PdfPageTexts(file)) all += page;
        for (const char* heading : {"伝票番号", "売上日", "得意先コード", "金額", "担当者"})
            EXPECT_NE(all.Pos(heading), 0) << heading << " in " << file.str();
        for (const std::string& code : codes) EXPECT_NE(all.Pos(code.c_str()), 0) << code;
        for (const std::string& person : people) EXPECT_NE(all.Pos(person.c_str()), 0) << person;
        EXPECT_EQ(ToQString(all).count(QRegularExpression("[\\x{2E80}-\\x{2FDF}]")), 0);
    }
}
