// The condition module of a table: closing conditions into streams, the choice of driving streams, the
// record ids of conjunctions on indexed, unindexed, paired, keyword and record-id columns, repeated ids,
// the bounded non-blocking requests, and a failing file reported rather than taken for the end.
#include <errno.h>

#include <string>
#include <vector>

#include "CondTestUtil.h"
#include "OxTestUtil.h"
#include "recfile/conditions/IdBitSet.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrEnumAbort.h"
#include "rtl/FaultFileSystem.h"

namespace {

using namespace oxr;
using condtest::Cond;
using condtest::Ids;
using Idv = std::vector<uint32_t>;

Idv Range(uint32_t from, uint32_t to) {  // [from, to]
    Idv v;
    for (uint32_t i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// Rows i = 0..n-1 (record id i + 1): a = i, s = "v%02d" of i % 100, t = "w%d" of i % 7, n = s unindexed.
// (The benchmark runs the same shapes on a million rows.)
class CondModBig : public ::testing::Test {
protected:
    static constexpr int kRows = 10000;
    static void SetUpTestSuite() {
        dir_ = new oxtest::TempDir;
        table_ = condtest::MakeTable(dir_->File("big.oxr"), {{"a", OxrTypeInt},
                                                             {"s", OxrTypeString},
                                                             {"t", OxrTypeString},
                                                             {"n", OxrTypeString, kFlagNoIndex}})
                     .release();
        std::vector<std::vector<std::string>> rows;
        char s[16];
        for (int i = 0; i < kRows; ++i) {
            std::snprintf(s, sizeof s, "v%02d", i % 100);
            rows.push_back({std::to_string(i), s, "w" + std::to_string(i % 7), s});
        }
        condtest::InsertRows(*table_, rows);
    }
    static void TearDownTestSuite() {
        delete table_;
        delete dir_;
    }
    static oxtest::TempDir* dir_;
    static COxRecord* table_;
};
oxtest::TempDir* CondModBig::dir_ = nullptr;
COxRecord* CondModBig::table_ = nullptr;

TEST_F(CondModBig, Acceptance) {
    COxRecord& t = *table_;
    // An int range of 100 values.
    auto r = condtest::Query(t, {{"a", OpGrtEql, "5000"}, {"a", OpLes, "5100"}});
    EXPECT_EQ(r.ids, Range(5001, 5100));
    EXPECT_EQ(r.bodies, 100);
    // One text of a hundred.
    r = condtest::Query(t, {{"s", OpEql, "v07"}});
    ASSERT_EQ(r.ids.size(), 100u);
    for (uint32_t id : r.ids) EXPECT_EQ((id - 1) % 100, 7u);
    EXPECT_EQ(r.bodies, 100);
    // A LIKE prefix: ten texts of a hundred rows.
    r = condtest::Query(t, {{"s", OpLike, "v1%"}});
    ASSERT_EQ(r.ids.size(), 1000u);
    for (uint32_t id : r.ids) EXPECT_EQ((id - 1) % 100 / 10, 1u);
    // Everything but one value.
    r = condtest::Query(t, {{"a", OpNotEql, "5"}});
    EXPECT_EQ(r.ids.size(), 9999u);
    EXPECT_FALSE(std::binary_search(r.ids.begin(), r.ids.end(), 6u));
    // Negated LIKE.
    r = condtest::Query(t, {{"s", OpNotLike, "v1%"}});
    EXPECT_EQ(r.ids.size(), 9000u);
    for (uint32_t id : r.ids) EXPECT_NE((id - 1) % 100 / 10, 1u);
    // The same texts in a column without an index: the body check alone.
    r = condtest::Query(t, {{"n", OpEql, "v07"}});
    EXPECT_EQ(r.ids.size(), 100u);
    EXPECT_EQ(r.bodies, kRows);
    // A selective conjunction: both string streams drive and their record ids are intersected.
    r = condtest::Query(t, {{"s", OpEql, "v07"}, {"t", OpEql, "w3"}});
    EXPECT_EQ(r.ids.size(), 14u);  // i % 100 == 7 and i % 7 == 3
    for (uint32_t id : r.ids) EXPECT_EQ((id - 1) % 7, 3u);
    EXPECT_EQ(r.bodies, 14);
    // The same through the table's own non-blocking fetch: the count of record ids it examined shows as
    // many bodies read as rows delivered.
    t.ClearCond();
    t.AddCond("s", OpEql, "v07");
    t.AddCond("t", OpEql, "w3");
    t.AddCondEnd();
    int examined = OxrCntGetRecSubNB;
    int fetched = 0;
    COxrValueList row;
    for (int got; (got = t.GetRecNB(row)) >= 0;) fetched += got;
    EXPECT_EQ(fetched, 14);
    EXPECT_EQ(OxrCntGetRecSubNB - examined, 14);
    EXPECT_FALSE(t.FetchFailed());
    // A range beside a text: the text drives, the range is checked in the body.
    r = condtest::Query(t, {{"a", OpGrtEql, "5000"}, {"a", OpLes, "5100"}, {"s", OpEql, "v07"}});
    EXPECT_EQ(r.ids, Idv{5008});
    EXPECT_LE(r.bodies, 100);
    // An unindexed column beside an indexed one.
    r = condtest::Query(t, {{"n", OpLike, "v0%"}, {"a", OpLes, "2000"}});
    EXPECT_EQ(r.ids.size(), 200u);
    EXPECT_EQ(r.bodies, 2000);
}

}  // namespace

namespace {

// A small table: a int, s string, k keyword, x string paired with y int, n string without an index.
class CondModSmall : public ::testing::Test {
protected:
    void SetUp() override {
        t_ = condtest::MakeTable(dir_.File("s.oxr"), {{"a", OxrTypeInt},
                                                     {"s", OxrTypeString},
                                                     {"k", OxrTypeKeyword},
                                                     {"x", OxrTypeString, 0, {5}},
                                                     {"y", OxrTypeInt},
                                                     {"n", OxrTypeString, kFlagNoIndex}});
    }
    void Fill(int rows) {
        std::vector<std::vector<std::string>> r;
        for (int i = 0; i < rows; ++i)
            r.push_back({std::to_string(i), "s" + std::to_string(i % 10), "k" + std::to_string(i % 3) + ", kk",
                         "p" + std::to_string(i % 4), std::to_string(i % 6), "n" + std::to_string(i % 5)});
        condtest::InsertRows(*t_, r);
    }
    // Streams of the module after closing, as "column:enabled" in driving order.
    std::string Streams() {
        CCondMod* m = t_->GetCondMod();
        std::string out;
        for (int i = 0; m && i < m->Streams().Count(); ++i) {
            const CStringId* s = m->Streams().Get(i);
            out += (i ? " " : "") + s->Column()->Name.str() + (s->Enabled ? "+" : "-") + (s->PairPartner ? "p" : "");
        }
        return out;
    }
    oxtest::TempDir dir_;
    std::unique_ptr<COxRecord> t_;
};

TEST_F(CondModSmall, OnlyUnindexedConditionsWalkEveryRecord) {
    Fill(50);
    auto r = condtest::Query(*t_, {{"n", OpEql, "n3"}});
    EXPECT_EQ(r.ids, (Idv{4, 9, 14, 19, 24, 29, 34, 39, 44, 49}));
    EXPECT_EQ(r.bodies, 50);
    EXPECT_EQ(Streams(), "__REC__ID__+ n-");
}

TEST_F(CondModSmall, RecordIdConditions) {
    Fill(30);
    EXPECT_EQ(Ids(*t_, {{"__REC__ID__", OpEql, "17"}}), Idv{17});
    EXPECT_EQ(Ids(*t_, {{"__REC__ID__", OpEql, "1_17"}}), Idv{});  // a further file's id: none here
    EXPECT_EQ(Ids(*t_, {{"__REC__ID__", OpAll, ""}}), Range(1, 30));
    EXPECT_EQ(Ids(*t_, {{"__REC__ID__", OpGrt, "5"}, {"__REC__ID__", OpLes, "9"}}), (Idv{6, 7, 8}));
    EXPECT_EQ(Ids(*t_, {{"__REC__ID__", OpNotEql, "2"}, {"a", OpLes, "4"}}), (Idv{1, 3, 4}));
    EXPECT_EQ(Ids(*t_, {{"__REC__ID__", OpEql, "+5"}}), Idv{5});
    EXPECT_EQ(Ids(*t_, {{"__REC__ID__", OpEql, "99"}}), Idv{});
}

TEST_F(CondModSmall, ConditionsGroupIntoStreams) {
    Fill(30);
    // Two comparisons on one number form one stream; two on a keyword column two.
    condtest::Query(*t_, {{"a", OpGrtEql, "10"}, {"a", OpLes, "20"}});
    EXPECT_EQ(t_->GetCondMod()->StreamCount(), 1);
    EXPECT_EQ(Ids(*t_, {{"k", OpEql, "k1"}, {"k", OpEql, "kk"}}).size(), 10u);
    EXPECT_EQ(t_->GetCondMod()->StreamCount(), 2);
    // An ALL comparison beside a real one on another indexed column is dropped.
    EXPECT_EQ(Ids(*t_, {{"s", OpAll, ""}, {"a", OpEql, "3"}}), Idv{4});
    EXPECT_EQ(Streams(), "a+");
    // A name that is no column adds nothing; with nothing else the table yields no record.
    t_->ClearCond();
    t_->AddCond("nope", OpEql, "1");
    t_->AddCondEnd();
    EXPECT_EQ(t_->GetCondMod(), nullptr);
    // A condition added after ids were served starts a new module.
    t_->AddCond("a", OpEql, "3");
    unsigned char id[4];
    ASSERT_TRUE(t_->GetCondMod()->GetRecId_1(*t_->GetOrvex(), id));
    t_->AddCond("a", OpEql, "4");
    ASSERT_TRUE(t_->GetCondMod()->GetRecId_1(*t_->GetOrvex(), id));
    EXPECT_EQ(oxrbe::Get32(id), 5u);
}

// A module made from one comparison takes each new value in place (the module kept, whether or not it
// served ids) and finds what a module made afresh finds: numbers written with leading zeros or a sign, a
// key held by several records, an absent one, texts with lead bytes, keywords, record ids, and a column
// without an index (made afresh once it served, as it walks every record then).
TEST_F(CondModSmall, AReboundComparisonFindsWhatAFreshOneFinds) {
    Fill(40);
    condtest::InsertRows(*t_, {{"7", "\x95\x5c", "\x83\x5c, kk", "p9", "1", "\x95\x5c"},
                               {"7", "\x83\x5c", "kk", "p9", "1", "\x83\x5c"}});
    const struct {
        const char* column;
        int code;
        std::vector<const char*> values;
        bool rebinds;  // after serving ids
    } cases[] = {
        {"a", OpEql, {"7", "007", "+7", "7.0", "39", "40", "-1", "x"}, true},
        {"a", OpLes, {"3", "03", "0"}, true},
        {"s", OpEql, {"s3", "\x95\x5c", "\x83\x5c", "\x95", "s33", "s3"}, true},
        {"k", OpEql, {"kk", "\x83\x5c", "k1", "k9"}, true},
        {"__REC__ID__", OpEql, {"17", "+5", "1_17", "99", "x"}, true},
        {"n", OpEql, {"n3", "\x95\x5c", "n9"}, false},
    };
    const auto setUp = [&](const char* column, int code, const char* value) {
        t_->ClearCond();
        t_->AddCond(column, code, value);
        t_->AddCondEnd();
        return t_->GetCondMod();
    };
    for (const auto& c : cases) {
        const char* before = c.values.back();
        for (const char* value : c.values) {
            const condtest::Result fresh = condtest::Query(*t_, {{c.column, c.code, value}});
            // A module that has served nothing yet, one that served one id, and one that served all.
            for (int served : {0, 1, -1}) {
                CCondMod* module = setUp(c.column, c.code, before);
                unsigned char id[4];
                if (served == 1) module->GetRecIdNB_1(*t_->GetOrvex(), id);
                if (served < 0) condtest::Collect(*t_);
                const bool rebound = t_->RebindCond(c.column, c.code, value);
                EXPECT_EQ(rebound, served == 0 || c.rebinds) << c.column << " " << value << " " << served;
                if (!rebound) continue;
                EXPECT_EQ(t_->GetCondMod(), module);
                const condtest::Result got = condtest::Collect(*t_);
                EXPECT_EQ(got.ids, fresh.ids) << c.column << " " << value << " " << served;
                EXPECT_FALSE(got.failed);
            }
            before = value;
        }
    }
    EXPECT_EQ(Ids(*t_, {{"a", OpEql, "7"}}), (Idv{8, 41, 42}));
    // Any other shape is set anew: two comparisons, another code or column, an enumeration column.
    condtest::Query(*t_, {{"a", OpGrt, "3"}, {"a", OpLes, "9"}});
    EXPECT_FALSE(t_->RebindCond("a", OpGrt, "4"));
    condtest::Query(*t_, {{"a", OpEql, "3"}});
    EXPECT_FALSE(t_->RebindCond("a", OpLes, "3"));
    EXPECT_FALSE(t_->RebindCond("y", OpEql, "3"));
    EXPECT_FALSE(t_->RebindCond("nope", OpEql, "3"));
    t_->ClearCond();
    EXPECT_FALSE(t_->RebindCond("a", OpEql, "3"));
    t_->AddCond("a", OpEql, "3");
    t_->SetEnumCol("a", 10);
    t_->AddCondEnd();
    EXPECT_FALSE(t_->RebindCond("a", OpEql, "4"));
}

TEST_F(CondModSmall, KeywordRecordsUnderTwoMatchingWordsRepeatOnlyInBlockingRequests) {
    condtest::InsertRows(*t_, {{"1", "s", "apple, apricot", "p", "1", "n"}, {"2", "s", "banana", "p", "1", "n"},
                               {"3", "s", "avocado", "p", "1", "n"}});
    const std::vector<Cond> like = {{"k", OpLike, "a%"}};
    EXPECT_EQ(Ids(*t_, like, true), (Idv{1, 1, 3}));
    int dup = OxrCntGetRecIdDuplicate;
    EXPECT_EQ(Ids(*t_, like), (Idv{1, 3}));
    EXPECT_EQ(OxrCntGetRecIdDuplicate, dup + 1);
    OxrRecidsNoCheck = 1;
    EXPECT_EQ(Ids(*t_, like), (Idv{1, 1, 3}));
    OxrRecidsNoCheck = 0;
}

TEST_F(CondModSmall, NonBlockingRequestsAreBoundedAndResume) {
    // s = "odd"/"even" alternately and t (x) on the other rows: the intersection is empty up to row 600.
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 600; ++i)
        rows.push_back({"0", i % 2 ? "odd" : "-", "k", i % 2 ? "-" : "even", "0", "n"});
    for (int i = 601; i <= 603; ++i) rows.push_back({"0", "odd", "k", "even", "0", "n"});
    condtest::InsertRows(*t_, rows);
    t_->AddCond("s", OpEql, "odd");
    t_->AddCond("x", OpEql, "even");
    t_->AddCondEnd();
    CCondMod& m = *t_->GetCondMod();
    unsigned char id[4];
    int zeros = 0;
    Idv got;
    for (int r; (r = m.GetRecIdNB_1(*t_->GetOrvex(), id)) >= 0;) {
        if (r == 0) ++zeros;
        if (r == 1) got.push_back(oxrbe::Get32(id));
    }
    EXPECT_EQ(Streams(), "s+ x+");
    EXPECT_GE(zeros, 2);  // about 300 moves of the leading cursor, 100 per request
    EXPECT_EQ(got, (Idv{601, 602, 603}));
    EXPECT_FALSE(m.GetFault().Failed());
    EXPECT_EQ(m.GetRecIdNB_1(*t_->GetOrvex(), id), -1);  // the end stays the end
}

TEST_F(CondModSmall, PairedColumnIsWalkedThroughThePairIndex) {
    Fill(240);
    auto r = condtest::Query(*t_, {{"x", OpEql, "p1"}, {"y", OpNotEql, "3"}});
    EXPECT_EQ(Streams(), "x+ y+p");
    Idv want;
    for (int i = 0; i < 240; ++i)
        if (i % 4 == 1 && i % 6 != 3) want.push_back(static_cast<uint32_t>(i + 1));
    EXPECT_EQ(r.ids, want);
    // Every y value that occurs with p1 is walked; the body check drops y = 3.
    EXPECT_EQ(r.bodies, 60);
}

TEST_F(CondModSmall, EnumerationStreamLeadsAndSkipsValues) {
    Fill(60);
    t_->AddCond("a", OpLes, "40");
    t_->AddCond("s", OpAll, "");
    t_->GetCondMod()->SetEnumCol(2, t_->GetColInfoList()->Get(2));
    t_->AddCondEnd();
    CCondMod& m = *t_->GetCondMod();
    unsigned char id[4];
    std::vector<std::string> values;
    COxrBuffer body(256);
    COxrValueList row;
    for (int r; (r = m.GetEnumIdNB(*t_->GetOrvex(), "s", id)) >= 0;) {
        if (r == 0) continue;
        row.ClearObj();
        ASSERT_TRUE(t_->ReadBody(id, body) && t_->MakeValueList(row, body, *t_->GetColInfoList()));
        if (!m.BodyCheck(row)) continue;
        values.push_back(row.Get(2)->ToDisp().str());
        m.SkipEnumId(200);
    }
    EXPECT_EQ(m.GetEnumStream(), m.Streams().Get(0));
    EXPECT_EQ(values, (std::vector<std::string>{"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"}));
}

TEST_F(CondModSmall, AFailingFileEndsTheIterationWithItsErrorKept) {
    oxtest::TunablesGuard guard;
    Fill(400);
    t_.reset();
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    {
        COxRecord t;
        t.SetFileName(AnsiString(dir_.File("s.oxr")));
        ASSERT_EQ(t.Open(), 0);
        t.AddCond("a", OpGrtEql, "0");
        t.AddCond("s", OpNotEql, "s3");
        t.AddCondEnd();
        CCondMod& m = *t.GetCondMod();
        unsigned char id[4];
        int got = 0;
        while (got < 10)
            if (m.GetRecIdNB_1(*t.GetOrvex(), id) > 0) ++got;
        fs.FailReadsFrom(1);
        int r;
        while ((r = m.GetRecIdNB_1(*t.GetOrvex(), id)) >= 0) ++got;
        EXPECT_LT(got, 400);
        EXPECT_TRUE(m.GetFault().Failed());
        EXPECT_EQ(m.GetFault().Err, EIO);
        fs.Reset();
        EXPECT_EQ(m.GetRecIdNB_1(*t.GetOrvex(), id), -1);
        EXPECT_TRUE(m.GetFault().Failed());
    }
    FileSystem::SetDefault(nullptr);
}

}  // namespace

namespace {

// Matching records of the table's own module (main file or one further file).
Idv ModuleIds(COxRecord& t) { return condtest::Collect(t).ids; }

TEST(CondModMultiFile, RecordIdsOfFurtherFilesGoToTheirFile) {
    oxtest::TempDir dir;
    for (const char* name : {"m.oxr", "f0.oxr", "f1.oxr"}) {
        auto t = condtest::MakeTable(dir.File(name), {{"a", OxrTypeInt}});
        condtest::InsertRows(*t, {{"1"}, {"2"}, {"3"}, {"4"}});
    }
    COxRecord t;
    t.SetFileName(AnsiString(dir.File("m.oxr") + "\n" + dir.File("f0.oxr") + "\n" + dir.File("f1.oxr")));
    ASSERT_EQ(t.Open(), 0);
    t.SetFlagMultiFile(true);
    ASSERT_EQ(t.SubFiles().Count(), 2);
    COxRecord& f0 = *t.SubTable(0);
    COxRecord& f1 = *t.SubTable(1);

    t.AddCond("__REC__ID__", OpEql, "1_3");
    t.AddCondEnd();
    EXPECT_EQ(ModuleIds(t), Idv{});
    EXPECT_EQ(ModuleIds(f0), Idv{});
    EXPECT_EQ(ModuleIds(f1), Idv{3});

    t.ClearCond();
    EXPECT_EQ(f1.GetCondMod(), nullptr);
    t.AddCond("__REC__ID__", OpLes, "3");
    t.AddCond("a", OpGrt, "1");
    t.AddCondEnd();
    EXPECT_EQ(ModuleIds(t), Idv{2});
    EXPECT_EQ(ModuleIds(f0), Idv{});
    EXPECT_EQ(ModuleIds(f1), Idv{});

    t.ClearCond();
    t.AddCond("a", OpGrtEql, "3");
    t.AddCondEnd();
    EXPECT_EQ(ModuleIds(t), (Idv{3, 4}));
    EXPECT_EQ(ModuleIds(f0), (Idv{3, 4}));
    EXPECT_EQ(ModuleIds(f1), (Idv{3, 4}));
}

}  // namespace

namespace {

// A table of the older layout (4-byte column numbers, a dictionary index per text width).
class OldLayoutTable : public COxRecord {
public:
    OldLayoutTable() { version_ = 100; }
};

TEST(CondModOldLayout, ConditionsWalkTheOlderIndexes) {
    oxtest::TempDir dir;
    OldLayoutTable t;
    t.SetFileName(AnsiString(dir.File("old.oxr")));
    ASSERT_TRUE(t.AddColumn("a", OxrTypeInt, 0));
    ASSERT_TRUE(t.AddColumn("s", OxrTypeString, 20));
    ASSERT_EQ(t.GetVersion(), 100);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 60; ++i) rows.push_back({std::to_string(i - 20), "t" + std::to_string(i % 12)});
    condtest::InsertRows(t, rows);
    auto want = [&](auto pred) {
        Idv ids;
        for (int i = 0; i < 60; ++i)
            if (pred(i - 20, "t" + std::to_string(i % 12))) ids.push_back(static_cast<uint32_t>(i + 1));
        return ids;
    };
    EXPECT_EQ(Ids(t, {{"a", OpGrt, "-3"}, {"a", OpLesEql, "10"}}), want([](int a, auto) { return a > -3 && a <= 10; }));
    EXPECT_EQ(Ids(t, {{"a", OpNotEql, "0"}}), want([](int a, auto) { return a != 0; }));
    EXPECT_EQ(Ids(t, {{"s", OpEql, "t3"}}), want([](int, const std::string& s) { return s == "t3"; }));
    EXPECT_EQ(Ids(t, {{"s", OpLike, "t1%"}}), want([](int, const std::string& s) { return s.rfind("t1", 0) == 0; }));
    EXPECT_EQ(Ids(t, {{"s", OpGrt, "t5"}, {"a", OpLes, "30"}}),
              want([](int a, const std::string& s) { return s > "t5" && a < 30; }));
}

}  // namespace

