// The HTML data block of a summary: the plain block against a golden file written by hand, the block of
// the total view, the exchanged block with its header cells, the escaping of cell texts (checked by a
// script engine reading a block back), and the names and writes that fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "SummaryTestUtil.h"
#include "rtl/Stream.h"

using namespace sumtest;

namespace {
std::string TestData(const std::string& name) {
    const char* dir = std::getenv("TALVENOR_TEST_DATA");
    const std::string base = dir ? dir : TALVENOR_TEST_DATA_DIR;
    std::ifstream in(base + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Shops (店) under regions (地域) with their sums (売上).
struct Regions : Fixture {
    Regions(const std::vector<std::vector<std::string>>& records) {
        Source("地域");
        Source("店");
        Source("金額", 1);
        View("地域");
        View("店");
        Agg("金額", kSum, "売上");
        Reset();
        for (const auto& r : records) Add(r);
        sum.Sort();
        sum.PostSort();
    }
};

const std::vector<std::vector<std::string>> kRegions = {{"東", "a", "1"}, {"東", "a", "2"}, {"東", "b", "4"},
                                                        {"西", "c", "10"}, {"南", "d", "100"}, {"南", "e", "200"}};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// A stream that takes a number of bytes and then no more.
struct FullStream : TMemoryStream {
    long room;
    explicit FullStream(long bytes) : room(bytes) {}
    long Write(const void* buffer, long count) override {
        const long n = count < room ? count : room;
        room -= n;
        return TMemoryStream::Write(buffer, n);
    }
};

std::string Hex(const std::string& bytes) {
    std::string hex;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}
}  // namespace

TEST(SummaryHtml, PlainBlockEqualsTheHandWrittenOneAndSwitchesTheTotalViewOff) {
    auto records = kRegions;
    records.push_back({"北", "O'N  <b>", "5"});
    records.push_back({"北", "表\\", "7"});
    Regions f(records);
    f.sum.FlagTotal = true;
    TMemoryStream out;
    EXPECT_EQ(f.sum.WriteSumHtml(&out, "T1"), 7);
    EXPECT_EQ(out.Bytes(), TestData("summary/SumHtmlBlock.txt"));
    EXPECT_FALSE(f.sum.GetFlagTotal());
}

TEST(SummaryHtml, TotalBlockWritesEveryOutlineRowWithLevelAndMark) {
    Regions f(kRegions);
    f.sum.FlagTotal = true;
    f.sum.GetTotalVisible();
    TMemoryStream out;
    EXPECT_EQ(f.sum.WriteHtml(&out, "T2"), 8);
    const std::vector<std::string> lines = SplitLines(out.Bytes());
    ASSERT_EQ(lines.size(), 3u + 8u + 5u + 2u);
    EXPECT_EQ(lines[3], "qvdat[0]=new Array(0,'+','\\x1b!C301!総合計','\\x1b!C301!－ － －','\\x1b!C301!317');");
    EXPECT_EQ(lines[4], "qvdat[1]=new Array(1,'','西','c','10');");
    EXPECT_EQ(lines[5], "qvdat[2]=new Array(1,'+','\\x1b!C301!東','\\x1b!C301!－ － －','\\x1b!C301!7');");
    // Collapsed rows are written too; a repeated region is blanked.
    EXPECT_EQ(lines[6], "qvdat[3]=new Array(2,'','','a','3');");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 11, lines.end()),
              (std::vector<std::string>{"var qvalign = T2.qvalign;", "qvalign[0]=1;", "qvalign[1]=0;", "qvalign[2]=0;",
                                        "qvalign[3]=2;", "})();", "T2.qvInit();"}));

    // A summary without rows writes the grand total alone.
    Regions empty({});
    empty.sum.FlagTotal = true;
    empty.sum.GetTotalVisible();
    TMemoryStream one;
    EXPECT_EQ(empty.sum.WriteTotalHtml(&one, "T3"), 1);
    EXPECT_EQ(SplitLines(one.Bytes())[3], "qvdat[0]=new Array(0,'','\\x1b!C301!総合計','\\x1b!C301!－ － －','');");
}

