// Writing records through a folder: the record-id condition, one edited row, one column over many rows and
// a new record, on a real table under its table folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TableTreeUtil.h"
#include "folders/base/StringsList.h"

using tabletree::TableTree;

namespace {
// The name of the record with a = value, or "" when there is none.
std::string NameOf(TableTree& t, int value) {
    const auto rows = t.List("T.a = " + AnsiString(std::to_string(value)));
    return rows.empty() ? "" : rows[0].Strings(t.Col("T.name")).str();
}
}  // namespace

TEST(FolderWriting, RecordIdCondition) {
    const std::pair<const char*, const char*> cases[] = {
        {"12", "T.__REC__ID__ = 12"},  {"1_7", "T.__REC__ID__ = '1_7'"}, {"", ""}, {"12abc", ""},
        {"1 OR 1 = 1", ""},            {"x", ""},
    };
    for (const auto& [id, cond] : cases) EXPECT_EQ(CRuleFolder::RecIdCond("T", id).str(), cond) << id;
}

TEST(FolderWriting, UpdateDataWritesTheEditedRowByItsRecordId) {
    TableTree t(5);
    auto rows = t.List("T.a = 3");
    ASSERT_EQ(rows.size(), 1u);
    TStringList row = rows[0];
    const int id = t.Col("T.__REC__ID__"), name = t.Col("T.name");
    ASSERT_GE(id, 0);
    row.Put(name, "変更");
    EXPECT_TRUE(t.node.UpdateData(t.Caps(), &row));
    EXPECT_EQ(NameOf(t, 3), "変更");

    // A cell that names no record writes nothing and says so (an empty condition would reach every record).
    for (const char* bad : {"", "abc", "3 OR 1 = 1"}) {
        TStringList other = row;
        other.Put(id, bad);
        other.Put(name, "誤り");
        EXPECT_FALSE(t.node.UpdateData(t.Caps(), &other)) << bad;
    }
    EXPECT_EQ(t.List("T.name = '誤り'").size(), 0u);

    // Captions without the folder's record-id column: nothing is written.
    CCapInfoList noId(false);
    for (int i = 0; i < t.Caps()->Count(); ++i)
        if (i != id) noId.Add(t.Caps()->Get(i));
    TStringList cells;
    for (int i = 0; i < row.Count(); ++i)
        if (i != id) cells.Add(row.Strings(i));
    EXPECT_FALSE(t.node.UpdateData(&noId, &cells));
}

TEST(FolderWriting, UpdateDataOverRowsAndInsertData) {
    TableTree t(5);
    const int id = t.Col("T.__REC__ID__");
    CStringsList rows;
    for (const TStringList& r : t.List("T.a <= 1")) rows.Add(new TStringList(r));
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_TRUE(t.table.UpdateData(t.Caps(), &rows, "T.name", "一括"));
    EXPECT_EQ(t.List("T.name = '一括'").size(), 2u);

    // One record gone: the others are still updated, the answer is false.
    const int a = t.Col("T.a");
    rows.Get(rows.Get(0)->Strings(a) == "1" ? 0 : 1)->Put(id, "999999");
    EXPECT_FALSE(t.table.UpdateData(t.Caps(), &rows, "T.name", "二度"));
    EXPECT_EQ(NameOf(t, 0), "二度");
    EXPECT_EQ(NameOf(t, 1), "一括");
    // A column of a table without a relation to convert through: nothing is written.
    EXPECT_FALSE(t.table.UpdateData(t.Caps(), &rows, "U.name", "他表"));
    EXPECT_EQ(NameOf(t, 0), "二度");

    // A new record from values in caption order (the record id is the table's to give).
    TStringList values;
    for (int i = 0; i < t.Caps()->Count(); ++i) {
        const AnsiString& col = t.Caps()->Get(i)->DbName;
        values.Add(col == "T.a" ? "42" : col == "T.name" ? "新規" : "");
    }
    EXPECT_TRUE(t.node.InsertData(t.Caps(), &values));
    EXPECT_EQ(NameOf(t, 42), "新規");
    EXPECT_EQ(t.List("").size(), 6u);
    // The write bracket: refused while held, free again once left.
    EXPECT_TRUE(t.node.BeginWrite());
    EXPECT_FALSE(t.node.BeginWrite());
    EXPECT_TRUE(t.node.EndWrite());
    EXPECT_TRUE(t.node.BeginWrite());
    EXPECT_TRUE(t.node.EndWrite());
}
