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
#include "tests/QtTestSupport.h"
#include "tests/app/OutputWindowFixture.h"
#include "tests/app/ScriptRun.h"
#include "vcl/Printer.h"
#include "vcl/controls/Button.h"

namespace {

struct PrinterChoice : OutputWindow {
    // One server for the tests of a process: the print system's client keeps the server it first asked.
    static inline QTemporaryDir* serverDir = nullptr;
    static inline AnsiString server, script;
    static void SetUpTestSuite() {
        serverDir = new QTemporaryDir;
        server = ToAnsi(serverDir->filePath("cups"));
        script = AnsiString(TALVENOR_SAMPLE_TABLES) + "/../../scripts/cups-test-server.sh";
        QProcess start;
        start.start("bash", {ToQString(script), "start", ToQString(server), "acc", "other"});
        if (start.waitForFinished(30000) && start.exitCode() == 0)
            setenv("CUPS_SERVER", start.readAllStandardOutput().trimmed().constData(), 1);
    }
    static void TearDownTestSuite() {
        QProcess::execute("bash", {ToQString(script), "stop", ToQString(server)});
        delete serverDir;
        serverDir = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(std::getenv("CUPS_SERVER")) << "the print server did not start";
        for (const char* printer : {"acc", "other"}) QFile::remove(ToQString(server + "/out/" + printer));
        OutputWindow::SetUp();
    }
    // The job the printer got, once it has arrived (empty after 20 s without it).
    AnsiString Job(const char* printer) {
        const AnsiString file = server + "/out/" + printer;
        for (int i = 0; i < 200 && !(FileExists(file) && QFileInfo(ToQString(file)).size() > 0); ++i)
            QThread::msleep(100);
        return FileExists(file) ? file : AnsiString();
    }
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
    EXPECT_FALSE(FileExists(server + "/out/acc"));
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
