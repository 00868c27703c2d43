// An HTML page of the sample opened in a headless browser, as a new user would look at it: the folder of
// customers with many sales laid out with a summary table, an expandable table, a chart, a text frame and
// tables of another folder and of a path naming none, written by batch HTML出力 and loaded by Chromium.
// The tables hold their rows, the total row expands and collapses, the chart shows, and customer codes
// holding script or markup show as typed with no script run. Skipped when chromium is not installed.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/tree/TreeNodeData.h"
#include "cards/html/HtmlPageWriter.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "rtl/CodePage.h"
#include "rtl/Files.h"
#include "rtl/StringList.h"
#include "tests/app/OutputWindowFixture.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"

namespace {
// Customer codes that would run or be markup if they were not escaped; in the last two a lead byte with no
// second byte stands before the markup, as if to hide it.
const std::vector<std::string> kHostile = {"'); alert(1); //", "</script>", "<b>x</b>",
                                           "\x82<img src=x onerror=alert(2)>", "\x82'); alert(3); //"};

// The text a browser shows of a code: a lead byte that forms no character is not shown.
std::string Shown(const std::string& code) { return code[0] == '\x82' ? code.substr(1) : code; }

TTreeNode* HtmlPageBrowserFindNode(TTreeNode* node, const AnsiString& text) {
    if (!node || node->Text() == text) return node;
    for (int i = 0; i < node->Count(); ++i)
        if (TTreeNode* found = HtmlPageBrowserFindNode(node->Item(i), text)) return found;
    return nullptr;
}

// The checker: loads the page into a frame whose alert, confirm and prompt only count, then reports the
// tables' rows and cells, the pictures, the total row clicked open and shut, and the alerts.
const char* kChecker = R"(<html><body><pre id='result'>pending</pre><script>
var alerts = 0;
function line(s) { document.getElementById('result').textContent += s + '\n'; }
function rows(t) { return t.getElementsByTagName('tr').length; }
function check(w, d) {
  document.getElementById('result').textContent = '';
  var tables = d.getElementsByTagName('table');
  for (var i = 0; i < tables.length; ++i) {
    line('table ' + tables[i].id + ' rows=' + rows(tables[i]));
    var cells = tables[i].getElementsByTagName('td');
    for (var c = 0; c < cells.length; ++c) {
      line('cell ' + tables[i].id + ' ' + cells[c].textContent + ' tags=' + cells[c].getElementsByTagName('b').length);
    }
  }
  var imgs = d.getElementsByTagName('img');
  for (var i = 0; i < imgs.length; ++i)
    line('img complete=' + imgs[i].complete + ' size=' + imgs[i].naturalWidth + 'x' + imgs[i].naturalHeight);
  var divs = d.getElementsByTagName('div');
  for (var i = 0; i < divs.length; ++i)
    if (divs[i].getElementsByTagName('div').length == 0 && divs[i].getElementsByTagName('table').length == 0)
      line('frame ' + divs[i].textContent.trim() + ' tags=' + divs[i].getElementsByTagName('b').length);
  var total = d.getElementById(EXPANDABLE);
  var before = rows(total);
  var click = function() {
    var cells = total.getElementsByTagName('tr')[HEADROWS].getElementsByTagName('td');
    for (var c = 0; c < cells.length; ++c) if (cells[c].style.cursor == 'pointer') { cells[c].click(); return; }
  };
  click();
  var opened = rows(total);
  click();
  line('expand ' + before + ' ' + opened + ' ' + rows(total));
  line('alerts=' + alerts);
}
var x = new XMLHttpRequest();
x.open('GET', 'page.html', false);
x.overrideMimeType('text/html; charset=Shift_JIS');
x.send();
var f = document.createElement('iframe');
f.style.width = '1200px';
f.style.height = '1600px';
f.onload = function() { setTimeout(function() { check(f.contentWindow, f.contentDocument); }, 200); };
f.srcdoc = '<script>window.alert = window.confirm = window.prompt = function() { parent.alerts++; };<\/script>' + x.responseText;
document.body.appendChild(f);
</script></body></html>
)";

