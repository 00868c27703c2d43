// The import progress window: an import runs behind it, it shows its caption, label and the running
// count, and 中止 stops the import, which then takes back what it stored. The worker is held at a point the
// test opens, so the window is looked at while the import is under way on any machine.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <future>

#include "io/ReadingDlg.h"
#include "tests/io/ImportTestUtil.h"

// The window is reached as Qt's widgets only: the window layer's headers and the model's font do not
// meet in one unit.
void InstallProgressWindows();

namespace {

QString Text(const char* cp932) { return QString::fromStdU16String(Cp932ToUtf16(cp932)); }

struct ReadingDlgWindows {
    ReadingDlgWindows() { InstallProgressWindows(); }
    ~ReadingDlgWindows() { SetProgressViewFactory(nullptr); }
};

class ReadingWindow : public importtest::Fixture {};

TEST_F(ReadingWindow, TheImportRunsBehindTheWindowAndAbortTakesItBack) {
    ReadingDlgWindows windows;
    std::string text;
    for (int i = 1; i <= 15000; ++i) text += std::to_string(i) + ",C" + std::to_string(i % 9) + "\r\n";
    const AnsiString file = Write("in.csv", text);
    for (bool press : {false, true}) {
        SCOPED_TRACE(press ? "abort" : "to the end");
        MakeTable("売上", {{"伝票番号", OxrTypeInt}, {"得意先コード", OxrTypeString}});
        RthRecsCountMax = 200;
        TReadingDlg dialog;
        TReadingTh* w = dialog.Worker();
        Aim(*w, file);
        // The worker holds after its first stored batch until the test lets it go on: the import is under
        // way, its count shown, while the test looks at the window (and presses 中止), however fast it runs.
        std::promise<void> opened;
        const std::shared_future<void> gate = opened.get_future().share();
        std::atomic<bool> holding{false};
        std::atomic<int> batches{0};
        w->OnBatchStored = [&] {
            if (batches++ > 0) return;
            holding = true;
            gate.wait();
        };
        bool seen = false, open = false;
        QString caption, label, count;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* form = dynamic_cast<QWidget*>(dialog.View());
            if (!form || !form->isVisible()) return;
            seen = true;
            caption = form->windowTitle();
            label = form->findChildren<QLabel*>().value(0)->text();
            if (!holding || open) return;
            count = form->findChildren<QLineEdit*>().value(0)->text();
            QPushButton* button = form->findChildren<QPushButton*>().value(0);
            if (press && button->text() == Text("中止")) QTest::mouseClick(button, Qt::LeftButton);
            open = true;
            opened.set_value();
        });
        watch.start(20);
        dialog.ShowModal();
        watch.stop();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(open);
        EXPECT_EQ(caption, Text("読み込み中・・・"));
        EXPECT_EQ(label, Text("読み込んだレコード数"));
        // The count while held: the first batch's rows.
        EXPECT_EQ(count, QStringLiteral("200"));
        EXPECT_TRUE(dialog.Done());
        if (press) {
            // Stopped and taken back: nothing stored, and no row counted as failed.
            EXPECT_EQ(dialog.SuccessCount, 0);
            EXPECT_EQ(dialog.ErrorCount, 0);
            EXPECT_TRUE(dialog.UserStopped);
            EXPECT_TRUE(Rows().empty());
        } else {
            EXPECT_EQ(dialog.SuccessCount, 15000);
            EXPECT_EQ(Rows().size(), 15000u);
        }
    }
}

}  // namespace
