// The record-id list: rows of one and of several tables, empty ids, no id column, the switch that takes
// every row, and rows of values beside rows of texts.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "recfile/values/OxrValue.h"
#include "views/ListViewRecids.h"

namespace {
// Captions from stored names; the list owns them.
struct Captions {
    CCapInfoList list;
    explicit Captions(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            auto* cap = new CCapInfo;
            cap->DbName = n;
            list.Add(cap);
        }
    }
};

int Add(CListViewRecids& ids, std::initializer_list<const char*> cells) {
    TStringList row;
    for (const char* c : cells) row.Add(c);
    return ids.AddRec(&row);
}
}  // namespace

TEST(ListViewRecids, TakesEachKeyOnce) {
    Captions one({"売上.__REC__ID__", "売上.金額"});
    CListViewRecids ids;
    ids.SetCaps(&one.list);
    EXPECT_EQ(ids.RecIdColumns, std::vector<int>{0});
    EXPECT_EQ(Add(ids, {"5", "100"}), 0);
    EXPECT_EQ(Add(ids, {"5", "200"}), -1);
    EXPECT_EQ(Add(ids, {"6", "100"}), 0);
    EXPECT_EQ(ids.AddRec(static_cast<TStringList*>(nullptr)), -1);

    // Two tables: the ids joined form the key.
    Captions two({"売上.金額", "売上.__REC__ID__", "得意先.__REC__ID__"});
    ids.Clear();
    ids.SetCaps(&two.list);
    EXPECT_EQ(ids.RecIdColumns, (std::vector<int>{1, 2}));
    EXPECT_EQ(Add(ids, {"x", "12", "7"}), 0);
    EXPECT_EQ(Add(ids, {"y", "12", "8"}), 0);
    EXPECT_EQ(Add(ids, {"z", "12", "7"}), -1);
    // "1:27" and "12:7" differ.
    EXPECT_EQ(Add(ids, {"z", "1", "27"}), 0);
    // An empty id beside another (a related record an outer relation did not find) is part of the key: the
    // same record found twice is taken once.
    EXPECT_EQ(Add(ids, {"z", "10200", ""}), 0);
    EXPECT_EQ(Add(ids, {"z", "10200", ""}), -1);
    EXPECT_EQ(Add(ids, {"z", "", "7"}), 0);
    EXPECT_EQ(Add(ids, {"z", "", "7"}), -1);
    // No id at all: taken every time, nothing remembered.
    EXPECT_EQ(Add(ids, {"z", "", ""}), 0);
    EXPECT_EQ(Add(ids, {"z", "", ""}), 0);
    EXPECT_EQ(ids.KeyCount(), 5);
    // Clear forgets the keys and the columns.
    ids.Clear();
    EXPECT_TRUE(ids.RecIdColumns.empty());
    EXPECT_EQ(ids.KeyCount(), 0);
}

TEST(ListViewRecids, NoIdColumnTakesTheFirstRowOnlyUnlessChecksAreOff) {
    Captions none({"売上.金額"});
    CListViewRecids ids;
    ids.SetCaps(&none.list);
    EXPECT_EQ(Add(ids, {"1"}), 0);
    EXPECT_EQ(Add(ids, {"2"}), -1);
    LvRecidsNoCheck = true;
    EXPECT_EQ(Add(ids, {"2"}), 0);
    EXPECT_EQ(Add(ids, {"2"}), 0);
    LvRecidsNoCheck = false;
}

// Keys are equal exactly when their texts are: the engine's id texts kept as numbers never meet a text of
// another form, nor one with a file number, nor an id with a leading zero.
TEST(ListViewRecids, NumberKeysMatchTheirTextsOnly) {
    Captions one({"売上.__REC__ID__"});
    CListViewRecids ids;
    ids.SetCaps(&one.list);
    const char* distinct[] = {"12", "012", "0", "00", "2_12", "3_12", "12_2", "4294967295", "4294967296", "x12", "12 ",
                              "_12", "2_", "1:2"};
    for (const char* id : distinct) EXPECT_EQ(Add(ids, {id}), 0) << id;
    for (const char* id : distinct) EXPECT_EQ(Add(ids, {id}), -1) << id;
    EXPECT_EQ(ids.KeyCount(), static_cast<int>(std::size(distinct)));

    // Numbers scattered wide enough to leave the dense bit range and make the hash set grow several times,
    // each taken once.
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(Add(ids, {std::to_string(i * 7919).c_str()}), i == 0 ? -1 : 0) << i;
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(Add(ids, {std::to_string(i * 7919).c_str()}), -1) << i;

    // Two tables with a mix of number and text ids.
    Captions two({"売上.__REC__ID__", "得意先.__REC__ID__"});
    ids.Clear();
    ids.SetCaps(&two.list);
    EXPECT_EQ(Add(ids, {"1_5", "7"}), 0);
    EXPECT_EQ(Add(ids, {"1_5", "07"}), 0);
    EXPECT_EQ(Add(ids, {"5", "7"}), 0);
    EXPECT_EQ(Add(ids, {"1_5", "7"}), -1);
    EXPECT_EQ(Add(ids, {"1_5", "07"}), -1);
    EXPECT_EQ(ids.KeyCount(), 3);
}