namespace {

TEST(CondModLife, ClosingTheTableDropsItsConditions) {
    oxtest::TempDir dir;
    auto t = condtest::MakeTable(dir.File("l.oxr"), {{"a", OxrTypeInt}});
    condtest::InsertRows(*t, {{"1"}, {"2"}});
    t->AddCond("a", OpEql, "2");
    t->AddCondEnd();
    ASSERT_NE(t->GetCondMod(), nullptr);
    t->Close();
    EXPECT_EQ(t->GetCondMod(), nullptr);
    ASSERT_EQ(t->Open(), 0);
    EXPECT_EQ(condtest::Query(*t, {{"a", OpEql, "2"}}).ids, Idv{2});
}

}  // namespace

namespace {

// One driving stream walks its index entry by entry: the entry found past a value's last record starts the
// next value. Rows i = 0..2999 (record id i + 1): a = i / 5 (five records a value, the values' entries
// across many data blocks), r = a + 0.5, s = "t" of a % 50.
class CondModEntryWalk : public ::testing::Test {
protected:
    static constexpr int kRows = 3000;
    void SetUp() override {
        file_ = dir_.File("w.oxr");
        t_ = condtest::MakeTable(file_, {{"a", OxrTypeInt}, {"r", OxrTypeReal}, {"s", OxrTypeString}});
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i < kRows; ++i)
            rows.push_back({std::to_string(i / 5), std::to_string(i / 5) + ".5", "t" + std::to_string(i / 5 % 50)});
        condtest::InsertRows(*t_, rows);
    }
    // The record ids of the rows whose value a satisfies keep.
    template <class F>
    static Idv Where(F keep) {
        Idv v;
        for (int i = 0; i < kRows; ++i)
            if (keep(i / 5)) v.push_back(static_cast<uint32_t>(i + 1));
        return v;
    }
    oxtest::TempDir dir_;
    std::string file_;
    std::unique_ptr<COxRecord> t_;
};

