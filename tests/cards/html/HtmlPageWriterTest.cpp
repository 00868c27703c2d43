// The page writer on files in a scratch folder: a new page line by line, the three creation modes over
// regions and hand-written lines, markers that do not count, the separate file, pictures beside the page
// or embedded, and outputs that cannot be written (the earlier page unchanged, no file left over).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cards/html/HtmlPageWriter.h"
#include "rtl/Files.h"

using namespace HtmlPage;

namespace {
std::string ReadAll(const std::string& name) {
    std::string bytes;
    ReadWholeFile(name.c_str(), bytes);
    return bytes;
}

TLines Lines(const std::string& name) { return SplitPageLines(ReadAll(name)); }

struct Scratch {
    std::string dir;
    Scratch() {
        dir = ::testing::TempDir() + "htmlpage" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string File(const std::string& name) const { return dir + "/" + name; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

THtmlElement Memo(const char* text, int left, int top) {
    THtmlElement e;
    e.Kind = ekMemo;
    e.Text = text;
    e.Left = left;
    e.Top = top;
    e.Width = 128;
    e.Height = 20;
    return e;
}

bool WritePage(const std::string& file, int mode, const std::vector<THtmlElement>& elements, const char* title = "") {
    TPageSettings settings;
    settings.FileName = file.c_str();
    settings.MakeMode = mode;
    settings.Title = title;
    THtmlPageWriter writer(settings);
    return writer.Write(elements);
}

std::vector<int> RegionNumbers(const std::string& file) {
    std::vector<int> numbers;
    for (const TRegion& r : ScanPage(Lines(file)).Regions) numbers.push_back(r.Number);
    return numbers;
}
}  // namespace

TEST(HtmlPageWriter, NewPageIsHeadStyleScriptRegionAndFoot) {
    Scratch s;
    ASSERT_TRUE(WritePage(s.File("page"), mmWhole, {Memo("<b>&</b>", 0, 0)}, "売上 <一覧> & 表"));
    const std::string bytes = ReadAll(s.File("page.html"));  // ".html" added
    ASSERT_FALSE(bytes.empty());
    // Every line ends in CR LF; no bare LF.
    for (size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1)) ASSERT_EQ(bytes[i - 1], '\r');
    const TLines lines = SplitPageLines(bytes);
    TLines head = HeadLines();
    head[3] = " <title>売上 &lt;一覧&gt; &amp; 表</title>";
    const TLines style = StyleLines(TGridLooks(), clCream);
    ASSERT_EQ(style.size(), 30u);
    EXPECT_EQ(style[5], "  border-color: rgb(255,251,240);");
    const TLines& script = ScriptLines();
    size_t at = 0;
    for (const TLines* part : std::vector<const TLines*>{&head, &style, &script})
        for (const AnsiString& line : *part) ASSERT_EQ(lines.at(at++), line) << at;
    EXPECT_EQ(lines.at(at), RegionStart(1));
    const TLines foot = FootLines();
    ASSERT_GE(lines.size(), foot.size() + 2);
    EXPECT_EQ(lines[lines.size() - 6], RegionEnd(1));
    EXPECT_EQ(lines[lines.size() - 5], "");
    for (size_t i = 0; i < foot.size(); ++i) EXPECT_EQ(lines[lines.size() - foot.size() + i], foot[i]);
    // The frame's text is escaped (HTMLタグ処理 on).
    EXPECT_NE(bytes.find("\r\n&lt;b&gt;&amp;&lt;/b&gt;\r\n</div>"), std::string::npos);
}

TEST(HtmlPageWriter, ModesAddReplaceAndRebuildRegionsKeepingHandWrittenLines) {
    Scratch s;
    const std::string page = s.File("p.html");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WritePage(page, mmAdd, {Memo("x", 0, 0)}));
    EXPECT_EQ(RegionNumbers(page), (std::vector<int>{1, 2, 3}));
    // Hand-written lines outside the markers, and inside before the first region.
    TLines lines = Lines(page);
    lines.insert(lines.begin() + 6, "<p>手書き 'a' &amp;</p>");
    const TPageScan before = ScanPage(lines);
    lines.insert(lines.begin() + before.Regions.front().Start, "<p>前書き</p>");
    lines.push_back("<!-- after -->");
    std::string edited;
    for (const AnsiString& l : lines) edited += l.str() + "\r\n";
    ASSERT_TRUE(WriteWholeFile(page.c_str(), edited));
    ASSERT_TRUE(WritePage(page, mmContent, {Memo("y", 0, 0)}));
    EXPECT_EQ(RegionNumbers(page), (std::vector<int>{1}));
    const std::string updated = ReadAll(page);
    const TPageScan scan = ScanPage(SplitPageLines(updated));
    // Everything before the first region and from the end marker on is kept byte for byte.
    const size_t regionAt = edited.find(RegionStart(1).str());
    EXPECT_EQ(updated.substr(0, regionAt), edited.substr(0, regionAt));
    const size_t endAt = edited.find(kEndMarker);
    EXPECT_EQ(updated.substr(updated.find(kEndMarker)), edited.substr(endAt));
    EXPECT_EQ(scan.Regions.size(), 1u);
    // Mode 2 on a page with regions 1 and 3 adds region 4.
    TLines three = Lines(page);
    for (AnsiString& l : three) {
        if (l == RegionStart(1)) l = RegionStart(3);
        if (l == RegionEnd(1)) l = RegionEnd(3);
    }
    TLines withOne = three;
    const TPageScan s3 = ScanPage(three);
    withOne.insert(withOne.begin() + s3.Regions.front().Start, {RegionStart(1), RegionEnd(1), ""});
    edited.clear();
    for (const AnsiString& l : withOne) edited += l.str() + "\r\n";
    ASSERT_TRUE(WriteWholeFile(page.c_str(), edited));
    ASSERT_TRUE(WritePage(page, mmAdd, {}));
    EXPECT_EQ(RegionNumbers(page), (std::vector<int>{1, 3, 4}));
    // Mode 0 rebuilds the marked part: style, script, region 1; the lines outside stay.
    ASSERT_TRUE(WritePage(page, mmWhole, {}));
    EXPECT_EQ(RegionNumbers(page), (std::vector<int>{1}));
    const std::string whole = ReadAll(page);
    EXPECT_NE(whole.find("<p>手書き 'a' &amp;</p>"), std::string::npos);
    EXPECT_EQ(whole.find("<p>前書き</p>"), std::string::npos);
    EXPECT_NE(whole.find("<!-- after -->"), std::string::npos);
    // An empty layout writes the region's lines with nothing between them.
    const TLines last = Lines(page);
    const TPageScan sw = ScanPage(last);
    EXPECT_EQ(sw.Regions.front().End, sw.Regions.front().Start + 1);
}

TEST(HtmlPageWriter, PagesWithoutAValidMarkedPartAreReplaced) {
    Scratch s;
    const std::string page = s.File("m.html");
    // The start marker on the first line does not count; a page lacking the end marker neither.
    for (const std::string& text : {std::string(kStartMarker) + "\r\nx\r\n" + kEndMarker + "\r\n",
                                    std::string("<html>\r\n") + kStartMarker + "\r\n<p>old</p>\r\n"}) {
        ASSERT_TRUE(WriteWholeFile(page.c_str(), text));
        ASSERT_TRUE(WritePage(page, mmAdd, {}));
        const TLines lines = Lines(page);
        EXPECT_EQ(lines[0], "<html>");
        EXPECT_EQ(RegionNumbers(page), (std::vector<int>{1}));
        EXPECT_EQ(ReadAll(page).find("<p>old</p>"), std::string::npos);
    }
    // A region without its end line is not counted.
    ASSERT_TRUE(WritePage(page, mmWhole, {}));
    TLines lines = Lines(page);
    const TPageScan scan = ScanPage(lines);
    lines.insert(lines.begin() + scan.Regions.front().End + 2, RegionStart(7));
    EXPECT_EQ(ScanPage(lines).Regions.size(), 1u);
    EXPECT_EQ(ScanPage(lines).LargestRegion(), 1);
}

TEST(HtmlPageWriter, SeparateFileReadsThePageAndWritesElsewhere) {
    Scratch s;
    const std::string page = s.File("base.html");
    ASSERT_TRUE(WritePage(page, mmAdd, {}));
    const std::string before = ReadAll(page);
    TPageSettings settings;
    settings.FileName = page.c_str();
    settings.SeparateFile = s.File("copy").c_str();
    settings.UseSeparate = true;
    settings.MakeMode = mmAdd;
    THtmlPageWriter writer(settings);
    ASSERT_TRUE(writer.Write({}));
    EXPECT_EQ(ReadAll(page), before);
    EXPECT_EQ(writer.OutFile, s.File("copy.html").c_str());
    EXPECT_EQ(RegionNumbers(s.File("copy.html")), (std::vector<int>{1, 2}));
}

TEST(HtmlPageWriter, PicturesBesideThePageOrEmbedded) {
    Scratch s;
    THtmlElement chart;
    chart.Kind = ekChart;
    chart.Left = 10;
    chart.Top = 30;
    chart.Width = 200;
    chart.Height = 100;
    int asked = 0;
    chart.Picture = [&](int w, int h, std::string& gif) {
        EXPECT_EQ(w, 200);
        EXPECT_EQ(h, 100);
        ++asked;
        gif = "GIF89a" + std::string(100, '\x01');
        return true;
    };
    const std::string page = s.File("売上 #1.html");
    ASSERT_TRUE(WritePage(page, mmWhole, {Memo("a", 0, 0), chart}));
    EXPECT_EQ(s.Entries(), (std::vector<std::string>{u8"売上 #1.html", u8"売上 #1_img1x2.gif"}));
    const std::string bytes = ReadAll(page);
    EXPECT_NE(bytes.find("<img src='売上%20%231_img1x2.gif' alt='Talvenor Graph' width=200 height=100 "
                         "id='売上 #1_img1x2' style='position:absolute; left:10px; top:30px; width:200px; "
                         "height:100px;'>\r\n"),
              std::string::npos);
    // Embedded: no picture file remains, the src is a data URL broken every 72 characters.
    ASSERT_TRUE(DeleteFile(s.File("売上 #1_img1x2.gif").c_str()));
    TPageSettings settings;
    settings.FileName = page.c_str();
    settings.Embed = true;
    ASSERT_TRUE(THtmlPageWriter(settings).Write({chart}));
    EXPECT_EQ(s.Entries(), (std::vector<std::string>{u8"売上 #1.html"}));
    const std::string embedded = ReadAll(page);
    const size_t src = embedded.find("<img src='data:image/gif;base64,R0lGODlh");
    ASSERT_NE(src, std::string::npos);
    const size_t firstBreak = embedded.find("\r\n", src);
    EXPECT_EQ(firstBreak - (src + 10 + 22), 72u);
    // A chart that cannot be drawn stops the run: the page stays as it was.
    chart.Picture = [](int, int, std::string&) { return false; };
    TPageSettings again;
    again.FileName = page.c_str();
    THtmlPageWriter failing(again);
    EXPECT_FALSE(failing.Write({chart}));
    EXPECT_NE(failing.Error.str().find("グラフの画像を作れませんでした"), std::string::npos);
    EXPECT_EQ(ReadAll(page), embedded);
}

TEST(HtmlPageWriter, OutputsThatCannotBeWrittenChangeNothing) {
    Scratch s;
    TPageSettings settings;
    THtmlPageWriter empty(settings);
    EXPECT_FALSE(empty.Write({Memo("a", 0, 0)}));
    EXPECT_EQ(empty.Error, "HTML出力の出力ファイル名がありません。");
    // A folder in place of the page, and a folder that cannot be written to.
    settings.FileName = s.File("dir.html").c_str();
    std::filesystem::create_directories(s.File("dir.html"));
    EXPECT_FALSE(THtmlPageWriter(settings).Write({}));
    const std::string page = s.File("ro/page.html");
    ASSERT_TRUE(WritePage(page, mmWhole, {Memo("first", 0, 0)}));  // the folder is made
    const std::string before = ReadAll(page);
    ::chmod(s.File("ro").c_str(), 0555);
    if (::geteuid() != 0) {  // root writes anyway
        settings.FileName = page.c_str();
        THtmlPageWriter writer(settings);
        EXPECT_FALSE(writer.Write({Memo("second", 0, 0)}));
        EXPECT_NE(writer.Error.str().find("を書けません"), std::string::npos);
        EXPECT_EQ(ReadAll(page), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(s.File("ro")), {}), 1);
    }
    ::chmod(s.File("ro").c_str(), 0755);
}
