// The column model of the table editor: the name rule, the value rule normalisation, loading from a table
// file and descriptors, removing, merging the column grid's lists and the column definition lists.
#include <gtest/gtest.h>

#include "BoxRecorder.h"
#include "editors/columns/TableColumns.h"
#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"

namespace {

TStringList TableColumnsList(std::initializer_list<const char*> items) {
    TStringList l;
    for (const char* s : items) l.Add(s);
    return l;
}

// A table file's columns: the record id, then 品番 (keyword) and 単価 (int, pairs with 品番).
CTableColumns Stored() {
    CTableColumns cols;
    // The lists run in parallel and index 0 is the record id. Model indexes and pair texts count
    // it, list positions do not, so 単価 is index 2 but position 1.
    cols.LoadStored(TableColumnsList({"__REC__ID__", "品番", "単価"}), TableColumnsList({"int", "keyword", "int"}),
                    TableColumnsList({"0,,", "1,,", "37,,"}), TableColumnsList({"", "", "1!"}));
    return cols;
}

std::vector<AnsiString> Listed(const CTableColumns& cols) {
    std::vector<AnsiString> out;
    for (int i = 0; i < cols.ListCount(); ++i) out.push_back(cols.ColList[i]);
    return out;
}

}  // namespace

TEST(TableColumns, NameRuleCorrectsAsksAndRefuses) {
    CTableColumns cols = Stored();
    // A dot becomes an underscore and everything from a blank on is cut off, both only after a
    // Yes. Numbers are refused before that correction, so 3.14 is never offered as 3_14. The words
    // are refused in any case, as "Not" shows. ソ and 表 both end in the byte of a backslash in
    // Shift-JIS, so the name has to be walked by whole characters.
    struct Case {
        const char* typed;
        int answer;
        bool taken;
        const char* name;  // the name after the rule
        const char* said;  // the question or the error
    } cases[] = {
        {"sales.2025", IDYES, true, "sales_2025", "カラム名は sales_2025 になります。よろしいですか？"},
        {"qty total", IDYES, true, "qty", "カラム名は qty になります。よろしいですか？"},
        {"qty total", IDNO, false, "qty total", "カラム名は qty になります。よろしいですか？"},
        {"42", IDYES, false, "42", "カラム名に 42 は使えません。"},
        {"3.14", IDYES, false, "3.14", "カラム名に 3.14 は使えません。"},
        {"like", IDYES, false, "like", "カラム名に like は使えません。"},
        {"Not", IDYES, false, "Not", "カラム名に Not は使えません。"},
        {"", IDYES, false, "", "カラム名がありません。"},
        {"品番", IDYES, false, "品番", "カラム 品番 は、存在します。"},
        {"売上高", IDYES, true, "売上高", nullptr},
        {"ソ.表", IDYES, true, "ソ_表", "カラム名は ソ_表 になります。よろしいですか？"},
    };
    for (const Case& c : cases) {
        BoxRecorder boxes;
        boxes.Answer = c.answer;
        // The name goes in and out through this variable. It changes only when the corrected name
        // is accepted: after a No, "qty total" is still there as typed.
        AnsiString name = c.typed;
        EXPECT_EQ(cols.CheckColName(name, true), c.taken) << c.typed;
        EXPECT_EQ(name, c.name) << c.typed;
        std::vector<AnsiString> said = boxes.Boxes;
        // Questions and errors are joined so that one check covers both: a case may raise a single
        // message of either sort, or none.
        said.insert(said.end(), boxes.Errors.begin(), boxes.Errors.end());
        if (c.said) {
            ASSERT_EQ(said.size(), 1u) << c.typed;
            EXPECT_EQ(said[0], c.said) << c.typed;
        } else {
            EXPECT_TRUE(said.empty()) << c.typed;
        }
    }
    BoxRecorder boxes;
    AnsiString name = "品番";
    EXPECT_TRUE(cols.CheckColName(name, false)) << "without the existence test";
}

TEST(TableColumns, CheckColInfoFitsTheInputKindToTheType) {
    // A kind the type cannot hold becomes 0, such as 4 on an int. The ID kind 2 is forced to fill
    // empty contents only: 82 is 64 + 16 + 2 and becomes 34, which is 32 + 2, while the texts a
    // and b stay. An unknown type leaves the rule alone.
    struct Case {
        const char* type;
        const char* in;
        const char* out;
    } cases[] = {
        {"int", "4,,", "0,,"},          {"keyword", "8,本社,", "8,本社,"}, {"real", "280,,", "280,,"},
        {"real", "2,,", "0,,"},         {"real", "6,,", "0,,"},          {"int", "10,,", "10,,"},
        {"real", "11,,", "11,,"},       {"int", "2,,", "34,,"},          {"keyword", "2,,", "0,,"},
        {"string", "82,a,b", "34,a,b"}, {"other", "6,,", "6,,"},
    };
    for (const Case& c : cases) {
        AnsiString info = c.in;
        // The result is true even where the rule was changed, so a caller that wants to report a
        // correction has to compare the text.
        EXPECT_TRUE(CTableColumns::CheckColInfo(c.type, info));
        EXPECT_EQ(info, c.out) << c.type << " " << c.in;
    }
}