TEST_F(CondModEntryWalk, EveryRecordOfEveryValueOnce) {
    struct Case {
        std::vector<Cond> conds;
        Idv want;
    };
    const std::vector<Case> cases = {
        {{{"a", OpGrtEql, "100"}, {"a", OpLes, "400"}}, Where([](int a) { return a >= 100 && a < 400; })},
        {{{"a", OpGrt, "100"}}, Where([](int a) { return a > 100; })},
        {{{"a", OpGrtEql, "590"}}, Where([](int a) { return a >= 590; })},
        {{{"a", OpNotEql, "7"}}, Where([](int a) { return a != 7; })},
        {{{"a", OpLes, "10"}, {"a", OpNotEql, "3"}}, Where([](int a) { return a < 10 && a != 3; })},
        {{{"a", OpEql, "250"}}, Where([](int a) { return a == 250; })},
        {{{"r", OpGrtEql, "100.5"}, {"r", OpLes, "400"}}, Where([](int a) { return a >= 100 && a < 400; })},
        {{{"s", OpEql, "t7"}}, Where([](int a) { return a % 50 == 7; })},
        {{{"s", OpLike, "t1%"}}, Where([](int a) { return a % 50 == 1 || a % 50 / 10 == 1; })},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        for (bool blocking : {false, true}) {
            const int dup = OxrCntGetRecIdDuplicate;
            auto r = condtest::Query(*t_, cases[k].conds, blocking);
            EXPECT_EQ(r.ids, cases[k].want) << k << (blocking ? " blocking" : "");
            // Each record id came once, and only matching records were read.
            EXPECT_EQ(r.bodies, static_cast<int>(cases[k].want.size())) << k;
            EXPECT_EQ(OxrCntGetRecIdDuplicate, dup) << k;
            EXPECT_FALSE(r.failed) << k;
        }
    }
}

