// The mark table beside a summary's source table: made and found under the root, ids numbered within a
// minute, marks listed per column, overwritten whole or not at all, a file without folder used again,
// quotes in values, and the values a mark takes from the rows in view.
#include <gtest/gtest.h>

#include "AnalysisTree.h"
#include "folders/base/StringsList.h"
#include "rtl/FaultFileSystem.h"
#include "summary/analyses/SumMarkTable.h"

using analysistest::Tree;

namespace {
std::vector<std::string> Texts(const std::vector<AnsiString>& values) {
    std::vector<std::string> out;
    for (const AnsiString& v : values) out.push_back(v.str());
    return out;
}
std::vector<std::string> g_boxes;
int Box(const AnsiString& text, const AnsiString& caption, int) {
    g_boxes.push_back(caption.str() + "|" + text.str());
    return IDYES;
}
std::vector<std::string> g_log;
bool Log(const AnsiString& line) {
    g_log.push_back(line.str());
    return true;
}
}  // namespace

TEST(SumMarkTable, MadeBesideTheSourceWithIdsNumberedWithinAMinute) {
    Tree tree;
    g_log.clear();
    SetLogWindowHook(Log);
    CSumMarkTable marks;
    ASSERT_TRUE(marks.Open(tree.folder));
    SetLogWindowHook(nullptr);
    EXPECT_EQ(marks.TableName(), "売上_QvmarK");
    ASSERT_NE(tree.TableFolder("売上_QvmarK"), nullptr);
    EXPECT_EQ(tree.TableFolder("売上_QvmarK")->FileName, tree.dir.File("売上_QvmarK.oxr").c_str());
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_NE(g_log[0].find("集計マーク表の使用開始。"), std::string::npos);

    const AnsiString minute = "2026/12/15 10:00";
    std::vector<std::string> ids;
    for (int i = 0; i < 11; ++i) {
        const AnsiString id = marks.GetDateTimeId(minute);
        ids.push_back(id.str());
        ASSERT_TRUE(marks.WriteMark(id, "", "担当者", {"佐藤"}, false));
    }
    EXPECT_EQ(ids[0], "2026/12/15 10:00");
    EXPECT_EQ(ids[1], "2026/12/15 10:00#0");
    EXPECT_EQ(ids[10], "2026/12/15 10:00#9");
    EXPECT_EQ(marks.GetDateTimeId(minute), "");  // the twelfth of the minute has none

    // A second opening finds the table folder and logs nothing: its columns are all there.
    g_log.clear();
    SetLogWindowHook(Log);
    CSumMarkTable again;
    EXPECT_TRUE(again.Open(tree.folder));
    SetLogWindowHook(nullptr);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(tree.top.Children.Count(), 2);
}

TEST(SumMarkTable, MarksAreListedPerColumnNewestFirstAndOverwrittenUnderTheirId) {
    Tree tree;
    CSumMarkTable marks;
    ASSERT_TRUE(marks.Open(tree.folder));
    ASSERT_TRUE(marks.WriteMark("2026/12/01 09:00", "上位", "担当者", {"佐藤", "鈴木"}, false));
    ASSERT_TRUE(marks.WriteMark("2026/12/02 09:00", "東", "地域", {"関東"}, false));
    ASSERT_TRUE(marks.WriteMark("2026/12/03 09:00", "", "担当者", {"高橋"}, false));
    std::vector<CSumMarkTable::TMark> list = marks.ListMarks("担当者");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Time, "2026/12/03 09:00");
    EXPECT_EQ(list[1].Name, "上位");
    EXPECT_EQ(Texts(list[1].Values), (std::vector<std::string>{"佐藤", "鈴木"}));

    ASSERT_TRUE(marks.WriteMark("2026/12/01 09:00", "改", "担当者", {"田中"}, true));
    list = marks.ListMarks("担当者");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Time, "2026/12/01 09:00");
    EXPECT_EQ(list[1].Name, "改");
    EXPECT_EQ(Texts(list[1].Values), (std::vector<std::string>{"田中"}));

    // Values and column names with quotes and formula marks are matched as written.
    ASSERT_TRUE(marks.WriteMark("2026/12/04 09:00", "", "担'当", {"O'Brien", "$(1+1)"}, false));
    list = marks.ListMarks("担'当");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Texts(list[0].Values), (std::vector<std::string>{"O'Brien", "$(1+1)"}));

    ASSERT_TRUE(marks.DeleteMark("2026/12/01 09:00"));
    EXPECT_EQ(marks.ListMarks("担当者").size(), 1u);
}

