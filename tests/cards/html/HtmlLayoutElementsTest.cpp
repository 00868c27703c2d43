// Page elements from layout lines: the summaries of folder paths (a cross table shown through a flat copy
// that leaves the caller's summary as it was, a path naming no folder giving a table without rows), and
// charts and balloons drawn through the picture hooks - a balloon standing at its own bounds, a picture
// that cannot be had for embedding leaving an empty src.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/html/HtmlDataPart.h"
#include "cards/html/HtmlLayoutElements.h"
#include "cards/html/HtmlLayoutText.h"
#include "cards/html/HtmlSummaries.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "script/QvStrMacro.h"
#include "tests/summary/SummaryTestUtil.h"

using namespace HtmlPage;

namespace {
// Sales by shop and year, the year as the cross table's columns.
struct CrossSales : sumtest::Fixture {
    CrossSales() {
        Source("shop");
        Source("year");
        Source("amount", 1);
        View("shop")->Name = "店";
        View("year")->Name = "年";
        Agg("amount", sumtest::kSum, "金額");
        Reset();
        for (const char* shop : {"a", "b<i>", "c"})
            for (const char* year : {"2023", "2024"}) Add({shop, year, shop[0] == 'a' ? "1" : "10"});
        sum.CrossNum = 1;
        sum.Sort();
        sum.PostSort();
        sum.SetFlagCross(1);
    }
};

std::vector<THtmlLayoutItem> Items(const std::vector<const char*>& lines) {
    std::vector<THtmlLayoutItem> items;
    for (const char* line : lines) {
        THtmlLayoutItem item;
        EXPECT_TRUE(ReadHtmlLayoutLine(line, item)) << line;
        items.push_back(item);
    }
    return items;
}

std::string Write(const std::vector<THtmlElement>& elements, bool embed, bool expectOk = true) {
    THtmlDataPart part({1, "/tmp/p", embed, clCream});
    std::string out;
    EXPECT_EQ(part.Write(elements, out), expectOk) << part.Error.str();
    return out;
}

struct HooksScope {
    HooksScope() { saved = PictureHooks(); }
    ~HooksScope() { PictureHooks() = saved; }
    TPictureHooks saved;
};
}  // namespace

TEST(HtmlSummaries, ACrossTableIsShownFlatAndTheCallersSummaryStaysAsItWas) {
    CrossSales f;
    CStringsList* crossRows = f.sum.GetGridData();
    const int rowsBefore = crossRows->Count();
    const int capsBefore = f.sum.GetGridCaps()->Count();
    {
        THtmlSummaries summaries(&f.sum, nullptr);
        CSummaryMod* own = summaries.Own();
        ASSERT_NE(own, &f.sum);
        EXPECT_EQ(own->GetFlagCross(), 0);
        EXPECT_EQ(summaries.Get(""), own);
        // The flat copy has the cross table's columns: the shop, then one value column per year.
        EXPECT_EQ(own->GetGridCaps()->Count(), capsBefore);
        std::vector<THtmlElement> elements = LayoutElements(
            Items({"QvStrGrid|0|0|300|100|||2|-16777211|-16777211|-16777201||",
                   "QvStrGrid|0|200|300|100|||1|-16777211|-16777211|-16777201||"}),
            summaries, nullptr);
        ASSERT_EQ(elements.size(), 2u);
        EXPECT_EQ(elements[0].Summary, own);
        const std::string page = Write(elements, false);
        EXPECT_NE(page.find("'b&lt;i&gt;'"), std::string::npos) << page;
        EXPECT_EQ(page.find("b<i>"), std::string::npos);
        EXPECT_NE(page.find("qvo1x2.qvInit();"), std::string::npos);
    }
    // The caller's summary: still a cross table with the same rows and columns.
    EXPECT_EQ(f.sum.GetFlagCross(), 1);
    EXPECT_FALSE(f.sum.GetFlagTotal());
    EXPECT_EQ(f.sum.GetGridData(), crossRows);
    EXPECT_EQ(f.sum.GetGridData()->Count(), rowsBefore);
    EXPECT_EQ(f.sum.GetGridCaps()->Count(), capsBefore);
}