// A gap noted by a read for 0x0105 (above) that found 0x0300: which later reads it answers.
TEST(OxrIndexGap, AnswersOnlyReadsWhoseAnswerLiesInTheGap) {
    const unsigned char from[2] = {0x01, 0x05}, past[3] = {0x03, 0x00, 0x77};
    struct Case {
        unsigned char key[2];
        bool orEqual;
        bool fromIncl;  // how the gap was read
        int idx;
        bool answers;
    };
    const Case cases[] = {
        {{0x01, 0x05}, false, false, 4, true},   // the same read again
        {{0x01, 0x05}, true, false, 4, false},   // 0x0105 itself may be an entry
        {{0x01, 0x05}, true, true, 4, true},     // unless the gap's read took it in
        {{0x01, 0x04}, false, false, 4, false},  // below the gap
        {{0x02, 0xFF}, false, false, 4, true},
        {{0x03, 0x00}, false, false, 4, false},  // past itself does not lie above it
        {{0x03, 0x00}, true, false, 4, true},
        {{0x03, 0x01}, true, false, 4, false},   // beyond past
        {{0x02, 0x00}, false, false, 5, false},  // another index
    };
    for (const Case& c : cases) {
        COxrIndexGap gap;
        EXPECT_FALSE(gap.Answers(4, c.key, c.orEqual));
        gap.Note(4, from, c.fromIncl, 2, past, 3);
        EXPECT_EQ(gap.Answers(c.idx, c.key, c.orEqual), c.answers)
            << int(c.key[0]) << "," << int(c.key[1]) << " orEqual " << c.orEqual << " fromIncl " << c.fromIncl;
        gap.Forget();
        EXPECT_FALSE(gap.Answers(4, c.key, c.orEqual));
    }
}

