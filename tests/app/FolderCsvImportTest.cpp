// The folder's CSV import over the real windows: three files in three encodings dropped on a folder go
// through one import dialog and one summary, the table then holds every row; a damaged file is counted as
// errors without losing what the table held; 集計 hands back a reader that has not run; 中止 in the
// progress window is reported as a stop, saying whether what was stored was taken back or kept.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "ImportTables.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/import/CsvImportSessionDlg.h"
#include "app/import/ReadCsvDlg.h"
#include "app/workers/ProgressForm.h"
#include "folders/defs/CsvListSource.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "io/ImportSettings.h"
#include "io/ReadingDlg.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/UpDown.h"

namespace {

// Plays the user while a call runs: each import dialog that shows is started (operation as set), the start
// confirmation is applied to all files, and every other box is answered with OK; what showed is noted.
struct User {
    int dialogs = 0;
    int operation = 0;
    int keep = -1;  // the import dialog's 中断時に保存済みを残す box set on (1) or off (0); -1 as it is
    std::vector<AnsiString> boxes;
    bool stop = false;
    QObject guard;  // a pending look dies with the user

    void Watch() {
        QTimer::singleShot(10, &guard, [this] {
            if (stop) return;
            Watch();  // armed again before anything below blocks in a nested loop
            QWidget* w = QApplication::activeModalWidget();  // windows other tests left open are not ours
            if (!w) return;
            if (auto* box = dynamic_cast<TQvMessageDlg*>(w)) {
                boxes.push_back(ToAnsi(box->Label1->text()));
                if (!box->CheckBox1->isHidden()) box->CheckBox1->SetChecked(true);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
            } else if (auto* dialog = dynamic_cast<TReadCsvDlg*>(w)) {
                ++dialogs;
                dialog->SetOperation(operation);
                if (keep >= 0) dialog->KeepStoredCheck->SetChecked(keep == 1);
                dialog->OKBtn->Click();
            }
        });
    }
};

class FolderCsvImport : public ::testing::Test {
protected:
    void SetUp() override {
        tables.MakeCustomers();
        ReadCsvDlgFileName = "";
        ReadCsvDlgTop = -321;
        InstallCsvImportSessions(true);
        FolderHooks().OperationLog = [this](const AnsiString&, const AnsiString&, const AnsiString&,
                                            const AnsiString& text) { log.push_back(text.str()); };
    }
    void TearDown() override {
        user.stop = true;
        InstallCsvImportSessions(false);
        FolderHooks().OperationLog = nullptr;
    }
    // rows as CP932 text, written in the encoding asked: 0 Shift_JIS, 1 UTF-8 with a BOM, 2 UTF-16LE with one.
    AnsiString File(const std::string& name, const std::string& rows, int encoding) {
        const QString text = ToQString(AnsiString(rows.c_str()));
        std::string bytes;
        if (encoding == 0) {
            bytes = rows;
        } else if (encoding == 1) {
            bytes = "\xEF\xBB\xBF" + text.toUtf8().toStdString();
        } else {
            bytes = "\xFF\xFE";
            bytes.append(reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2);
        }
        return tables.Write(name, bytes);
    }

    ImportTables tables;
    CRuleFolder& folder = *tables.Folder();
    User user;
    std::vector<std::string> log;
};

TEST_F(FolderCsvImport, ThreeFilesInThreeEncodingsGoThroughOneDialog) {
    TStringList files;
    files.Add(File("sjis.csv", "C001,さくら商事,関東,東京都,佐藤,100\r\nC002,もみじ物産,関西,大阪府,鈴木,200\r\n", 0));
    files.Add(File("utf8.csv", "C003,あおば工業,東北,宮城県,高橋,300\r\n", 1));
    files.Add(File("utf16.csv", "C004,ひまわり,九州,福岡県,田中,400\r\nC005,すずらん,北海道,北海道,伊藤,500\r\n", 2));
    const AnsiString before = folder.CsvParam;
    user.Watch();
    int count = 0;
    ASSERT_TRUE(folder.ReadCsv(count, files, "", nullptr, nullptr));
    EXPECT_EQ(user.dialogs, 1);
    EXPECT_EQ(count, 5);
    ASSERT_EQ(user.boxes.size(), 2u);  // the start confirmation, then one summary
    EXPECT_EQ(user.boxes[1].str().rfind("取込成功 5 件、エラー 0 件、取込時間 ", 0), 0u) << user.boxes[1].c_str();
    const std::vector<std::string> rows = tables.Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2], "C003|あおば工業|東北|宮城県|高橋|300");
    EXPECT_EQ(rows[4], "C005|すずらん|北海道|北海道|伊藤|500");
    EXPECT_NE(folder.CsvParam, before);  // the settings used were stored with the folder
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[2], "CSV取込(追加)を開始します。ファイル名は " + std::string(files[1].c_str()) + "。");
}

