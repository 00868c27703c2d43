// The folder set-up assistant opened from the main window's フォルダ menu: its first page's text is laid out
// as written, each line of it on one line of the box, so that no word is split by the box's own wrapping.
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "SampleWindowFixture.h"
#include "app/assist/QvAssistDlg.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/RichEdit.h"

TEST_F(SampleWindow, TheAssistantsFirstPageKeepsEachLineWhole) {
    Select("売上");
    std::vector<std::string> wrapped;
    int lines = 0;
    ChooseMenu(w->MainMenu2, "フォルダ", "よくある設定", [&] {
        auto* d = WaitForModal<TQvAssistDlg>();
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->PageIndex(), 0);
        ASSERT_TRUE(d->RichEdit1->isVisible());
        QTextDocument* doc = d->RichEdit1->document();
        doc->documentLayout()->documentSize();  // lays the text out at the box's width
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            if (b.text().isEmpty()) continue;
            ++lines;
            if (!b.layout() || b.layout()->lineCount() != 1) wrapped.push_back(ToAnsi(b.text()).str());
        }
        QTest::mouseClick(d->Button3, Qt::LeftButton);
    });
    EXPECT_GT(lines, 5);
    EXPECT_TRUE(wrapped.empty()) << wrapped.front();
}
