// The main window's "HTML出力(&H)" (its tool button clicked) on a copy of the sample: enabled on the expandable summary and the
// chart only, it opens the page designer with -o and -h in its fields; a folder without a layout starts
// with its summary table, which is written to the page (names and title escaped, one log row) and then
// kept in the folder's layout; closing without output or without the output right writes nothing and
// leaves the folder as it was. Typed into the designer and clicked, the page holds every row of the folder;
// the designer's pop-up menu makes each kind of element where it was opened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/tree/TreeNodeData.h"
#include "cards/QvCardMemo.h"
#include "cards/QvDesignBox.h"
#include "cards/QvStrGrid.h"
#include "cards/htmldlg/HtmlOutDlg.h"
#include "app/tree/DbFolTreeFrame.h"
#include "app/tree/QvSelFolDlg.h"
#include "charts/ChartEditDlg.h"
#include "charts/QvChart.h"
#include "cards/html/HtmlPageWriter.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "summary/SummaryMod.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "tests/app/OutputWindowFixture.h"
#include "tests/QtTestSupport.h"
#include "tests/app/MenuSteps.h"
#include "tests/app/RecordFixture.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/QtText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/ToolBar.h"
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
    std::unique_ptr<QTimer> designer;
    // What is done in the designer once it shows; then it is closed.
    std::function<void(THtmlOutDlg&)> work;
    int shown = 0;

    void SetUp() override {
        OutputWindow::SetUp();
        designer = std::make_unique<QTimer>();
        QObject::connect(designer.get(), &QTimer::timeout, [this] {
            auto* d = dynamic_cast<THtmlOutDlg*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible() || d->property("worked").toBool()) return;
            d->setProperty("worked", true);
            ++shown;
            if (work) work(*d);
            if (d->isVisible()) QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
        });
        designer->start(5);
    }
    void TearDown() override {
        designer.reset();
        OutputWindow::TearDown();
    }
    // The summary folder of the customers with many sales, its customer heading holding markup, listed on
    // the expandable summary.
    CRuleFolder* ListSummaryFolder() {
        TTreeNode* sales = FindNode(window->TreeView1->Items()->GetFirstNode(), "売上");
        EXPECT_NE(sales, nullptr);
        if (!sales) return nullptr;
        sales->Expand(false);  // the children are made when the folder opens
        QApplication::processEvents();
        TTreeNode* node = FindNode(sales, kFolder);
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        CRuleFolder* def = NodeRuleFolder(node);
        EXPECT_TRUE(def && def->SumCapInfoList);
        recordtest::SetSumHeading(def, 0, "<b>得意先</b>");
        window->TreeView1->scrollToItem(node);
        QTest::mouseClick(window->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          window->TreeView1->visualItemRect(node).center());
        EXPECT_EQ(window->TreeView1->Selected(), node);
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
        window->TabControl1->SetTabIndex(2);
        QApplication::processEvents();
        return def;
    }
    // A click on the command's tool button; the designer it opens is answered by work.
    void Run() {
        QWidget* button = window->ToolBar4->widgetForAction(window->OpeWriteHtml->QtAction());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
    }
};
}  // namespace