TEST(TableColumns, LoadsTheTableFileAndDescriptorsWithoutTheRecordId) {
    CTableColumns cols = Stored();
    CCapInfoList caps;
    auto add = [&](const char* dbName, int srcType, unsigned flags, const char* text) {
        auto* cap = new CCapInfo;
        cap->DbName = dbName;
        cap->SrcType = srcType;
        cap->ColDefFlags = flags;
        cap->ColDefText1 = text;
        caps.Add(cap);
    };
    add("受注.備考", 0, 8, "なし");   // another table
    add("売上.単価", 2, 0, "");       // in the table file already
    add("売上.__REC__ID__", 1, 0, "");
    add("売上.数量", 1, 0x20, "");
    add("売上.区分", 3, 9, "A");
    // Of the five descriptors only 数量 and 区分 are taken. The others belong to another table, repeat
    // a stored column or name the record id.
    cols.AddCaps("売上", &caps);
    // Only columns from the table file count as stored, without the record id. Those added from
    // descriptors do not raise the number.
    EXPECT_EQ(cols.StoredColCount, 2);
    EXPECT_EQ(Listed(cols), (std::vector<AnsiString>{"品番", "単価", "数量", "区分"}));

    TStringList names, types, infos, pairs;
    EXPECT_EQ(cols.GetItems4(&names, &types, &infos, &pairs), 4);
    EXPECT_EQ(names.Tag(0), 3);  // keyword
    EXPECT_EQ(names.Tag(1), 1);  // int
    EXPECT_EQ(types[3], "keyword");
    // The rule text is built from the descriptor: flags 0x20 are written as decimal 32 with two
    // empty texts, and flags 9 with the text A give "9,A,".
    EXPECT_EQ(infos[2], "32,,");
    EXPECT_EQ(infos[3], "9,A,");
    // The returned lists leave out the record id, so 単価 is at 1 here. Its pair text is not
    // renumbered and still counts the record id.
    EXPECT_EQ(pairs[1], "1!");
    for (int i = 0; i < names.Count(); ++i) EXPECT_NE(names[i], "__REC__ID__");
}

TEST(TableColumns, RemovedColumnsStayRemovedThroughTheGridMerge) {
    CTableColumns cols = Stored();
    cols.AddColumn("数量", "int");
    cols.AddColumn("メモ", "string");
    cols.AddColumn("区分", "string");
    EXPECT_FALSE(cols.RemoveColumn(1)) << "stored columns stay";
    // RemoveColumn takes a list position. The removed column keeps its slot in the model, so 区分 is
    // still index 5 below although it is now listed at position 3.
    EXPECT_TRUE(cols.RemoveColumn(3));  // メモ
    EXPECT_EQ(Listed(cols), (std::vector<AnsiString>{"品番", "単価", "数量", "区分"}));

    // The grid wrote over copies of the model: 品番 renamed and retyped (ignored: stored), 数量 emptied
    // (deleted), 区分 given an ID rule on a keyword (normalised), a new column appended.
    TStringList names(cols.ColNames), types(cols.ColTypes), infos(cols.ColInfos);
    names.Put(1, "別名");
    types.Put(1, "real");
    // An emptied name is how the grid says that a column is to go. The entry has to stay in the
    // list, because MargeCols matches rows to columns by index.
    names.Put(3, "");
    types.Put(5, "keyword");
    infos.Put(5, "2,,");
    names.Add("新規");
    types.Add("real");
    infos.Add("4,,");
    cols.CurColIndex = 3;
    cols.MargeCols(names, types, infos);
    EXPECT_EQ(Listed(cols), (std::vector<AnsiString>{"品番", "単価", "区分", "新規"}));
    EXPECT_EQ(cols.ColTypes[1], "keyword");
    // ListPos turns a list position into a model index. The ID kind does not fit a keyword, so the
    // merge has put the rule through the same correction as CheckColInfo.
    EXPECT_EQ(cols.ColInfos[cols.ListPos(2)], "0,,");
    EXPECT_EQ(cols.ColInfos[cols.ListPos(3)], "0,,");
    EXPECT_EQ(cols.ColPairs[2], "1!") << "pair texts pass through";
    EXPECT_EQ(cols.CurColIndex, 3);

    TStringList outNames, outTypes, outInfos, outPairs;
    EXPECT_EQ(cols.GetItems4(&outNames, &outTypes, &outInfos, &outPairs), 4);
    // The slot of メモ was still in the lists given to the merge. It must not return as a column
    // just because its name was there.
    EXPECT_EQ(outNames.IndexOf("メモ"), -1);
}
