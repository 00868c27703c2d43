// The folder set-up assistant opened from the main window's フォルダ menu: its first page's text is laid out
// as written, each line of it on one line of the box, so that no word is split by the box's own wrapping.
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <fstream>
#include <iterator>

#include "SampleWindowFixture.h"
#include "app/assist/QvAssistDlg.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ListBox.h"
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

// The folders the assistant makes show at once in the main tree, the base folder selected, and are a change
// that is kept: フォルダ情報の保存 offered and the working copy of the tree file written with them.
TEST_F(SampleWindow, TheAssistantsFoldersShowSelectedAndAreOfferedForSaving) {
    Select("売上");
    ASSERT_FALSE(w->FileSaveFol->Enabled());
    ChooseMenu(w->MainMenu2, "フォルダ", "よくある設定", [&] {
        auto* d = WaitForModal<TQvAssistDlg>();
        ASSERT_NE(d, nullptr);
        auto click = [](QWidget* widget, QPoint at = {}) {
            QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at, 500);
            QApplication::processEvents();
        };
        auto clickItem = [&](TListBox* list, const char* text) {
            for (int i = 0; i < list->Count(); ++i)
                if (list->Items(i) == text) click(list->viewport(), list->visualItemRect(list->item(i)).center());
        };
        click(d->Button2);  // the parent 売上 is preselected, the name 基本フォルダ given
        click(d->Button2);
        clickItem(d->ListBox1, "担当者");
        click(d->Button2);
        clickItem(d->ListBox2, "金額");
        click(d->Button2);
        ASSERT_EQ(d->PageIndex(), 4);
        click(d->Button4);
    });
    TTreeNode* made = Node("基本フォルダ");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), Node("売上"));
    EXPECT_EQ(w->TreeView1->Selected(), made);
    EXPECT_TRUE(w->FileSaveFol->Enabled());
    std::ifstream in((dir.path() + "/talvenor-sample__.fld").toStdString(), std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("基本フォルダ"), std::string::npos);
    EXPECT_NE(saved.find("グラフのドリルダウン"), std::string::npos);
}