TEST(SummaryHtml, ExchangedBlockPutsHeaderCellsInFrontAndAlignsRight) {
    Regions f({{"東", "a", "1"}, {"西", "c", "10"}, {"南", "d", "100"}});
    // 店 and 売上 share a three-line top heading.
    CCapInfoList& caps = *f.sum.Caps;
    for (int i = 1; i <= 2; ++i) {
        CCapInfo* cap = caps.Get(i);
        cap->Origin = caps.Get(0);
        cap->RowNames = std::make_unique<TStringList>();
        cap->RowNames->Add("上\r\n中\r\n下");
        cap->RowNames->Add(cap->Name);
    }
    f.sum.ExchRowCol = true;
    TMemoryStream out;
    EXPECT_EQ(f.sum.WriteSumHtml(&out, "T4"), 3);
    const std::vector<std::string> lines = SplitLines(out.Bytes());
    ASSERT_EQ(lines.size(), 3u + 3u + 1u + 4u + 1u);
    EXPECT_EQ(lines[3], "qvdat[0]=new Array('2;1;地域','0;1;地域','西','東','南');");
    // The shared heading keeps its last line break only; the caption continuing it spans nothing.
    EXPECT_EQ(lines[4], "qvdat[1]=new Array('1;2;上 &nbsp;中 <br>下','1;1;店','c','a','d');");
    EXPECT_EQ(lines[5], "qvdat[2]=new Array('1;0;上 &nbsp;中 &nbsp;下','1;1;売上','10','1','100');");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end() - 1),
              (std::vector<std::string>{"qvalign[0]=2;", "qvalign[1]=2;", "qvalign[2]=2;", "qvalign[3]=2;"}));
}

TEST(SummaryHtml, ScriptEngineReadsEveryCellBackAndRunsNothingElse) {
    if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no node";
    Fixture f;
    f.Source("店");
    f.View("店");
    f.Agg("店", kCount, "件数");
    f.Reset();
    const std::vector<std::pair<std::string, std::string>> cells = {
        {"a\\'b", u8"a\\&#39;b"},       {"end\\", u8"end\\"},
        {"<i>", u8"&lt;i&gt;"},          {"'); hacked=1; ('", u8"&#39;); hacked=1; (&#39;"},
        {"表'", u8"表&#39;"},            {"\x1b!C301!太", u8"\x1b!C301!太"},
        {"a  b\n", u8"a &nbsp;b<br>"},
        // Lead bytes that form no character (the grouping reads them as '?'): the byte after them is
        // escaped on its own.
        {"\x82'); hacked=2; ('", u8"?&#39;); hacked=2; (&#39;"},
        {"\x82<img src=x onerror=hacked=3>", u8"?&lt;img src=x onerror=hacked=3&gt;"},
        {"\x85\\", u8"?\\"},  // an unmapped pair whose second byte is a backslash
    };
    for (const auto& c : cells) f.Add({c.first});
    f.sum.Sort();
    f.sum.PostSort();
    TMemoryStream block;
    ASSERT_EQ(f.sum.WriteSumHtml(&block, "T5"), static_cast<int>(cells.size()));
    const std::string dir = ::testing::TempDir();
    ASSERT_TRUE(block.SaveToFile((dir + "block.js").c_str()));
    std::ofstream(dir + "read.js") << R"(
const fs = require('fs'), vm = require('vm');
const text = new TextDecoder('shift_jis').decode(fs.readFileSync(process.argv[2]));
const page = {RaVizaz: function () { this.qvdat = []; this.qvalign = []; }};
vm.createContext(page);
vm.runInContext(text, page);
for (const row of page.T5.qvdat) console.log(Buffer.from(row[0], 'utf8').toString('hex'));
console.log(typeof page.hacked);
)";
    FILE* pipe = popen(("node " + dir + "read.js " + dir + "block.js").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> read;
    std::string last;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        last = std::string(line, std::strcspn(line, "\n"));
        read.insert(last);
    }
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(last, "undefined");
    read.erase(last);
    std::set<std::string> meant;
    for (const auto& c : cells) meant.insert(Hex(c.second));
    EXPECT_EQ(read, meant);
}

TEST(SummaryHtml, BadNameAndShortWritesAnswerMinusOne) {
    Regions f(kRegions);
    TMemoryStream out;
    EXPECT_EQ(f.sum.WriteSumHtml(&out, "T1;alert(1)"), -1);
    EXPECT_EQ(out.Size(), 0);
    FullStream full(100);
    EXPECT_EQ(f.sum.WriteSumHtml(&full, "T1"), -1);
    EXPECT_EQ(full.Size(), 100);
    // A caption whose column lies outside a row writes an empty cell.
    f.sum.Caps->Get(2)->CellIndex = 50;
    TMemoryStream wide;
    ASSERT_EQ(f.sum.WriteSumHtml(&wide, "T1"), 5);
    EXPECT_EQ(SplitLines(wide.Bytes())[3], "qvdat[0]=new Array('西','c','');");
}
