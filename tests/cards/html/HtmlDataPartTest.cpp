// The data part of a region: placement groups around an expandable table, text frames with their macro
// values escaped also when the author's markup is kept, and tables over a summary whose cells hold
// markup, quotes and script text - the page loaded by node into a stand-in of the browser's tables
// (page.js) shows every cell as typed, opens and closes the total view's rows and runs nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cards/html/HtmlDataPart.h"
#include "cards/html/HtmlLayoutText.h"
#include "cards/html/HtmlPageWriter.h"
#include "rtl/Files.h"
#include "script/QvStrMacro.h"
#include "tests/summary/SummaryTestUtil.h"

using namespace HtmlPage;

namespace {
THtmlElement Frame(const char* text, int top) {
    THtmlElement e;
    e.Text = text;
    e.Left = 5;
    e.Top = top;
    e.Width = 100;
    e.Height = 20;
    return e;
}

size_t Find(const std::string& text, const std::string& what) {
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return at;
}

std::string Node(const std::string& page, const std::string& commands) {
    const std::string script = std::string(TALVENOR_HTML_TEST_DIR) + "/page.js";
    FILE* pipe = popen(("node " + script + " '" + page + "' " + commands).c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pipe) {
        EXPECT_EQ(pclose(pipe), 0) << out;
    }
    return out;
}
}  // namespace

TEST(HtmlDataPart, GroupsAroundAnExpandableTable) {
    THtmlElement table;
    table.Kind = ekTable;
    table.Flags = tkExpandable;
    table.Left = 0;
    table.Top = 100;
    table.Width = 300;
    table.Height = 200;
    // Designer order: below, beside, table, above.
    const std::vector<THtmlElement> elements = {Frame("below", 400), Frame("beside", 120), table, Frame("above", 0)};
    THtmlDataPart part({1, "p", false, clCream});
    std::string out;
    ASSERT_TRUE(part.Write(elements, out));
    const size_t page = Find(out, "<div style='clear:both;width:300px;'>\r\n");
    const size_t first = Find(out, " <div style='position:relative;height:100px;'>\r\n");
    // The group is written in designer order: the frame beside the table, then the one above it.
    const size_t beside = Find(out, "top:120px; width:100px; height:20px;");
    const size_t above = Find(out, "top:0px; width:100px; height:20px;");
    const size_t flow = Find(out, " <div style='position:relative;left:0px;'>\r\n<table class='qvo1x3' id='qvo1x3'>");
    const size_t last = Find(out, " <div style='position:relative;height:120px;'>\r\n");
    const size_t below = Find(out, "top:100px; width:100px; height:20px;");
    EXPECT_TRUE(page < first && first < beside && beside < above && above < flow && flow < last && last < below);
    EXPECT_EQ(out.substr(out.size() - 8), "</div>\r\n");
    // Nothing placed, nothing written.
    std::string none;
    ASSERT_TRUE(part.Write({}, none));
    EXPECT_TRUE(none.empty());
}

TEST(HtmlDataPart, FrameTextKeepsMarkupOnlyWhereTheAuthorWroteIt) {
    TQvStrMacro macro;
    macro.OnColmValue = [](AnsiString& result, const AnsiString& name) {
        if (name == "得意先") result = "<script>alert(1)</script> & 'x'";
    };
    THtmlElement memo = Frame("<b>$(得意先)</b> $$(x)", 0);
    memo.Macro = &macro;
    memo.HtmlEscape = false;
    // Values are escaped quotes too, so one put in an attribute by the author cannot end it.
    EXPECT_EQ(THtmlDataPart::MemoText(memo), "<b>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &#39;x&#39;</b> $(x)");
    memo.HtmlEscape = true;
    EXPECT_EQ(THtmlDataPart::MemoText(memo),
              "&lt;b&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; &#39;x&#39;&lt;/b&gt; $(x)");
    // A value the author put into an attribute stays inside it, a lead byte before its quote included.
    macro.OnColmValue = [](AnsiString& result, const AnsiString&) { result = "x' onmouseover='f()\x82\""; };
    memo.Text = "<a title='$(x)' href=\"$(x)\">";
    memo.HtmlEscape = false;
    EXPECT_EQ(THtmlDataPart::MemoText(memo),
              "<a title='x&#39; onmouseover=&#39;f()&quot;' href=\"x&#39; onmouseover=&#39;f()&quot;\">");
    // The block: font name cannot end its declaration; a transparent frame has no background.
    memo.Font.Name = "x;}body{color:red";
    memo.Transparent = true;
    memo.Align = 2;
    memo.Border = true;
    const std::string block = THtmlDataPart::MemoBlock(memo, 1, 2, 3, 4).str();
    EXPECT_EQ(block.substr(0, block.find("\r\n")),
              "<div style='position:absolute; left:1px; top:2px; width:3px; height:4px; color:rgb(0,0,0); "
              "border:1px solid black; text-align:right; font-family:xbodycolor:red; font-size:12px; "
              "font-style:normal; font-weight:normal; '>");
}