TEST_F(FolderCsvImport, ADamagedFileIsCountedAndTheTableKeepsItsRows) {
    int count = 0;
    TStringList good;
    good.Add(File("good.csv", "C001,さくら商事,関東,東京都,佐藤,100\r\n", 0));
    user.Watch();
    ASSERT_TRUE(folder.ReadCsv(count, good, "", nullptr, nullptr));
    ASSERT_EQ(tables.Rows().size(), 1u);
    // A value the integer column cannot hold stops that file with an error.
    user.boxes.clear();
    ASSERT_TRUE(folder.ReadCsv(count, File("bad.csv", "C009,壊れた行,関東,東京都,佐藤,abc\r\n", 0), "", nullptr, nullptr));
    EXPECT_EQ(count, 0);
    bool reported = false;
    for (const AnsiString& b : user.boxes) reported |= b.str().find("エラー 1 件") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(tables.Rows(), (std::vector<std::string>{"C001|さくら商事|関東|東京都|佐藤|100"}));
}

TEST_F(FolderCsvImport, SummaryHandsBackAReaderThatHasNotRun) {
    const AnsiString file = File("sum.csv", "C001,さくら商事,関東,東京都,佐藤,100\r\n", 0);
    user.operation = 5;
    user.Watch();
    std::unique_ptr<CCsvListSource> reader;
    int count = 0;
    ASSERT_TRUE(folder.ReadCsv(count, file, "", &reader, nullptr));
    ASSERT_TRUE(reader);
    EXPECT_TRUE(tables.Rows().empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("CSV取込(集計)を開始します。", 0), 0u);
    // The quiet import of the same file stores it.
    ASSERT_TRUE(folder.ReadCsv_a(count, file, "", nullptr, nullptr));
    EXPECT_EQ(count, 1);
}

// The import's progress window, whose worker holds after its first stored batch until the test lets it
// go on: the import is under way while the test presses 中止, however fast the machine.
std::atomic<bool> g_importHolding{false};
std::shared_future<void> g_importGate;
struct HoldingProgressForm : TProgressForm {
    HoldingProgressForm(TProgressKind kind, CProgressDialog* dialog) : TProgressForm(kind, dialog), model(dialog) {}
    void ShowModal() override {
        if (auto* reading = dynamic_cast<TReadingDlg*>(model)) {
            auto batches = std::make_shared<int>(0);
            reading->Worker()->OnBatchStored = [batches] {
                if ((*batches)++ > 0) return;
                g_importHolding = true;
                g_importGate.wait();
            };
        }
        TProgressForm::ShowModal();
    }
    CProgressDialog* model;
};
CProgressView* MakeHoldingProgressForm(TProgressKind kind, CProgressDialog* dialog) {
    return new HoldingProgressForm(kind, dialog);
}

TEST_F(FolderCsvImport, AStopIsReportedAsAStopThatTookTheImportBackOrKeptIt) {
    std::string rows;
    for (int i = 0; i < 3000; ++i) rows += "C" + std::to_string(10000 + i) + ",名,関東,東京都,佐藤,100\r\n";
    const AnsiString file = File("many.csv", rows, 0);
    const int batch = RthRecsCountMax;
    RthRecsCountMax = 200;
    SetProgressViewFactory(MakeHoldingProgressForm);
    user.Watch();
    for (int keep : {0, 1}) {
        SCOPED_TRACE(keep ? "kept" : "taken back");
        std::promise<void> open;
        g_importGate = open.get_future().share();
        g_importHolding = false;
        bool pressed = false;
        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, [&] {
            auto* form = dynamic_cast<TProgressForm*>(QApplication::activeModalWidget());
            if (pressed || !form || !g_importHolding) return;
            pressed = true;
            QTest::mouseClick(form->AbortBtn, Qt::LeftButton);
            open.set_value();
        });
        stop.start(10);
        user.boxes.clear();
        user.keep = keep;
        int count = 0;
        ASSERT_TRUE(folder.ReadCsv(count, file, "", nullptr, nullptr));
        stop.stop();
        EXPECT_TRUE(pressed);
        ASSERT_FALSE(user.boxes.empty());
        const std::string said = user.boxes.back().str();
        const size_t stored = tables.Rows().size();
        if (keep) {
            EXPECT_GE(stored, 200u);
            EXPECT_LT(stored, 3000u);
            EXPECT_EQ(said.rfind(CFormat("取込を中止しました。中止までに取り込んだ %d 件は保存されています。", int(stored)).str(), 0), 0u) << said;
        } else {
            EXPECT_EQ(stored, 0u);
            EXPECT_EQ(said.rfind(AnsiString("取込を中止し、取り込んだ分を取り消しました（追加した ").str(), 0), 0u) << said;
            EXPECT_NE(said.find(AnsiString("表は取込前のままです。").str()), std::string::npos) << said;
            // No row failed: the counts say so.
            EXPECT_NE(said.find(AnsiString("取込成功 0 件、エラー 0 件").str()), std::string::npos) << said;
        }
    }
    SetProgressViewFactory(nullptr);
    RthRecsCountMax = batch;
}

}  // namespace