TEST_F(HtmlCommand, TheDesignerWritesItsTableEscapedLoggedAndKeepsTheLayout) {
    CRuleFolder* def = ListSummaryFolder();
    ASSERT_NE(def, nullptr);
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
    window->Command.CmdOutput = out + "/page";  // the writer adds the extension
    const int before = def->GetModCount();
    work = [this](THtmlOutDlg& d) {
        EXPECT_EQ(d.Edit1->Text(), out + "/page");
        EXPECT_EQ(d.Edit2->Text(), window->Command.CmdHtml);
        // The folder has no layout: the page starts with its summary table.
        EXPECT_EQ(d.Elements().size(), 1u);
        QTest::mouseClick(d.OutBtn, Qt::LeftButton);
    };
    Run();
    EXPECT_EQ(shown, 1);
    const std::string page = Read(out + "/page.html");
    ASSERT_FALSE(page.empty());
    // The title as element text: quotes become references too, as in every escaped value.
    EXPECT_NE(page.find("<title>売上 &lt;一覧&gt; &amp; &#39;x&#39;</title>"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;得意先&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<b>得意先"), std::string::npos);
    EXPECT_EQ(page.find("<一覧>"), std::string::npos);
    // The customers of the summary are in the page.
    bool customer = false;
    for (const std::string& code : recordtest::Rows(out, "売上", "売上.得意先コード", "売上.得意先コード <> ''"))
        customer = customer || page.find(code) != std::string::npos;
    EXPECT_TRUE(customer);
    // The table is the folder's layout now, and the tree is offered for saving.
    ASSERT_NE(def->HtmlInfoList, nullptr);
    ASSERT_EQ(def->HtmlInfoList->Count(), 2);
    EXPECT_EQ(def->HtmlInfoList->Strings(1).str().substr(0, 14), "QvStrGrid|8|8|");
    EXPECT_GT(def->GetModCount(), before);
    // Batch HTML出力 writes the same layout without a window.
    ASSERT_TRUE(window->HtmlOutputRun(out + "/batch.html", window->Command.CmdHtml, HtmlPage::mmWhole, true));
    EXPECT_NE(Read(out + "/batch.html").find("&lt;b&gt;得意先&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(shown, 1);
    const Records log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0][0].find("フォルダー "), std::string::npos);
    EXPECT_NE(log[0][0].find("からHTML出力。"), std::string::npos);
    EXPECT_TRUE(boxTexts.empty());
}

TEST_F(HtmlCommand, ClosingWithoutOutputOrWithoutTheRightWritesNothing) {
    CRuleFolder* def = ListSummaryFolder();
    ASSERT_NE(def, nullptr);
    const int before = def->GetModCount();
    window->Command.CmdOutput = out + "/closed.html";
    Run();
    EXPECT_EQ(shown, 1);
    // The starting table left untouched is not made the folder's layout.
    EXPECT_TRUE(!def->HtmlInfoList || def->HtmlInfoList->Count() <= 1);
    EXPECT_EQ(def->GetModCount(), before);
    EXPECT_TRUE(FindEntries(out, "*.htm*", false).empty());
    EXPECT_TRUE(boxTexts.empty());
    // Without the output right "出力" is refused: the box (as the program shows the boxes of windows
    // below it), no page, no row.
    static std::vector<AnsiString>* boxes;
    boxes = &boxTexts;
    SetMessageBoxHook([](const AnsiString& text, const AnsiString&, int) {
        boxes->push_back(text);
        return IDOK;
    });
    QvUser->SetDenyAccess(AccPrintOutput);
    work = [](THtmlOutDlg& d) { QTest::mouseClick(d.OutBtn, Qt::LeftButton); };
    Run();
    QvUser->SetDenyAccess(0);
    SetMessageBoxHook(nullptr);
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(boxTexts, std::vector<AnsiString>{"外部出力のアクセス権がありません。"});
    EXPECT_FALSE(FileExists(out + "/closed.html"));
    EXPECT_TRUE(Log().empty());
}

TEST_F(HtmlCommand, ATableOfAnotherFolderShowsThatFoldersSummary) {
    ListSummaryFolder();
    CDbFolder* top = window->GetTopFolder(nullptr);
    ASSERT_NE(top, nullptr);
    const AnsiString path = top->Name + "\n売上\n" + kFolder;
    int rows = -1, again = -1;
    work = [&](THtmlOutDlg& d) {
        CSummaryMod* sum = d.GetSumMod(path);
        ASSERT_NE(sum, nullptr);
        EXPECT_NE(sum, d.Summary);
        EXPECT_EQ(d.GetSumMod(path), sum);
        rows = sum->GetGridData() ? sum->GetGridData()->Count() : 0;
        // A path naming no folder: no rows.
        CSummaryMod* none = d.GetSumMod(top->Name + "\nnowhere");
        again = none->GetGridData() ? none->GetGridData()->Count() : 0;
    };
    Run();
    EXPECT_EQ(shown, 1);
    EXPECT_GT(rows, 0);
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(FindEntries(out, "*.htm*", false).empty());
}

// The page written as a user writes it: the file name and the title typed into the designer's fields
// (出力 stays off while the name is empty), 出力 clicked; the page's data region holds a row for every
// customer with fifteen sales or more in the stored table and for no other, the heading and the title
// escaped. Then 内容を追加 clicked and 出力 again: a second region is added.
TEST_F(HtmlCommand, TheDesignerWritesEveryRowOfTheFolderTypedAndClicked) {
    ASSERT_NE(ListSummaryFolder(), nullptr);
    window->Command.CmdOutput = AnsiString();
    window->Command.CmdHtml = AnsiString();
    const auto click = [](QWidget* widget) {
        if (QApplication::activeWindow() != widget->window()) QApplication::setActiveWindow(widget->window());
        QApplication::processEvents();
        QTest::mouseClick(widget, Qt::LeftButton);
        QApplication::processEvents();
    };
    bool offWhileEmpty = false;
    work = [&](THtmlOutDlg& d) {
        (void)QTest::qWaitForWindowExposed(&d);
        offWhileEmpty = !d.OutBtn->Enabled();
        click(d.Edit1);
        TypeText(ToQString(out + "/typed"));
        click(d.Edit2);
        TypeText(ToQString(AnsiString("売上 <一覧>")));
        click(d.OutBtn);
        click(d.RadioGroup1->Button(2));
        click(d.OutBtn);
    };
    Run();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(offWhileEmpty);
    const std::string page = Read(out + "/typed.html");
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("<title>売上 &lt;一覧&gt;</title>"), std::string::npos);
    const size_t start = page.find("QnQvDivNum=1 start"), end = page.find("QnQvDivNum=1 end");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string region = page.substr(start, end - start);
    EXPECT_NE(region.find("&lt;b&gt;得意先&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(region.find("<b>"), std::string::npos);
    // The sales per customer, read afresh.
    std::map<std::string, int> sales;
    for (const std::string& code : recordtest::Rows(out, "売上", "売上.得意先コード", "売上.得意先コード <> ''"))
        ++sales[code];
    int many = 0;
    for (const auto& [code, count] : sales) {
        if (count >= 15) ++many;
        EXPECT_EQ(region.find(code) != std::string::npos, count >= 15) << code << " " << count;
    }
    EXPECT_GT(many, 0);
    EXPECT_NE(page.find("QnQvDivNum=2 start"), std::string::npos);
}

// The designer's pop-up menu, opened by right clicks on the page: each kind of element is made where the
// menu was opened (a text frame, an expandable table with its grand total open, a chart, a summary table
// holding the folder's rows), 位置基準点有り switches the grid on, and closing keeps the new elements in the
// folder's layout after the starting table, the tree offered for saving.
TEST_F(HtmlCommand, TheDesignersMenuMakesEachKindWhereItWasOpened) {
    CRuleFolder* def = ListSummaryFolder();
    ASSERT_NE(def, nullptr);
    const int before = def->GetModCount();
    const QPoint at(30, 40);
    work = [&](THtmlOutDlg& d) {
        (void)QTest::qWaitForWindowExposed(&d);
        ASSERT_EQ(d.Elements().size(), 1u);
        QWidget* starter = d.Elements().front();
        for (const char* item : {"文字枠の追加", "伸縮表示の追加", "グラフの追加", "集計表の追加"})
            EXPECT_TRUE(ChoosePopupItem(d.FDesignBox, at, item)) << item;
        const auto elements = d.Elements();
        ASSERT_EQ(elements.size(), 5u);
        EXPECT_EQ(elements[0], starter);
        for (size_t i = 1; i < elements.size(); ++i) EXPECT_EQ(elements[i]->pos(), at) << i;
        auto* memo = dynamic_cast<TQvCardMemo*>(elements[1]);
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->GetText(), AnsiString("文字枠"));
        auto* expandable = dynamic_cast<TQvStrGrid*>(elements[2]);
        auto* summary = dynamic_cast<TQvStrGrid*>(elements[4]);
        ASSERT_TRUE(expandable && summary);
        EXPECT_EQ(THtmlOutDlg::TableFlags(expandable),
                  HtmlPage::tkExpandable | HtmlPage::tfExpandTotal | HtmlPage::tfKeep);
        EXPECT_EQ(THtmlOutDlg::TableFlags(summary), HtmlPage::tkSummary);
        EXPECT_GT(summary->RowCount() - summary->FixedRows(), 0);
        EXPECT_NE(dynamic_cast<TQvChart*>(elements[3]), nullptr);
        EXPECT_FALSE(d.FDesignBox->GridOn);
        EXPECT_TRUE(ChoosePopupItem(d.FDesignBox, at, "位置基準点有り"));
        EXPECT_TRUE(d.FDesignBox->GridOn);
    };
    Run();
    EXPECT_EQ(shown, 1);
    ASSERT_NE(def->HtmlInfoList, nullptr);
    ASSERT_EQ(def->HtmlInfoList->Count(), 6);
    const char* starts[] = {"QvStrGrid|8|8|", "Memo|30|40|", "QvStrGrid|30|40|", "QvChart|30|40|", "QvStrGrid|30|40|"};
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(def->HtmlInfoList->Strings(i).str().rfind(starts[i - 1], 0), 0u) << def->HtmlInfoList->Strings(i).str();
    EXPECT_GT(def->GetModCount(), before);
}

namespace {
// The sum of every point of a chart's series.
double ChartTotal(const TQvChart& chart) {
    double total = 0;
    for (int i = 0; i < chart.SeriesCount(); ++i)
        for (int k = 0; k < chart.Series(i)->Count(); ++k) total += chart.Series(i)->Value(k);
    return total;
}
}  // namespace

// A chart's settings opened from the designer's pop-up (詳細設定) show 配置 and フォルダ; a folder chosen on
// フォルダ through the folder selection (clicked in its tree, Ok) is the one the chart shows when the settings
// close, closing the designer keeps it in the chart's layout line, and the designer opened again shows it.
TEST_F(HtmlCommand, AFolderChosenInAChartsSettingsIsShownAndKeptInItsLayoutLine) {
    CRuleFolder* def = ListSummaryFolder();
    ASSERT_NE(def, nullptr);
    // On the chart view, so that a new chart copies the window's chart.
    window->TabControl1->SetTabIndex(3);
    QApplication::processEvents();
    const AnsiString chosen = "大口取引（10万円以上）";
    const AnsiString path = window->GetTopFolder(nullptr)->Name + "\n売上\n" + chosen + "\n";
    std::vector<AnsiString> tabs;
    AnsiString shownPath;
    QTimer picker, settings;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<TQvSelFolDlg*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || d->property("worked").toBool()) return;
        d->setProperty("worked", true);
        TTreeView* tree = d->DbFolTreeFrame1->TreeView1;
        TTreeNode* node = FindNode(tree->Items()->GetFirstNode(), chosen);
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(node).center());
        QTest::mouseClick(d->Button1, Qt::LeftButton);
    });
    QObject::connect(&settings, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<TChartEditDlg*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || d->property("worked").toBool()) return;
        d->setProperty("worked", true);
        QTabBar* bar = d->PageControl1->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i)) tabs.push_back(ToAnsi(bar->tabText(i)));
        for (int i = 0; i < bar->count(); ++i)
            if (ToAnsi(bar->tabText(i)) == "フォルダ")
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
        QTest::mouseClick(d->SelFolBtn, Qt::LeftButton);
        shownPath = d->FolFullNameEdit->Text();
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    picker.start(5);
    settings.start(5);
    const QPoint at(30, 40);
    double before = -1, after = -1;
    work = [&](THtmlOutDlg& d) {
        (void)QTest::qWaitForWindowExposed(&d);
        ASSERT_TRUE(ChoosePopupItem(d.FDesignBox, at, "グラフの追加"));
        auto* chart = dynamic_cast<TQvChart*>(d.Elements().back());
        ASSERT_NE(chart, nullptr);
        before = ChartTotal(*chart);
        ASSERT_TRUE(ChoosePopupItem(d.FDesignBox, at + QPoint(40, 40), "詳細設定"));
        EXPECT_EQ(chart->FolderName, path);
        after = ChartTotal(*chart);
    };
    Run();
    ASSERT_EQ(shown, 1);
    const std::vector<AnsiString> tail(tabs.end() - std::min<size_t>(tabs.size(), 3), tabs.end());
    EXPECT_EQ(tail, (std::vector<AnsiString>{"配置", "フォルダ", "コピペ"}));
    EXPECT_EQ(shownPath, "/" + window->GetTopFolder(nullptr)->Name + "/売上/" + chosen + "/");
    // The page's own summary counts 84 sales; the chosen folder's summary counts its 46 large ones.
    EXPECT_EQ(before, 84);
    EXPECT_EQ(after, 46);
    ASSERT_NE(def->HtmlInfoList, nullptr);
    const std::string line = def->HtmlInfoList->Strings(def->HtmlInfoList->Count() - 1).str();
    EXPECT_EQ(line.rfind("QvChart|", 0), 0u) << line;
    EXPECT_NE(line.find(chosen.str()), std::string::npos) << line;

    // Opened again, the chart read from its line shows the chosen folder.
    double again = -1;
    AnsiString againPath;
    work = [&](THtmlOutDlg& d) {
        (void)QTest::qWaitForWindowExposed(&d);
        auto* chart = dynamic_cast<TQvChart*>(d.Elements().back());
        ASSERT_NE(chart, nullptr);
        againPath = chart->FolderName;
        again = ChartTotal(*chart);
    };
    Run();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(againPath, path);
    EXPECT_EQ(again, 46);
}

