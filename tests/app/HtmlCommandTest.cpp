// The main window's "HTML出力(&H)" on a copy of the sample: enabled on the expandable summary and the
// chart only, the page written to the file answered in the save dialog (the same page batch HTML出力
// writes, names and title escaped, one log row), and nothing written on cancel or without the output right.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/tree/TreeNodeData.h"
#include "cards/html/HtmlPageWriter.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/Files.h"
#include "tests/app/OutputWindowFixture.h"
#include "tests/app/RecordFixture.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"

namespace {
constexpr const char* kFolder = "売上15件以上の得意先";

TTreeNode* FindNode(TTreeNode* node, const AnsiString& text) {
    if (!node || node->Text() == text) return node;
    for (int i = 0; i < node->Count(); ++i)
        if (TTreeNode* found = FindNode(node->Item(i), text)) return found;
    return nullptr;
}

std::string Read(const AnsiString& name) {
    std::string text;
    ReadWholeFile(name, text);
    return text;
}

struct HtmlCommand : OutputWindow {
    std::unique_ptr<QTimer> chooser;
    AnsiString answer;  // the name typed into the save dialog; empty: the dialog is cancelled
    int dialogs = 0;

    void SetUp() override {
        OutputWindow::SetUp();
        chooser = std::make_unique<QTimer>();
        QObject::connect(chooser.get(), &QTimer::timeout, [this] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            ++dialogs;
            if (answer.IsEmpty()) {
                d->reject();
            } else {
                d->selectFile(ToQString(answer));
                static_cast<QDialog*>(d)->accept();
            }
        });
        chooser->start(5);
    }
    void TearDown() override {
        chooser.reset();
        OutputWindow::TearDown();
    }
    // The summary folder of the customers with many sales, its customer heading holding markup, listed on
    // the expandable summary.
    void ListSummaryFolder() {
        TTreeNode* sales = FindNode(window->TreeView1->Items()->GetFirstNode(), "売上");
        ASSERT_NE(sales, nullptr);
        sales->Expand(false);  // the children are made when the folder opens
        QApplication::processEvents();
        TTreeNode* node = FindNode(sales, kFolder);
        ASSERT_NE(node, nullptr);
        CRuleFolder* def = NodeRuleFolder(node);
        ASSERT_TRUE(def && def->SumCapInfoList);
        recordtest::SetSumHeading(def, 0, "<b>得意先</b>");
        window->TreeView1->SetSelected(node);
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
        window->TabControl1->SetTabIndex(2);
        QApplication::processEvents();
    }
    bool Run() {
        const bool done = window->OpeWriteHtmlExecute();
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
        return done;
    }
};
}  // namespace

TEST_F(HtmlCommand, TheChosenFileGetsTheBatchPageEscapedAndLogged) {
    ListSummaryFolder();
    // Only the expandable summary and the chart write a page.
    EXPECT_TRUE(window->OpeWriteHtml->Enabled());
    window->TabControl1->SetTabIndex(1);
    QApplication::processEvents();
    EXPECT_FALSE(window->OpeWriteHtml->Enabled());
    window->TabControl1->SetTabIndex(3);
    QApplication::processEvents();
    EXPECT_TRUE(window->OpeWriteHtml->Enabled());
    window->TabControl1->SetTabIndex(2);
    QApplication::processEvents();

    window->Command.CmdHtml = "売上 <一覧> & 'x'";
    answer = out + "/page";  // the dialog adds the extension
    ASSERT_TRUE(Run());
    EXPECT_EQ(dialogs, 1);
    const std::string page = Read(out + "/page.html");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("<title>売上 &lt;一覧&gt; &amp; 'x'</title>"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;得意先&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<b>得意先"), std::string::npos);
    EXPECT_EQ(page.find("<一覧>"), std::string::npos);
    // The customers of the summary are in the page.
    bool customer = false;
    for (const std::string& code : recordtest::Rows(out, "売上", "売上.得意先コード", "売上.得意先コード <> ''"))
        customer = customer || page.find(code) != std::string::npos;
    EXPECT_TRUE(customer);
    // The same page as batch HTML出力 writes as a whole page.
    ASSERT_TRUE(window->HtmlOutputRun(out + "/batch.html", window->Command.CmdHtml, HtmlPage::mmWhole, true));
    EXPECT_EQ(Read(out + "/batch.html"), page);
    const Records log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0][0].find("フォルダー "), std::string::npos);
    EXPECT_NE(log[0][0].find("からHTML出力。"), std::string::npos);
    EXPECT_TRUE(boxTexts.empty());
}

TEST_F(HtmlCommand, CancelAndARefusedRightWriteNothing) {
    ListSummaryFolder();
    // Cancelled: no page, no row, no box.
    answer = AnsiString();
    EXPECT_FALSE(Run());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(FindEntries(out, "*.htm*", false).empty());
    EXPECT_TRUE(boxTexts.empty());
    // Without the output right the dialog never shows: the box, no page, no row.
    answer = out + "/refused.html";
    QvUser->SetDenyAccess(AccPrintOutput);
    EXPECT_FALSE(Run());
    QvUser->SetDenyAccess(0);
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(boxTexts, std::vector<AnsiString>{"外部出力のアクセス権がありません。"});
    EXPECT_FALSE(FileExists(out + "/refused.html"));
    EXPECT_TRUE(Log().empty());
}
