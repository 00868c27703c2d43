// The summary pop-up's 集計追加 entries chosen with the mouse on the bundled sample: on a data cell of an
// aggregate column of a simple summary every entry is enabled and adds, behind that column, the column it
// names; its heading and figures are read back from the summary's CSV output and compared with figures
// computed from the listed records and from the source column's own output.
#include <gtest/gtest.h>

#include <QMenu>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SampleWindowFixture.h"
#include "app/output/CsvOutput.h"
#include "io/CsvFile.h"
#include "rtl/StringList.h"
#include "summary/SummaryMod.h"
#include "views/StringGridEx.h"

namespace {

using OutputTable = std::vector<std::vector<std::string>>;

// A number as the output writes it: thousands separators and a trailing % left out; NaN when empty.
double OutputNumber(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    if (!text.empty() && text.back() == '%') text.pop_back();
    if (text.empty()) return NAN;
    return std::strtod(text.c_str(), nullptr);
}

struct SumAddMenu : SampleWindow {
    // 売上 summed by clerk: 担当者 and 金額の合計, shown in the summary view.
    void SetUp() override {
        SampleWindow::SetUp();
        Node("売上")->Expand(false);
        QApplication::processEvents();
        List("売上");
        SummariseListed({"売上.担当者", "売上.金額"});
        Tab(1);
    }
    // The summary as its CSV output writes it, heading line first.
    OutputTable Output() {
        const AnsiString name = AnsiString(dir.path().toStdString().c_str()) + "/summary";
        CsvOutput::TOptions o;
        o.FileName = name;
        o.AllRows = true;
        EXPECT_TRUE(w->CsvOutputRun(o));
        OutputTable out;
        CCsvFile csv;
        if (!csv.Open(name + ".csv", "rb")) return out;
        TStringList fields;
        for (; csv.ReadLine(fields); fields.Clear()) {
            std::vector<std::string> line;
            for (int i = 0; i < fields.Count(); ++i) line.push_back(fields.Strings(i).str());
            out.push_back(line);
        }
        return out;
    }
    static int Field(const OutputTable& t, const char* heading) {
        for (size_t i = 0; !t.empty() && i < t[0].size(); ++i)
            if (t[0][i] == heading) return int(i);
        return -1;
    }
    // The point in the middle of the first data cell of the column headed heading.
    QPoint DataCell(const char* heading) {
        const int c = Column(heading);
        Grid()->SetLeftCol(std::max(Grid()->FixedCols(), std::min(c, Grid()->ColCount() - 1)));
        Grid()->SetTopRow(Grid()->FixedRows());
        QApplication::processEvents();
        return Centre(c, Grid()->FixedRows());
    }
    // The amounts of the listed records by clerk.
    std::map<std::string, std::vector<double>> AmountsByClerk() {
        std::map<std::string, std::vector<double>> by;
        const std::vector<std::string> clerks = Cells("売上.担当者"), amounts = Cells("売上.金額");
        for (size_t r = 0; r < clerks.size(); ++r) by[clerks[r]].push_back(OutputNumber(amounts[r]));
        return by;
    }
};

// The aggregate of the amounts that an entry of 件数 to 標準偏差 names (population variance).
double AmountAggregate(int code, const std::vector<double>& v) {
    double sum = 0, least = v[0], most = v[0];
    for (double x : v) sum += x, least = std::min(least, x), most = std::max(most, x);
    const double mean = sum / double(v.size());
    double squares = 0;
    for (double x : v) squares += (x - mean) * (x - mean);
    switch (code) {
        case 0: return double(v.size());
        case 1: return least;
        case 2: return most;
        case 3: return most - least;
        case 4: return sum;
        case 5: return mean;
        case 6: return squares / double(v.size());
        default: return std::sqrt(squares / double(v.size()));
    }
}

TEST_F(SumAddMenu, EveryEntryOnADataCellAddsTheColumnItNames) {
    const struct {
        const char* entry;
        const char* heading;
        int code;
    } entries[] = {{"件数", "件数", 0},          {"最小", "金額の最小", 1},     {"最大", "金額の最大", 2},
                   {"範囲", "金額の範囲", 3},    {"合計", "金額の合計#1", 4},     {"平均", "金額の平均", 5},
                   {"分散", "金額の分散", 6},    {"標準偏差", "金額の標準偏差", 7}, {"順位", "順位", 8},
                   {"累計", "累計", 9},          {"累計比", "累計比", 11},      {"構成比", "構成比", 10},
                   {"増減比率", "増減比率", 12}, {"増減回数", "増減回数", 13}};
    // Every entry is enabled on a data cell of 金額の合計.
    std::vector<std::string> disabled;
    ASSERT_FALSE(ChoosePopupPath(Grid()->viewport(), DataCell("金額の合計"), {"集計追加", "?"}, [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && !a->isEnabled()) disabled.push_back(ToAnsi(PlainCaption(a)).str());
    }));
    EXPECT_TRUE(disabled.empty()) << disabled.front();
    const auto byClerk = AmountsByClerk();
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        const int columns = w->SumMod->GetCaps()->Count();
        // A second sum of the amounts is told from the first by "#1" (the summary keeps headings apart).
        ASSERT_TRUE(ChoosePopupPath(Grid()->viewport(), DataCell("金額の合計"), {"集計追加", e.entry}));
        ASSERT_EQ(w->SumMod->GetCaps()->Count(), columns + 1);
        // Right behind the column under the mouse.
        const int source = Column("金額の合計");
        EXPECT_EQ(Grid()->Cells(source + 1, 0), e.heading);
        const OutputTable out = Output();
        ASSERT_GT(out.size(), 2u);
        const int clerkField = Field(out, "担当者"), sumField = Field(out, "金額の合計");
        ASSERT_GE(clerkField, 0);
        ASSERT_EQ(sumField + 1 < int(out[0].size()) ? out[0][size_t(sumField + 1)] : "", e.heading);
        const size_t added = size_t(sumField + 1);
        // The rows of the clerks (a total line, when written, names no clerk).
        std::vector<size_t> rows;
        for (size_t r = 1; r < out.size(); ++r)
            if (byClerk.count(out[r][size_t(clerkField)])) rows.push_back(r);
        ASSERT_EQ(rows.size(), byClerk.size());
        double total = 0;
        for (size_t r : rows) total += OutputNumber(out[r][size_t(sumField)]);
        double running = 0;
        for (size_t r : rows) {
            const double sum = OutputNumber(out[r][size_t(sumField)]), got = OutputNumber(out[r][added]);
            running += sum;
            SCOPED_TRACE(out[r][size_t(clerkField)]);
            if (e.code == 3) {
                // A range reads "least ～ most".
                const std::string& text = out[r][added];
                const size_t mark = text.find(" ～ ");
                ASSERT_NE(mark, std::string::npos) << text;
                const std::vector<double>& v = byClerk.at(out[r][size_t(clerkField)]);
                EXPECT_EQ(OutputNumber(text.substr(0, mark)), AmountAggregate(1, v));
                EXPECT_EQ(OutputNumber(text.substr(mark + std::string(" ～ ").size())), AmountAggregate(2, v));
            } else if (e.code <= 7) {
                const double want = AmountAggregate(e.code, byClerk.at(out[r][size_t(clerkField)]));
                EXPECT_NEAR(got, want, std::max(1.0, std::fabs(want) * 1e-6));
            } else if (e.code == 8) {
                int rank = 1;
                for (size_t o : rows) rank += OutputNumber(out[o][size_t(sumField)]) > sum ? 1 : 0;
                EXPECT_EQ(got, rank);
            } else if (e.code == 9) {
                EXPECT_NEAR(got, running, 0.5);
            } else if (e.code == 10) {
                EXPECT_NEAR(got, 100 * sum / total, 0.051);
            } else if (e.code == 11) {
                EXPECT_NEAR(got, 100 * running / total, 0.051);
            } else {
                // The changes compare the periods within a group of the viewpoint left of them; with one
                // viewpoint there is no such group and the answer is empty.
                EXPECT_EQ(out[r][added], "");
            }
        }
    }
}

TEST_F(SumAddMenu, TheHeadingOfAnAggregateColumnOffersThemToo) {
    const int c = Column("金額の合計");
    Grid()->SetLeftCol(std::max(Grid()->FixedCols(), c));
    QApplication::processEvents();
    const int columns = w->SumMod->GetCaps()->Count();
    ASSERT_TRUE(ChoosePopupPath(Grid()->viewport(), Centre(Column("金額の合計"), 0), {"集計追加", "平均"}));
    EXPECT_EQ(w->SumMod->GetCaps()->Count(), columns + 1);
    EXPECT_EQ(Grid()->Cells(Column("金額の合計") + 1, 0), "金額の平均");
}

}  // namespace