TEST(HtmlDataPart, TablesShowEveryCellAsTypedAndTheTotalViewOpensAndCloses) {
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no node";
    sumtest::Fixture f;
    f.Source("地域");
    f.Source("店");
    f.Source("金額", 1);
    f.View("地域");
    f.View("店");
    f.Agg("金額", sumtest::kSum, "売上");
    f.Reset();
    for (const auto& r : std::vector<std::vector<std::string>>{{"東", "'); alert(1); //", "1"},
                                                              {"東", "</script>", "2"},
                                                              {"西", "<b>x</b>", "10"},
                                                              {"南", "表ソ\\", "100"}})
        f.Add(r);
    f.sum.Sort();
    f.sum.PostSort();

    THtmlElement sumTable;
    sumTable.Kind = ekTable;
    sumTable.Flags = tkSummary | tfLineNumbers;
    sumTable.Summary = &f.sum;
    sumTable.Top = 0;
    sumTable.Width = 400;
    sumTable.Height = 200;
    THtmlElement total = sumTable;
    total.Flags = tkExpandable | tfExpandTotal;
    total.Top = 300;
    const std::string dir = ::testing::TempDir() + "htmltables" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string page = dir + "/t.html";
    TPageSettings settings;
    settings.FileName = page.c_str();
    THtmlPageWriter writer(settings);
    ASSERT_TRUE(writer.Write({sumTable, total})) << writer.Error.str();
    EXPECT_FALSE(f.sum.GetFlagTotal());
    EXPECT_FALSE(f.sum.GetExchRowCol());
    const std::string out = Node(page, "click qvo1x2 0 click qvo1x2 0");
    std::filesystem::remove_all(dir);
    // The summary table: a heading row, then every row numbered (a repeated region blanked, the total row
    // last), each cell's markup showing the text typed.
    EXPECT_NE(out.find(u8"load qvo1x1 2 | 東 | &#39;); alert(1); // | 1"), std::string::npos) << out;
    EXPECT_NE(out.find(u8" | &lt;/script&gt; | 2"), std::string::npos) << out;
    EXPECT_NE(out.find(u8"西 | &lt;b&gt;x&lt;/b&gt; | 10"), std::string::npos) << out;
    EXPECT_NE(out.find(u8"load qvo1x1 3 |  | &lt;/script&gt; | 2"), std::string::npos) << out;
    EXPECT_NE(out.find(u8"南 | 表ソ\\ | 100"), std::string::npos) << out;
    EXPECT_NE(out.find(u8"load qvo1x1 5 | 総計 |  | 113"), std::string::npos) << out;
    EXPECT_NE(out.find("hacked undefined"), std::string::npos) << out;
    // The total view: expanded at load (flag 0x100), closed by a click, opened by the next.
    auto rows = [&](const std::string& label) {
        int n = 0;
        for (size_t at = out.find(label + " qvo1x2 "); at != std::string::npos; at = out.find(label + " qvo1x2 ", at + 1))
            if (out.compare(at + label.size() + 8, 4, "head") != 0) ++n;
        return n;
    };
    EXPECT_EQ(rows("load"), 4) << out;  // the grand total and three regions
    EXPECT_EQ(rows("click1"), 1) << out;
    EXPECT_EQ(rows("click2"), 4) << out;
    EXPECT_NE(out.find("load qvo1x2 -"), std::string::npos) << out;
    EXPECT_NE(out.find("click1 qvo1x2 +"), std::string::npos) << out;
}
