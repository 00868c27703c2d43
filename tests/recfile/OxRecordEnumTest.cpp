// Enumeration of the distinct values of a column among the matching records: every value once over many
// rows, cut marks at a short maximum length (also on double-byte text), keyword words, accepted values
// across enumerations, the abort flag, an unknown column, a column whose index stream a more selective
// condition (or its missing index) leaves unused, and the merge over the files of a multi-file table
// through enumeration readers (and without threads), records changed by another object during an
// enumeration, and numeric values passing over the other records of a value taken.
#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>

#include "CondTestUtil.h"
#include "OxRecordEnumUtil.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrEnumAbort.h"
#include "rtl/ErrorReport.h"

namespace {

using oxrtest::Texts;

// Rows of the 1,000-distinct-values test; fewer when the sanitizers slow every insert.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kManyRows = 20000;
#else
constexpr int kManyRows = 100000;
#endif

using oxrtest::Append;
using oxrtest::Items;
using Marks = std::map<std::string, int>;
Marks AsMarks(const Items& items) { return Marks(items.begin(), items.end()); }
using oxrtest::EnumNB;

// GetEnumNB_a until -1, accepting results as the query layer does; the record ids of the rows. takeAt 2
// passes over the first row of each text, as the query layer does when the row fails a later term.
Items EnumAll(COxRecord& t, std::vector<std::string>* ids = nullptr, int takeAt = 1) {
    Items items;
    COxrValueList values;
    std::map<std::string, int> delivered;
    oxrtest::DrainEnum(
        [&](TStringList& out) {
            // Each step starts from empty values, as in the query layer.
            values.ClearObj();
            return t.GetEnumNB_a(values, out);
        },
        [&](int r, TStringList& out) {
            if (r != 1) return;
            oxrtest::Append(items, out);
            if (ids) ids->push_back(values.Get(0) ? values.Get(0)->ToDisp().str() : std::string());
            if (out.Count() > 0 && ++delivered[out[0].str()] >= takeAt) t.AcceptEnum_a(out);
        });
    return items;
}

class OxRecordEnum : public oxrtest::EnumTableTest {
protected:
    // Conditions of an enumeration of column with maximum length: the column and, when given, one more.
    void Prepare(COxRecord& t, const char* column, int maxLen, const char* condColumn = nullptr, int code = 0,
                 const char* text = "") {
        t.ClearCond();
        t.AddEnumCol(column);
        if (condColumn) t.AddCond(condColumn, code, text);
        t.AddCondEnd();
        EXPECT_TRUE(t.SetEnumCol(column, maxLen));
    }
};

TEST_F(OxRecordEnum, AThousandDistinctValuesOverManyRowsComeOnceEach) {
    Texts strings;
    for (int k = 0; k < kManyRows; ++k) strings.push_back("値" + std::to_string((k * 7919) % 1000));
    auto t = Open(MakeFile("many.oxr", strings));
    Prepare(*t, "s", 0);
    Items items = EnumNB(*t);
    std::set<std::string> seen;
    for (const auto& item : items) {
        EXPECT_TRUE(seen.insert(item.first).second) << "twice: " << item.first;
        EXPECT_EQ(item.second, 0);
    }
    EXPECT_EQ(seen.size(), 1000u);
    // The blocking form over a condition on another column.
    t->ClearCond();
    t->AddCond("i", oxr::OpLes, "500");
    t->AddCondEnd();
    TStringList out;
    ASSERT_TRUE(t->GetEnum("s", out));
    EXPECT_EQ(out.Count(), 500);
    // The records' texts are all taken: a second enumeration with the same table delivers none.
    Prepare(*t, "s", 0);
    EXPECT_TRUE(EnumNB(*t).empty());
}

TEST_F(OxRecordEnum, CutMarksAtAShortMaximumLength) {
    const Texts strings = {"abcd", "abcdef", "アイ", "アイウエ", "アイウオ", "xyz"};
    std::string file = MakeFile("cut.oxr", strings);
    // GetEnumNB: a text longer than the maximum is cut (object 1); one of exactly the maximum is not.
    auto t = Open(file);
    Prepare(*t, "s", 4);
    Items nb = EnumNB(*t);
    EXPECT_EQ(AsMarks(nb), (Marks{{"abcd", 0}, {"アイ", 0}, {"xyz", 0}}));
    EXPECT_EQ(nb.size(), 3u);
    // GetEnumNB_th counts a text of exactly the maximum length as cut.
    t = Open(file);
    Prepare(*t, "s", 4);
    Items th = EnumAll(*t);
    EXPECT_EQ(AsMarks(th), (Marks{{"abcd", 1}, {"アイ", 1}, {"xyz", 0}}));
    EXPECT_EQ(th.size(), 3u);
    // A cut never splits a double-byte character: byte 3 is the lead byte of イ.
    t = Open(file);
    Prepare(*t, "s", 3);
    Items three = EnumNB(*t);
    EXPECT_EQ(AsMarks(three), (Marks{{"abc", 1}, {"アイ", 1}, {"xyz", 0}}));
}

TEST_F(OxRecordEnum, KeywordWordsConditionsAndUnknownColumns) {
    auto t = Open(MakeFile("kw.oxr", {"a", "b", "c"}, {"赤,青", "青", "緑,赤"}));
    Prepare(*t, "k", 0);
    Items words = EnumNB(*t);
    EXPECT_EQ(AsMarks(words), (Marks{{"赤", 0}, {"青", 0}, {"緑", 0}}));
    EXPECT_EQ(words.size(), 3u);
    // Under a condition on another column.
    auto u = Open(MakeFile("kw2.oxr", {"a", "b", "c"}, {"赤,青", "青", "緑,赤"}));
    Prepare(*u, "k", 0, "s", oxr::OpEql, "c");
    words = EnumNB(*u);
    EXPECT_EQ(AsMarks(words), (Marks{{"緑", 0}, {"赤", 0}}));
    // No such column: no enumeration column, and the enumerations end at once.
    EXPECT_FALSE(u->SetEnumCol("none", 0));
    TStringList out;
    COxrValueList values;
    EXPECT_EQ(u->GetEnumNB(out), -1);
    EXPECT_EQ(u->GetEnumNB_a(values, out), -1);
    EXPECT_FALSE(u->GetEnum("i", out));  // not a string column
    // A numeric enumeration column through GetEnumNB_th: display texts.
    auto n = Open(MakeFile("num.oxr", {"a", "b", "c", "d"}));
    Prepare(*n, "u", 0);
    Items numbers = EnumAll(*n);
    EXPECT_EQ(numbers, (Items{{"1", 0}}));
}

// A column enumerated alone is listed from its dictionary; under a condition every row meets, from the
// rows. Both give the same texts, order and cut marks after deletes and changes that leave texts without a
// record (empty, double-byte and longer-than-kept texts among them), through the table's enumeration and
// through the query layer's (the same records too, also when it passes over a text's first row).
TEST_F(OxRecordEnum, TheDictionaryListingAgreesWithTheRowsAfterDeletesAndChanges) {
    const std::string longA(230, 'a'), longB = std::string(230, 'a') + "b";
    const Texts strings = {"b", "", "アイウ", longA, "c", "gone", "d", longB, "b", "e"};
    std::string file = MakeFile("dict.oxr", strings);
    {
        auto t = Open(file);
        t->UpdBgn();
        EXPECT_TRUE(t->DelRecByIdSp(6, nullptr));                // "gone": its only record
        EXPECT_TRUE(t->DelRecByIdSp(1, nullptr));                // "b": one of two records
        EXPECT_TRUE(t->ChgRecById("3", 3, "c2"));                // "アイウ" changes to a new text
        EXPECT_TRUE(t->ChgRecById("5", 3, "e"));                 // "c" changes to a text already present
        EXPECT_TRUE(t->ChgRecById("8", 3, longB + "x"));         // a long text changes beyond what is kept
        EXPECT_TRUE(t->UpdEnd());
    }
    const Items expected = {{"", 0}, {"b", 0}, {"c2", 0}, {"d", 0}, {"e", 0}};
    // takeAt 0: the table's enumeration; else the query layer's, taking each text at that delivery.
    for (int takeAt : {0, 1, 2})
    for (int maxLen : {0, 3, 201, 210}) {
        SCOPED_TRACE(testing::Message() << "takeAt " << takeAt << ", maxLen " << maxLen);
        std::vector<std::string> dictIds, rowIds;
        auto dict = Open(file);
        Prepare(*dict, "s", maxLen);
        Items fromDict = takeAt ? EnumAll(*dict, &dictIds, takeAt) : EnumNB(*dict);
        auto rows = Open(file);
        Prepare(*rows, "s", maxLen, "s", oxr::OpGrtEql, "");
        Items fromRows = takeAt ? EnumAll(*rows, &rowIds, takeAt) : EnumNB(*rows);
        EXPECT_EQ(fromDict, fromRows);
        EXPECT_EQ(dictIds, rowIds);
        if (takeAt == 1) {
            // Texts alone: the same items; a text the dictionary keeps whole (all but the long ones) comes
            // without reading a row.
            auto texts = Open(file);
            Prepare(*texts, "s", maxLen);
            texts->SetEnumRows(false);
            std::vector<std::string> textIds;
            EXPECT_EQ(EnumAll(*texts, &textIds), fromRows);
            for (size_t i = 0; i < textIds.size() && i < fromRows.size(); ++i) {
                if (fromRows[i].first.rfind("aaa", 0) != 0) {
                    EXPECT_EQ(textIds[i], "") << fromRows[i].first;
                }
            }
        }
        if (takeAt == 2 && maxLen == 0) {
            EXPECT_EQ(std::count(dictIds.begin(), dictIds.end(), "10"), 1);
        }
        if (maxLen == 0 && takeAt == 0) {
            Items shortOnes;
            for (const auto& item : fromDict)
                if (item.first.size() < 200) shortOnes.push_back(item);
            EXPECT_EQ(shortOnes, expected);
            EXPECT_EQ(fromDict.size(), expected.size() + 1);  // the two long texts, one once cut at 200 bytes
        }
    }
}

// Another table object deletes and changes records after the first delivery: the texts still to come come
// with the records that hold them now (the first record of each text, sought once for all, is not trusted
// after a change).
TEST_F(OxRecordEnum, RecordsChangedDuringTheEnumerationComeAsTheyAreNow) {
    std::string file = MakeFile("changed.oxr", {"a", "b", "c", "b", "c"});
    auto t = Open(file);
    Prepare(*t, "s", 0);
    TStringList out;
    COxrValueList values;
    oxrtest::TakeFirstText(*t, values, out, "a");
    if (HasFatalFailure()) return;
    {
        auto other = Open(file);
        other->UpdBgn();
        EXPECT_TRUE(other->DelRecByIdSp(3, nullptr));  // the first "c"
        EXPECT_TRUE(other->ChgRecById("2", 3, "z"));   // the first "b"
        EXPECT_TRUE(other->UpdEnd());
    }
    out.Clear();
    std::vector<std::string> ids;
    Items rest;
    for (int r; (r = t->GetEnumNB_a(values, out)) >= 0;) {
        if (r == 1) {
            Append(rest, out);
            ids.push_back(values.Get(0)->ToDisp().str());
            t->AcceptEnum_a(out);
        }
        out.Clear();
    }
    EXPECT_EQ(rest, (Items{{"b", 0}, {"c", 0}, {"z", 0}}));
    EXPECT_EQ(ids, (std::vector<std::string>{"4", "5", "2"}));
}

// The condition on t drives the search: the enumerated column's own stream is left unused, and for the
// unindexed column n there is none. Every value still comes, blocking and non-blocking.
TEST_F(OxRecordEnum, EveryValueComesWhenAnotherConditionDrivesTheSearch) {
    const std::string file = dir_.File("driven.oxr");
    {
        auto t = condtest::MakeTable(file, {{"t", OxrTypeString},
                                            {"e", OxrTypeString},
                                            {"n", OxrTypeString, oxr::kFlagNoIndex}});
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < 1000; ++i) {
            // 20 rows hold t = 'x', each value in two of them one after the other.
            const bool x = i % 50 == 0;
            std::string e = "e" + std::to_string(x ? i / 100 : i % 10);
            rows.push_back({x ? "x" : "y", e, e});
        }
        condtest::InsertRows(*t, rows);
    }
    Marks all;
    for (int k = 0; k < 10; ++k) all["e" + std::to_string(k)] = 0;
    for (const char* column : {"e", "n"}) {
        SCOPED_TRACE(column);
        // Each form on a table object of its own: delivered values are not delivered again by the same one.
        auto t = Open(file);
        Prepare(*t, column, 0, "t", oxr::OpEql, "x");
        EXPECT_EQ(AsMarks(EnumNB(*t)), all);
        t = Open(file);
        Prepare(*t, column, 0, "t", oxr::OpEql, "x");
        EXPECT_EQ(AsMarks(EnumAll(*t)), all);
        t = Open(file);
        Prepare(*t, column, 0, "t", oxr::OpEql, "x");
        TStringList out;
        ASSERT_TRUE(t->GetEnum(column, out));
        Marks blocking;
        for (int i = 0; i < out.Count(); ++i) blocking[out[i].str()] = 0;
        EXPECT_EQ(blocking, all);
    }
}