TEST(HtmlSummaries, APathNamingNoFolderGivesAnEmptyTableWithTheWindowsColumns) {
    sumtest::Fixture f;
    sumtest::RegionTotals(f);
    f.Reset();
    f.Add({"東", "x", "1"});
    f.sum.Sort();
    f.sum.PostSort();
    THtmlSummaries summaries(&f.sum, nullptr);
    EXPECT_EQ(summaries.Own(), &f.sum);
    CSummaryMod* none = summaries.Get("\n売上\nどこにもない");
    ASSERT_NE(none, nullptr);
    ASSERT_NE(none, &f.sum);
    // One summary per path, paths compared without regard to case.
    EXPECT_EQ(summaries.Get("\n売上\nどこにもない"), none);
    EXPECT_EQ(summaries.Get("A\nb"), summaries.Get("a\nB"));
    EXPECT_NE(summaries.Get("a\nb"), none);
    ASSERT_NE(none->GetDispCaps(), nullptr);
    EXPECT_EQ(none->GetDispCaps()->Count(), f.sum.GetDispCaps()->Count());
    CStringsList* rows = none->GetGridData();
    EXPECT_TRUE(!rows || rows->Count() == 0);
    // Its table has the heading and no data rows.
    std::vector<THtmlElement> elements =
        LayoutElements(Items({"QvStrGrid|0|0|300|100|||2|0|0|0|\n売上\nどこにもない|"}), summaries, nullptr);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].Summary, none);
    const std::string page = Write(elements, false);
    EXPECT_NE(page.find(">店</td>"), std::string::npos) << page;
    EXPECT_EQ(page.find("qvdat[0]"), std::string::npos) << page;
    // The caller's summary keeps its columns and row.
    EXPECT_EQ(f.sum.GetDst()->Count(), 1);
}

TEST(HtmlLayoutElements, ChartsAndBalloonsAreDrawnThroughTheHooks) {
    HooksScope scope;
    sumtest::Fixture f;
    sumtest::RegionTotals(f);
    f.Reset();
    THtmlSummaries summaries(&f.sum, nullptr);
    std::vector<TChartSource> charts;
    std::vector<TBalloonSource> balloons;
    PictureHooks().Chart = [&](const TChartSource& source, int width, int height, std::string& gif) {
        charts.push_back(source);
        gif = "GIF89a" + std::to_string(width) + "x" + std::to_string(height);
        return true;
    };
    PictureHooks().Balloon = [&](const TBalloonSource& source, int& left, int& top, int& width, int& height,
                                 std::string& gif) {
        balloons.push_back(source);
        // Body and tip below it.
        left = source.Left;
        top = source.Top;
        width = source.Width;
        height = source.TipY + 4 - source.Top;
        gif = "GIF89a balloon";
        return true;
    };
    TQvStrMacro macro;
    macro.OnColmValue = [](AnsiString& result, const AnsiString& name) {
        if (name == "名") result = "<x>";
    };
    // A chart over the window's summary, one over a folder path, and a balloon (show-mode bit 0x400)
    // with a macro and its tip at 30,220 below its body.
    const std::vector<THtmlLayoutItem> items = Items({"QvChart|10|20|200|100||STYLE|0|-16777211|-16777211|-16777211||",
                                                      "QvChart|10|300|50|40||S2|0|0|0|0|a\nb|",
                                                      "Memo|20|150|80|30||吹き出し$(名)|1024|255|30|220|"});
    std::vector<THtmlElement> elements = LayoutElements(items, summaries, &macro);
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].Kind, ekChart);
    EXPECT_EQ(elements[2].Kind, ekBalloon);
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0].Text, "吹き出し<x>");
    EXPECT_TRUE(balloons[0].HasTip);
    EXPECT_EQ(balloons[0].TipY, 220);
    EXPECT_EQ(balloons[0].Color, static_cast<TColor>(255));
    const std::string page = Write(elements, false);
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(charts[0].Style, "STYLE");
    EXPECT_EQ(charts[0].Summary, &f.sum);
    EXPECT_EQ(charts[1].Summary, summaries.Get("a\nb"));
    EXPECT_NE(page.find("<img src='p_img1x1.gif' alt='Talvenor Graph' width=200 height=100 id='p_img1x1' "
                        "style='position:absolute; left:10px; top:20px; width:200px; height:100px;'>"),
              std::string::npos)
        << page;
    // The balloon's picture stands at its own bounds: body and tip.
    EXPECT_NE(page.find("<img src='p_img1x2.gif' alt='Talvenor Graph' width=80 height=74 id='p_img1x2' "
                        "style='position:absolute; left:20px; top:150px; width:80px; height:74px;'>"),
              std::string::npos)
        << page;

    // Pictures that cannot be drawn: embedded, an empty src and the page goes on; as files, the run stops.
    PictureHooks().Chart = [](const TChartSource&, int, int, std::string&) { return false; };
    const std::string embedded = Write({elements[0]}, true);
    EXPECT_NE(embedded.find("<img src='' alt='Talvenor Graph' width=200 height=100 id='p_img1x1' "), std::string::npos)
        << embedded;
    Write({elements[0]}, false, false);
    // Without hooks (no window layer) likewise.
    PictureHooks() = TPictureHooks();
    EXPECT_NE(Write({elements[0]}, true).find("<img src='' "), std::string::npos);
}