namespace {
// The style of the first positioned box of a page ("left:..; height:..px;"); empty when it has none.
std::string FirstBox(const std::string& page) {
    const size_t at = page.find("position:absolute; overflow:auto; ");
    if (at == std::string::npos) return std::string();
    const size_t end = page.find("'>", at);
    return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}
}  // namespace

// The page written from the window's designer, the file name and title typed and 出力 clicked, shows its
// starting table in the box batch HTML出力 writes for the same folder; the designer shows that table at the
// same size, every heading of it whole.
TEST_F(HtmlCommand, TheDesignersStartingTableHasTheBatchPagesSizeAndShowsWhole) {
    ASSERT_NE(ListSummaryFolder(), nullptr);
    // Batch first, while the folder has no layout of its own.
    ASSERT_TRUE(window->HtmlOutputRun(out + "/batch.html", "売上", HtmlPage::mmWhole, true));
    const std::string batchBox = FirstBox(Read(out + "/batch.html"));
    ASSERT_NE(batchBox.find("width:600px; height:400px;"), std::string::npos) << batchBox;
    window->Command.CmdOutput = AnsiString();
    window->Command.CmdHtml = AnsiString();
    const auto click = [](QWidget* widget) {
        if (QApplication::activeWindow() != widget->window()) QApplication::setActiveWindow(widget->window());
        QApplication::processEvents();
        QTest::mouseClick(widget, Qt::LeftButton);
        QApplication::processEvents();
    };
    QSize shownSize;
    std::vector<std::string> cutHeadings;
    int headings = 0;
    work = [&](THtmlOutDlg& d) {
        (void)QTest::qWaitForWindowExposed(&d);
        ASSERT_EQ(d.Elements().size(), 1u);
        auto* table = dynamic_cast<TQvStrGrid*>(d.Elements().front());
        ASSERT_NE(table, nullptr);
        shownSize = table->size();
        // Each heading's text fits its column and the column lies inside the table.
        const QFontMetrics metrics(table->font());
        for (int c = table->FixedCols(); c < table->ColCount(); ++c) {
            const AnsiString text = table->Cells(c, 0);
            if (text.IsEmpty()) continue;
            ++headings;
            const TRect cell = table->CellRect(c, 0);
            if (metrics.horizontalAdvance(ToQString(text)) > table->ColWidths(c) || cell.Right > table->viewport()->width())
                cutHeadings.push_back(text.str());
        }
        click(d.Edit1);
        TypeText(ToQString(out + "/window"));
        click(d.Edit2);
        TypeText(ToQString(AnsiString("売上")));
        click(d.OutBtn);
    };
    Run();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownSize, QSize(600, 400));
    EXPECT_GT(headings, 0);
    EXPECT_TRUE(cutHeadings.empty()) << cutHeadings.front();
    EXPECT_EQ(FirstBox(Read(out + "/window.html")), batchBox);
}
