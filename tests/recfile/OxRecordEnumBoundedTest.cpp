// Enumeration of a string column under conditions on that column alone, its texts wanted without rows: the
// column's dictionary is walked over the conditions' ranges instead of the rows. It must list what the walk
// over the rows lists, in the same order and with the same cut marks: inclusive and exclusive borders,
// texts longer than the dictionary key's prefix (and than what the dictionary keeps) at the borders,
// Shift_JIS texts (trail bytes equal to '\' and '%' among them), LIKE prefixes and other patterns, values
// whose rows were all deleted; non-blocking requests that stop on a long run of rejected texts and go on,
// also across changes by another table object; the files of a multi-file table; a file that fails.
#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "OxRecordEnumUtil.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrEnumAbort.h"
#include "rtl/ErrorReport.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/FileSystem.h"

namespace {

using oxrtest::Append;
using oxrtest::Items;
using oxrtest::Texts;

struct OxRecordEnumBoundedCond {
    int code;
    std::string text;
};
using Conds = std::vector<OxRecordEnumBoundedCond>;

// GetEnumNB_a until -1, accepting every result as the query layer does; rows tells whether each result
// came with a record; zeros counts the requests that found nothing yet.
Items OxRecordEnumBoundedEnumAll(COxRecord& t, std::vector<bool>* rows = nullptr, int* zeros = nullptr) {
    Items items;
    COxrValueList values;
    oxrtest::DrainEnum(
        [&](TStringList& out) {
            values.ClearObj();
            return t.GetEnumNB_a(values, out);
        },
        [&](int r, TStringList& out) {
            if (r == 0 && zeros) ++*zeros;
            if (r != 1) return;
            oxrtest::Append(items, out);
            if (rows) rows->push_back(values.Count() > 0);
            t.AcceptEnum_a(out);
        });
    return items;
}

class OxRecordEnumBounded : public oxrtest::EnumTableTest {
protected:
    // An enumeration of s under conds (all on s), texts with or without their rows.
    std::unique_ptr<COxRecord> Enumeration(const std::string& names, const Conds& conds, int maxLen, bool rows,
                                           bool multi = false) {
        auto t = Open(names, multi);
        t->AddEnumCol("s");
        for (const OxRecordEnumBoundedCond& c : conds) t->AddCond("s", c.code, AnsiString(c.text));
        t->AddCondEnd();
        EXPECT_TRUE(t->SetEnumCol("s", maxLen));
        t->SetEnumRows(rows);
        return t;
    }
};

TEST_F(OxRecordEnumBounded, TheBoundedDictionaryWalkListsWhatTheRowsGive) {
    // 24 bytes: the dictionary key's text prefix.
    const std::string p24 = "prefix-prefix-prefix-abc";
    const std::string longA(230, 'a'), longB = longA + "b";
    const Texts strings = {"b",        "",        "a",         "ab",        "abc",       "abd",      "ba",
                           "c",        "gone",    "b",         p24,         p24 + "d",   p24 + "e",  p24 + "f",
                           "アイ",     "アイウ",  "イ",        "表示",      "表",        "ソフト",   "ソ",
                           "ab%c",     longA,     longB,       "gone2",     "zz",        "ab"};
    const std::string file = MakeFile("bounded.oxr", strings);
    {
        auto t = Open(file);
        t->UpdBgn();
        EXPECT_TRUE(t->DelRecByIdSp(9, nullptr));   // "gone": its only record
        EXPECT_TRUE(t->DelRecByIdSp(1, nullptr));   // "b": one of two records
        EXPECT_TRUE(t->DelRecByIdSp(25, nullptr));  // "gone2": its only record
        EXPECT_TRUE(t->UpdEnd());
    }
    // Each case with the texts it must give at maxLen 0 (the two long texts, cut at 200 bytes, are one).
    const std::string cutLong(200, 'a');
    // any: checked against the rows only.
    struct Case {
        Conds conds;
        std::vector<std::string> expected;
        bool any = false;
    };
    const std::vector<Case> cases = {
        {{{oxr::OpGrtEql, ""}}, {}, true},
        {{{oxr::OpGrt, "ab"}, {oxr::OpLes, "c"}}, {"ab%c", "abc", "abd", "b", "ba"}},
        {{{oxr::OpGrtEql, "ab"}, {oxr::OpLesEql, "b"}}, {"ab", "ab%c", "abc", "abd", "b"}},
        {{{oxr::OpGrt, "a"}, {oxr::OpLes, "b"}}, {cutLong, "ab", "ab%c", "abc", "abd"}},
        {{{oxr::OpEql, "abc"}}, {"abc"}},
        {{{oxr::OpEql, "gone"}}, {}},
        {{{oxr::OpEql, "gone2"}}, {}},
        {{{oxr::OpGrtEql, "gone"}, {oxr::OpLes, "h"}}, {}},
        {{{oxr::OpEql, longB}}, {cutLong}},
        {{{oxr::OpGrt, longA}, {oxr::OpLes, "b"}}, {cutLong, "ab", "ab%c", "abc", "abd"}},
        {{{oxr::OpGrt, p24}}, {}, true},
        {{{oxr::OpGrt, p24 + "d"}, {oxr::OpLesEql, p24 + "f"}}, {p24 + "e", p24 + "f"}},
        {{{oxr::OpGrtEql, p24 + "d"}, {oxr::OpLes, p24 + "f"}}, {p24 + "d", p24 + "e"}},
        {{{oxr::OpEql, p24}}, {p24}},
        {{{oxr::OpLike, "ab%"}}, {"ab", "ab%c", "abc", "abd"}},
        {{{oxr::OpLike, "アイ%"}}, {"アイ", "アイウ"}},
        {{{oxr::OpLike, "表%"}}, {"表", "表示"}},
        {{{oxr::OpLike, "ソ%"}}, {"ソ", "ソフト"}},
        {{{oxr::OpLike, "%b"}}, {}, true},
        {{{oxr::OpNotLike, "a%"}}, {}, true},
        {{{oxr::OpNotEql, "b"}}, {}, true},
        {{{oxr::OpGrtEql, "ア"}, {oxr::OpLes, "表"}}, {}, true},
        {{{oxr::OpRej, ""}}, {}},
    };
    for (size_t k = 0; k < cases.size(); ++k)
    for (int maxLen : {0, 2, 25, 201}) {
        const Case& c = cases[k];
        SCOPED_TRACE(testing::Message() << "case " << k << ", maxLen " << maxLen);
        // The walk over the rows: the enumeration that brings rows.
        std::vector<bool> rowFlags;
        const Items fromRows = OxRecordEnumBoundedEnumAll(*Enumeration(file, c.conds, maxLen, true), &rowFlags);
        EXPECT_EQ(std::count(rowFlags.begin(), rowFlags.end(), true), static_cast<long>(rowFlags.size()));
        // Texts alone, through the query layer's request and through the table's.
        std::vector<bool> textFlags;
        EXPECT_EQ(OxRecordEnumBoundedEnumAll(*Enumeration(file, c.conds, maxLen, false), &textFlags), fromRows);
        EXPECT_EQ(std::count(textFlags.begin(), textFlags.end(), true), 0);
        const Items fromTable = oxrtest::EnumNB(*Enumeration(file, c.conds, maxLen, false));
        std::set<std::string> rowTexts, tableTexts;
        for (const auto& item : fromRows) rowTexts.insert(item.first);
        for (const auto& item : fromTable) tableTexts.insert(item.first);
        EXPECT_EQ(tableTexts, rowTexts);
        if (maxLen != 0 || c.any) continue;
        std::vector<std::string> texts;
        for (const auto& item : fromTable) texts.push_back(item.first);
        EXPECT_EQ(texts, c.expected);
    }
    // The deleted values never come; "b" still has a record.
    const Items every = OxRecordEnumBoundedEnumAll(*Enumeration(file, {{oxr::OpGrtEql, ""}}, 0, false));
    std::set<std::string> all;
    for (const auto& item : every) all.insert(item.first);
    EXPECT_EQ(all.count("gone"), 0u);
    EXPECT_EQ(all.count("gone2"), 0u);
    EXPECT_EQ(all.count("b"), 1u);
    EXPECT_EQ(all.size(), 22u);  // 27 texts: "b" and "ab" twice, two gone, the long two cut alike
}

// 300 texts in a row that the condition rejects: the requests stop and answer 0 and go on after them.
// Another table object removes a value ahead of the walk and adds two (one the condition takes, one it
// does not) between two requests: the walk gives the texts as they are now.
TEST_F(OxRecordEnumBounded, NonBlockingRequestsStopAndGoOnAcrossChanges) {
    Texts strings;
    for (int k = 0; k < 300; ++k) strings.push_back("m" + std::to_string(1000 + k));
    for (const char* s : {"a1", "a2", "x1", "x3", "x5"}) strings.push_back(s);
    const std::string file = MakeFile("steps.oxr", strings);
    const Conds conds = {{oxr::OpNotLike, "%m%"}};
    for (int form : {0, 1}) {
        SCOPED_TRACE(form ? "GetEnumNB_a" : "GetEnumNB");
        int zeros = 0;
        const Items items =
            form ? OxRecordEnumBoundedEnumAll(*Enumeration(file, conds, 0, false), nullptr, &zeros)
                 : oxrtest::EnumNB(*Enumeration(file, conds, 0, false), &zeros);
        EXPECT_GE(zeros, 2);
        EXPECT_EQ(items, (Items{{"a1", 0}, {"a2", 0}, {"x1", 0}, {"x3", 0}, {"x5", 0}}));
    }
    auto t = Enumeration(file, conds, 0, false);
    TStringList out;
    COxrValueList values;
    oxrtest::TakeFirstText(*t, values, out, "a1");
    if (HasFatalFailure()) return;
    {
        auto other = Open(file);
        other->UpdBgn();
        EXPECT_TRUE(other->DelRecByIdSp(304, nullptr));  // "x3": its only record
        EXPECT_NE(oxrtest::Insert(*other, {"1", "1", "x4", "1", ""}), 0u);
        EXPECT_NE(oxrtest::Insert(*other, {"1", "1", "m9", "1", ""}), 0u);
        EXPECT_TRUE(other->UpdEnd());
    }
    out.Clear();
    Items rest;
    for (int r; (r = t->GetEnumNB_a(values, out)) >= 0;) {
        Append(rest, out);
        if (r == 1) t->AcceptEnum_a(out);
        out.Clear();
    }
    EXPECT_EQ(rest, (Items{{"a2", 0}, {"x1", 0}, {"x4", 0}, {"x5", 0}}));
}

// Each file of a multi-file table walks its own dictionary over the range; with readers the values merge
// in ascending order, and a value in several files comes once.
TEST_F(OxRecordEnumBounded, FilesOfAMultiFileTableEachWalkTheirRange) {
    auto texts = [](int from, int to) {
        Texts t;
        for (int k = from; k <= to; ++k) t.push_back("v" + std::to_string(1000 + k));
        return t;
    };
    const std::string names = MakeFile("a.oxr", texts(0, 199)) + "\n" + MakeFile("b.oxr", texts(100, 299)) + "\n" +
                              MakeFile("c.oxr", texts(200, 399));
    const Conds conds = {{oxr::OpGrt, "v1150"}, {oxr::OpLesEql, "v1350"}};
    Items expected;
    for (int k = 151; k <= 350; ++k) expected.emplace_back("v" + std::to_string(1000 + k), 0);
    for (bool noThread : {false, true}) {
        SCOPED_TRACE(testing::Message() << "noThread " << noThread);
        auto t = Enumeration(names, conds, 0, false, true);
        t->SetFlagNoThread(noThread);
        Items items = OxRecordEnumBoundedEnumAll(*t);
        if (noThread) std::sort(items.begin(), items.end());
        EXPECT_EQ(items, expected);
    }
}

// A file whose reads fail during the walk ends the enumeration as failed, not as complete.
TEST_F(OxRecordEnumBounded, AFileThatCannotBeReadEndsTheWalkAsFailed) {
    Texts strings;
    for (int k = 0; k < 3000; ++k) strings.push_back("t" + std::to_string(10000 + k));
    const std::string file = MakeFile("fails.oxr", strings);
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    for (int form : {0, 1}) {
        SCOPED_TRACE(form ? "GetEnumNB_a" : "GetEnumNB");
        fs.Reset();
        auto t = Enumeration(file, {{oxr::OpGrt, "t10100"}}, 0, false);
        fs.FailReadsFrom(5);
        const Items items = form ? OxRecordEnumBoundedEnumAll(*t) : oxrtest::EnumNB(*t);
        EXPECT_LT(items.size(), 2899u);
        EXPECT_TRUE(t->FetchFailed());
        t->Close();
    }
    FileSystem::SetDefault(nullptr);
}

}  // namespace
