// The import progress window: an import runs behind it, it shows its caption, label and the running
// count, and 中止 stops the import, which then takes back what it stored.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
        MakeTable("売上", {{"伝票番号", OxrTypeInt}, {"得意先コード", OxrTypeString}});
        RthRecsCountMax = 200;
        TReadingDlg dialog;
        TReadingTh* w = dialog.Worker();
        Aim(*w, file);
        bool seen = false;
        QString caption, label, count;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* form = dynamic_cast<QWidget*>(dialog.View());
            if (!form || !form->isVisible()) return;
            seen = true;
            caption = form->windowTitle();
            label = form->findChildren<QLabel*>().value(0)->text();
            const QString shown = form->findChildren<QLineEdit*>().value(0)->text();
            if (shown != QStringLiteral("0")) count = shown;
            QPushButton* button = form->findChildren<QPushButton*>().value(0);
            if (press && !count.isEmpty() && button->text() == Text("中止")) QTest::mouseClick(button, Qt::LeftButton);
        });
        watch.start(20);
        dialog.ShowModal();
        watch.stop();
        EXPECT_TRUE(seen);
        EXPECT_EQ(caption, Text("読み込み中・・・"));
        EXPECT_EQ(label, Text("読み込んだレコード数"));
        EXPECT_TRUE(dialog.Done());
        if (press) {
            EXPECT_EQ(dialog.SuccessCount, 0);
            EXPECT_GE(dialog.ErrorCount, 1);
            EXPECT_TRUE(Rows().empty());
        } else {
            EXPECT_FALSE(count.isEmpty());
            EXPECT_EQ(dialog.SuccessCount, 15000);
            EXPECT_EQ(Rows().size(), 15000u);
        }
    }
}

}  // namespace