std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The dumped DOM's report (UTF-8), entities read back, as Shift_JIS lines.
std::vector<std::string> Report(const std::string& utf8) {
    const std::string dom = Utf8ToCp932(utf8).str();
    const size_t from = dom.find("<pre id=\"result\">");
    const size_t to = dom.find("</pre>", from);
    std::vector<std::string> lines;
    if (from == std::string::npos || to == std::string::npos) return lines;
    std::string text = dom.substr(from + 17, to - from - 17);
    text = Replace(Replace(Replace(Replace(text, "&lt;", "<"), "&gt;", ">"), "&quot;", "\""), "&nbsp;", " ");
    text = Replace(text, "&amp;", "&");
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

std::string Shell(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe) pclose(pipe);
    return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

// The lines that begin with prefix and end with suffix.
int Count(const std::vector<std::string>& lines, const std::string& prefix, const std::string& suffix = "") {
    int n = 0;
    for (const std::string& l : lines)
        n += l.size() >= prefix.size() + suffix.size() && l.compare(0, prefix.size(), prefix) == 0 &&
             l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0;
    return n;
}

int Rows(const std::vector<std::string>& lines, const std::string& table) {
    const std::string prefix = "table " + table + " rows=";
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) return std::atoi(l.c_str() + prefix.size());
    return -1;
}

struct HtmlPageBrowser : OutputWindow {
    // Fifteen sales for each hostile customer code, so that the folder of customers with many sales
    // lists them.
    void AddHostileSales() {
        CDbHandle handle;
        ASSERT_TRUE(handle.AddFile(out + "/売上.oxr", "売上"));
        CRecFileList* files = handle.GetRecFileList();
        int number = 90000;
        for (const std::string& code : kHostile)
            for (int i = 0; i < 15; ++i) {
                TStringList values;
                for (const std::string& v : {std::to_string(++number), std::string("2024/05/01"), code, std::string("P01"),
                                             std::string("1"), std::string("1000"), std::string("佐藤 一郎")})
                    values.Add(AnsiString(v));
                ASSERT_TRUE(files->Insert("売上.伝票番号,売上.売上日,売上.得意先コード,売上.商品コード,売上.数量,"
                                          "売上.金額,売上.担当者",
                                          "売上", &values));
            }
    }
};
}  // namespace