TEST_F(CondModEntryWalk, RowsWrittenBetweenRequestsAheadOfTheWalkAreFound) {
    t_->AddCond("a", OpGrtEql, "100");
    t_->AddCond("a", OpLes, "400");
    t_->AddCondEnd();
    CCondMod& m = *t_->GetCondMod();
    COxRecord writer;
    writer.SetFileName(AnsiString(file_));
    ASSERT_EQ(writer.Open(), 0);
    unsigned char id[4];
    Idv got;
    bool written = false;
    for (int r; (r = m.GetRecIdNB_1(*t_->GetOrvex(), id)) >= 0;) {
        if (r == 0) continue;
        got.push_back(oxrbe::Get32(id));
        // In the middle of value 200 (its third record), another handle adds a record of the same value,
        // one of a value ahead and one of a value the walk has passed.
        if (got.back() == 1003 && !written) {
            condtest::InsertRows(writer, {{"200", "200.5", "t0"}, {"300", "300.5", "t0"}, {"150", "150.5", "t0"}});
            written = true;
        }
    }
    EXPECT_TRUE(written);
    EXPECT_FALSE(m.GetFault().Failed());
    Idv want = Where([](int a) { return a >= 100 && a < 400; });
    want.push_back(3001);
    want.push_back(3002);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

}  // namespace

namespace {

TEST(IdBitSet, EntersEachIdOnceAcrossItsPages) {
    CIdBitSet set;
    for (uint32_t id : {0u, 1u, 65535u, 65536u, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
        EXPECT_TRUE(set.Insert(id)) << id;
        EXPECT_FALSE(set.Insert(id)) << id;
    }
    EXPECT_TRUE(set.Insert(2));
    set.Clear();
    EXPECT_TRUE(set.Insert(65536));
    EXPECT_TRUE(set.Insert(0xFFFFFFFEu));
}

// The first ids stand in a small array; the ids entered before it overflowed stay known after.
TEST(IdBitSet, KeepsTheFirstIdsWhenTheyMoveIntoPages) {
    CIdBitSet set;
    for (uint32_t n = 0; n < 40; ++n) {
        const uint32_t id = n * 70001u;
        EXPECT_TRUE(set.Insert(id)) << n;
        for (uint32_t k = 0; k <= n; ++k) EXPECT_FALSE(set.Insert(k * 70001u)) << n << " " << k;
    }
    set.Clear();
    for (uint32_t n = 0; n < 40; ++n) EXPECT_TRUE(set.Insert(n * 70001u)) << n;
}

}  // namespace