// Int and unsigned values pass over the other records of a value once it is taken; each value still comes
// once, in the order of the index walk, under a condition on the column too, and a value whose first row the caller
// passes over comes again with its next record. Reals that share their nine-digit key all come.
TEST_F(OxRecordEnum, NumericValuesComeOnceEachAndAgainWithTheirNextRecord) {
    const std::string file = dir_.File("numbers.oxr");
    {
        auto t = condtest::MakeTable(file, {{"n", OxrTypeInt}, {"w", OxrTypeUnsigned}, {"r", OxrTypeReal}});
        std::vector<std::vector<std::string>> rows;
        for (int k = 0; k < 700; ++k)
            rows.push_back({std::to_string((k * 3) % 7), std::to_string(k % 5), k % 2 ? "1.00000000001" : "1.00000000002"});
        condtest::InsertRows(*t, rows);
    }
    auto texts = [](const Items& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item.first);
        return out;
    };
    using V = std::vector<std::string>;
    struct Case {
        const char* column;
        int code;
        const char* text;
        V expected;
    };
    const std::vector<Case> cases = {
        {"n", 0, "", {"0", "1", "2", "3", "4", "5", "6"}},
        {"n", oxr::OpGrtEql, "3", {"3", "4", "5", "6"}},
        // The range below the value is walked downwards, as every range open below.
        {"n", oxr::OpNotEql, "4", {"3", "2", "1", "0", "5", "6"}},
        {"w", 0, "", {"0", "1", "2", "3", "4"}},
    };
    for (const Case& c : cases)
    for (int takeAt : {1, 2}) {
        SCOPED_TRACE(testing::Message() << c.column << " " << c.code << " " << c.text << ", takeAt " << takeAt);
        auto t = Open(file);
        if (c.code)
            Prepare(*t, c.column, 0, c.column, c.code, c.text);
        else
            Prepare(*t, c.column, 0);
        std::vector<std::string> ids;
        const V got = texts(EnumAll(*t, &ids, takeAt));
        V expected;
        for (const auto& v : c.expected)
            for (int k = 0; k < takeAt; ++k) expected.push_back(v);
        EXPECT_EQ(got, expected);
        // A value delivered again comes with another record.
        for (size_t i = 1; takeAt == 2 && i < ids.size(); i += 2) EXPECT_NE(ids[i - 1], ids[i]);
    }
    auto t = Open(file);
    Prepare(*t, "r", 0);
    std::set<std::string> reals;
    for (const auto& v : texts(EnumAll(*t))) EXPECT_TRUE(reals.insert(v).second) << v;
    EXPECT_EQ(reals.size(), 2u);
}