TEST_F(HtmlPageBrowser, TheSamplePageShowsItsTablesChartAndTextAsTypedInChromium) {
    if (std::system("chromium --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";
    AddHostileSales();
    TTreeNode* sales = HtmlPageBrowserFindNode(window->TreeView1->Items()->GetFirstNode(), "売上");
    ASSERT_NE(sales, nullptr);
    sales->Expand(false);
    QApplication::processEvents();
    TTreeNode* node = HtmlPageBrowserFindNode(sales, "売上15件以上の得意先");
    ASSERT_NE(node, nullptr);
    node->Expand(false);
    QApplication::processEvents();
    ASSERT_NE(HtmlPageBrowserFindNode(node, "売上合計190万円以上"), nullptr);
    CRuleFolder* def = NodeRuleFolder(node);
    ASSERT_NE(def, nullptr);
    window->TreeView1->SetSelected(node);
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    window->TabControl1->SetTabIndex(2);
    QApplication::processEvents();
    // The other folder's path: the names from the root down, joined by line feeds.
    std::string root;
    {
        TStringList names;
        CDbFolder* listed = window->ListedFolder();
        ASSERT_NE(listed, nullptr);
        listed->GetNameList(&names);
        for (int i = names.Count() - 1; i >= 0; --i) root += names[i].str() + "\n";
    }
    const std::string other = root + "売上合計190万円以上";
    const std::string escapedOther = Replace(other, "\n", "%n");

    TStringList* layout = def->SearchHtmlInfoList();
    ASSERT_NE(layout, nullptr);
    layout->Clear();
    layout->Add("Form|0|0|900|700|||0|-16777211|-16777211|-16777211");
    layout->Add("QvStrGrid|10|10|420|300|||2|-16777211|-16777211|-16777201||");  // summary table
    layout->Add("QvChart|440|10|360|240||||-16777211|-16777211|-16777211||");      // chart
    layout->Add("Memo|440|260|300|40||<b>x</b> と '); alert(1); // \x82<img src=x onerror=alert(4)>|0|-16777211|0|0|");
    layout->Add(("QvStrGrid|10|320|420|120|||2|-16777211|-16777211|-16777201|" + escapedOther + "|").c_str());
    layout->Add("QvStrGrid|440|320|300|100|||2|-16777211|-16777211|-16777201|どこにもない%n集計|");
    layout->Add("QvStrGrid|10|460|420|100|||1|-16777211|-16777211|-16777201||");  // expandable table

    ASSERT_TRUE(window->HtmlOutputRun(out + "/page.html", "売上の一覧", HtmlPage::mmWhole, true));
    std::string page;
    ASSERT_TRUE(ReadWholeFile(out + "/page.html", page));
    // The picture stands beside the page.
    EXPECT_TRUE(FileExists(out + "/page_img1x2.gif")) << page;
    {
        std::ofstream checker((out + "/check.html").c_str(), std::ios::binary);
        // Elements by top: summary 1, chart 2, frame 3, other folder 4, no folder 5, expandable 6.
        checker << Replace(Replace(kChecker, "EXPANDABLE", "'qvo1x6'"), "HEADROWS", "1");
    }
    const std::string dom = Shell("cd '" + out.str() + "' && chromium --headless --no-sandbox --disable-gpu "
                                "--allow-file-access-from-files --virtual-time-budget=10000 --dump-dom "
                                "'file://" + out.str() + "/check.html' 2>/dev/null");
    const std::vector<std::string> report = Report(dom);
    ASSERT_FALSE(report.empty()) << dom;
    std::string all;
    for (const std::string& l : report) all += l + "\n";
    SCOPED_TRACE(all);

    EXPECT_TRUE(Has(report, "alerts=0"));
    // The summary table: a heading row, a row per customer with many sales (the hostile ones as typed) and
    // the grand total.
    const std::vector<std::string> many =
        recordtest::Rows(out, "売上", "売上.得意先コード", "売上.得意先コード <> ''");
    std::map<std::string, int> counts;
    for (const std::string& code : many) ++counts[code];
    int customers = 0;
    for (const auto& c : counts) customers += c.second >= 15;
    EXPECT_EQ(Rows(report, "qvo1x1"), 2 + customers);
    EXPECT_TRUE(Has(report, "cell qvo1x1 総計 tags=0"));
    // The hostile codes show as typed (a grouping key may read a lone lead byte as some character).
    for (const std::string& code : kHostile)
        EXPECT_EQ(Count(report, "cell qvo1x1 ", Shown(code) + " tags=0"), 1) << code;
    // The other folder's table has rows, fewer than the summary; the path naming no folder none.
    EXPECT_GT(Rows(report, "qvo1x4"), 1);
    EXPECT_LT(Rows(report, "qvo1x4"), Rows(report, "qvo1x1"));
    EXPECT_EQ(Rows(report, "qvo1x5"), 1);
    // The chart shows.
    EXPECT_TRUE(Has(report, "img complete=true size=360x240"));
    EXPECT_EQ(Count(report, "img "), 1);  // the chart's alone: no text became an element
    // The text frame as typed.
    EXPECT_TRUE(Has(report, "frame <b>x</b> と '); alert(1); // <img src=x onerror=alert(4)> tags=0"));
    // The expandable table: the grand total alone, opened to every customer, shut again.
    const std::string expand = "expand 2 " + std::to_string(2 + customers) + " 2";
    EXPECT_TRUE(Has(report, expand)) << expand;
}