// Dense ids are kept as bits, scattered ones in the hash set: an id taken while it lay beyond its file's
// bit range is still known once the range has grown over it, and so are the ids of many files.
TEST(ListViewRecids, IdsKeptAsBitsAndHashedMeetOnce) {
    Captions one({"売上.__REC__ID__"});
    CListViewRecids ids;
    ids.SetCaps(&one.list);
    const char* far[] = {"10000000", "4294967295", "3_10000000"};
    for (const char* id : far) ASSERT_EQ(Add(ids, {id}), 0) << id;
    // Enough dense ids that the bit range grows past 10,000,000.
    for (int i = 1; i <= 200000; ++i) ASSERT_EQ(Add(ids, {std::to_string(i).c_str()}), 0) << i;
    for (const char* id : far) EXPECT_EQ(Add(ids, {id}), -1) << id;
    for (int i = 1; i <= 200000; i += 997) EXPECT_EQ(Add(ids, {std::to_string(i).c_str()}), -1) << i;
    EXPECT_EQ(Add(ids, {"10000001"}), 0);
    // The same ids under twenty file numbers: more files than keep bits.
    for (int file = 0; file < 20; ++file)
        for (int i = 1; i <= 100; ++i) {
            const std::string id = std::to_string(file) + "_" + std::to_string(i);
            ASSERT_EQ(Add(ids, {id.c_str()}), 0) << id;
            ASSERT_EQ(Add(ids, {id.c_str()}), -1) << id;
        }
    EXPECT_EQ(ids.KeyCount(), 3 + 200000 + 1 + 20 * 100);
}

// A row of values meets the row of their texts: an id as the engine holds it (a number), a further
// file's id (a text), a text of another form, and the error marker, which writes no text and so is taken
// every time; for one table and for two.
TEST(ListViewRecids, RowsOfValuesMeetTheRowsOfTheirTexts) {
    auto text = [](const char* t) {
        COxrValue v;
        v.FromDisp(OxrTypeString, t);
        return v;
    };
    const COxrValue ids[] = {COxrValue(uint32_t{5}), COxrValue(uint32_t{0}), COxrValue(uint32_t{4000000000u}),
                             text("2_12"), text("012"), text(""), COxrValue(uint32_t{0xFFFFFFFFu})};
    const COxrValue amount(uint32_t{100});
    Captions one({"売上.__REC__ID__", "売上.金額"});
    CListViewRecids recids;
    recids.SetCaps(&one.list);
    for (const COxrValue& id : ids) {
        const std::string shown = id.ToDisp().str();
        SCOPED_TRACE(shown);
        const std::vector<const COxrValue*> row{&id, &amount};
        const int again = shown.empty() ? 0 : -1;
        EXPECT_EQ(recids.AddRec(row), 0);
        EXPECT_EQ(Add(recids, {shown.c_str(), "100"}), again);
        EXPECT_EQ(recids.AddRec(row), again);
    }
    // A row shorter than its id column is taken without a key.
    EXPECT_EQ(recids.AddRec(std::vector<const COxrValue*>{}), 0);
    EXPECT_EQ(recids.AddRec(std::vector<const COxrValue*>{nullptr, &amount}), 0);

    Captions two({"売上.__REC__ID__", "得意先.__REC__ID__"});
    recids.Clear();
    recids.SetCaps(&two.list);
    const std::vector<const COxrValue*> pair{&ids[0], &ids[3]};
    EXPECT_EQ(recids.AddRec(pair), 0);
    EXPECT_EQ(Add(recids, {"5", "2_12"}), -1);
    EXPECT_EQ(Add(recids, {"2_12", "5"}), 0);
    EXPECT_EQ(recids.AddRec(std::vector<const COxrValue*>{&ids[3], &ids[0]}), -1);
}