TEST_F(OxRecordEnum, TheAbortFlagStopsTheBlockingEnumeration) {
    Texts strings;
    for (int k = 0; k < 50; ++k) strings.push_back("t" + std::to_string(k));
    auto t = Open(MakeFile("abort.oxr", strings));
    t->AddEnumCol("s");
    t->AddCondEnd();
    OxrEnumAbort = 1;
    TStringList out;
    EXPECT_FALSE(t->GetEnum("s", out));
    EXPECT_EQ(out.Count(), 0);
    OxrEnumAbort = 0;
    t->ClearCond();
    t->AddEnumCol("s");
    t->AddCondEnd();
    EXPECT_TRUE(t->GetEnum("s", out));
    EXPECT_EQ(out.Count(), 50);
}

TEST_F(OxRecordEnum, FilesOfAMultiFileTableMergeInAscendingOrder) {
    // Enough values that the readers run ahead of the consumer by more than a batch and pause.
    auto texts = [](int from, int to) {
        Texts t;
        for (int k = from; k <= to; ++k) {
            std::string digits = std::to_string(k);
            t.push_back("v" + std::string(3 - digits.size(), '0') + digits);
        }
        return t;
    };
    std::string names = MakeFile("a.oxr", texts(0, 199)) + "\n" + MakeFile("b.oxr", texts(100, 299)) + "\n" +
                        MakeFile("c.oxr", texts(200, 399));
    for (bool rows : {true, false})
    for (bool noThread : {false, true}) {
        SCOPED_TRACE(testing::Message() << "rows " << rows << ", noThread " << noThread);
        auto t = Open(names, true);
        t->SetFlagNoThread(noThread);
        Prepare(*t, "s", 0);
        t->SetEnumRows(rows);
        std::vector<std::string> ids;
        Items items = EnumAll(*t, &ids);
        ASSERT_EQ(items.size(), 400u);
        std::set<std::string> seen;
        for (const auto& item : items) EXPECT_TRUE(seen.insert(item.first).second) << item.first;
        EXPECT_EQ(seen, [&] {
            Texts all = texts(0, 399);
            return std::set<std::string>(all.begin(), all.end());
        }());
        // With readers the files' values merge in ascending order, however far each reader ran ahead.
        if (!noThread) {
            EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
        }
        // Each value comes with a record that holds it, named by its file; or, texts alone, with none.
        if (!rows) {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), ""), 400);
            continue;
        }
        EXPECT_EQ(ids.front(), "1");               // v000 of the main file
        EXPECT_EQ(ids.back().substr(0, 2), "1_");  // v399 of the second further file
    }
}

}  // namespace