TEST(SumMarkTable, AFailedInsertDuringAnOverwriteLeavesTheOldMarkWhole) {
    Tree tree;
    CSumMarkTable marks;
    ASSERT_TRUE(marks.Open(tree.folder));
    ASSERT_TRUE(marks.WriteMark("2026/12/01 09:00", "上位", "担当者", {"佐藤", "鈴木"}, false));
    g_boxes.clear();
    SetMessageBoxHook(Box);
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    bool failedOnce = false;
    // The n-th write of the overwrite fails, for every n until one runs through.
    for (long n = 1; n < 200; ++n) {
        fs.Reset();
        fs.FailNthWrite(n);
        const bool ok = marks.WriteMark("2026/12/01 09:00", "改", "担当者", {"田中", "伊藤", "渡辺"}, true);
        fs.Reset();
        const std::vector<std::string> values = Texts(marks.MarkValues("2026/12/01 09:00"));
        if (ok) {
            EXPECT_EQ(values, (std::vector<std::string>{"田中", "伊藤", "渡辺"})) << n;
            break;
        }
        failedOnce = true;
        EXPECT_EQ(values, (std::vector<std::string>{"佐藤", "鈴木"})) << n;
    }
    FileSystem::SetDefault(nullptr);
    SetMessageBoxHook(nullptr);
    EXPECT_TRUE(failedOnce);
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes[0], "エラー|マーク表に記録できません。");
}

TEST(SumMarkTable, AMarkFileWhoseFolderWasLostIsUsedAgainWithItsMarks) {
    Tree tree;
    {
        CSumMarkTable marks;
        ASSERT_TRUE(marks.Open(tree.folder));
        ASSERT_TRUE(marks.WriteMark("2026/12/01 09:00", "上位", "担当者", {"佐藤"}, false));
    }
    ASSERT_TRUE(tree.top.DeleteChild(tree.TableFolder("売上_QvmarK")));
    CSumMarkTable marks;
    ASSERT_TRUE(marks.Open(tree.folder));
    ASSERT_EQ(marks.ListMarks("担当者").size(), 1u);
}

TEST(SumMarkTable, ValuesToMarkFollowRunsAndTheSelection) {
    CStringsList rows;
    for (const char* v : {"a", "a", "b", "a", "c"}) {
        auto* row = new TStringList;
        row->Add(v);
        row->Add("1");
        rows.Add(row);
    }
    auto selected = [](int i) { return i == 1 || i == 3; };
    struct Case {
        int mode;
        std::vector<std::string> values;
    };
    for (const Case& c : {Case{0, {"a", "a"}}, Case{1, {"a", "b", "a", "c"}}, Case{2, {"b", "c"}}})
        EXPECT_EQ(Texts(CSumMarkTable::ValuesToMark(&rows, 0, c.mode, selected, rows.Count())), c.values) << c.mode;
    // Everything selected leaves nothing unselected to mark.
    EXPECT_TRUE(CSumMarkTable::ValuesToMark(&rows, 0, 2, [](int) { return true; }, 5).empty());
    // A row matched by two values comes twice.
    EXPECT_EQ(CSumMarkTable::MatchRows(&rows, 0, {"b", "a", "b"}), (std::vector<int>{2, 0, 1, 3, 2}));
}
