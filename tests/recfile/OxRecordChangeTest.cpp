// Record changes through the table object: dictionary counts, unique refusals that leave no trace, keyword
// and pair index maintenance, ids given to inserts, both id text forms, whole-table copies and comparisons,
// deletes of many ids in one change.
#include <algorithm>
#include <cstring>
#include <random>

#include "OxRecordTestUtil.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrTableInfo.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrStatistics.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"

namespace {

using oxrtest::Texts;

class OxRecordChange : public ::testing::Test {
protected:
    OxRecordChange() { SilentPrintErr = true; }
    ~OxRecordChange() override { SilentPrintErr = false; }

    void SetFlags(int colNo, unsigned flags) {
        t_->GetColInfoList()->Get(colNo)->Flags = flags;
        ASSERT_TRUE(t_->WriteColInfoList());
    }
    // Whether record id holds the word in column colNo by the occurrence index.
    bool Holds(int colNo, const char* text, uint32_t id) {
        COxrBuffer rec(256);
        COxrValue v(text);
        if (!t_->GetStrEqlRec(rec, *t_->GetColInfoList()->Get(colNo), v, colNo)) return false;
        unsigned char key[oxr::kOccurKeyLen];
        oxr::OccurKey(key, oxrbe::Get32(rec.Data() + oxr::kDictSidPos), id);
        return t_->GetOrvex()->SetIdx(oxr::kIdxOccur) && t_->GetOrvex()->GetRecSize(key) >= 0;
    }
    // The index keys of every index but the header and bodies, for "no trace" comparisons.
    std::vector<int> KeyCounts() {
        std::vector<int> n;
        for (int idx = 2; idx <= 9; ++idx) n.push_back(oxrtest::CountKeys(*t_, idx));
        return n;
    }

    oxtest::TempDir dir_;
    oxtest::TunablesGuard guard_;
    std::unique_ptr<COxRecord> t_ = oxrtest::MakeTable(dir_.File("t.oxr"));
};

TEST_F(OxRecordChange, DictionaryCountsFollowInsertsAndDeletes) {
    uint32_t a = oxrtest::Insert(*t_, {"1", "1", "same", "1", "k"});
    uint32_t b = oxrtest::Insert(*t_, {"2", "2", "same", "2", "k"});
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, "same"), 2);
    EXPECT_EQ(oxrtest::CountKeys(*t_, oxr::kIdxOccur), 4);  // "same" twice, "k" twice
    EXPECT_TRUE(t_->DelRecById(AnsiString(std::to_string(a))));
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, "same"), 1);
    EXPECT_TRUE(t_->DelRecById(AnsiString(std::to_string(b))));
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, "same"), -1);
    EXPECT_EQ(KeyCounts(), std::vector<int>(8, 0));
}

TEST_F(OxRecordChange, StringIndexWritesAreCountedForTheStatistics) {
    std::fill(std::begin(st_WriteStringIndex_ar), std::end(st_WriteStringIndex_ar), 0);
    // A string and a keyword each: both texts new to the dictionary; then both found there.
    ASSERT_NE(oxrtest::Insert(*t_, {"1", "1", "same", "1", "k"}), 0u);
    EXPECT_EQ(st_WriteStringIndex_ar[1], 2);
    EXPECT_EQ(st_WriteStringIndex_ar[2], 2);
    EXPECT_EQ(st_WriteStringIndex_ar[3], 0);
    ASSERT_NE(oxrtest::Insert(*t_, {"2", "2", "same", "2", "k"}), 0u);
    EXPECT_EQ(st_WriteStringIndex_ar[1], 4);
    EXPECT_EQ(st_WriteStringIndex_ar[2], 2);
    EXPECT_EQ(st_WriteStringIndex_ar[3], 2);
    EXPECT_EQ(st_WriteStringIndex_ar[4], 0);
    // A unique string column refuses the second copy of a text: a failure.
    SetFlags(3, oxr::kFlagUnique);
    EXPECT_EQ(oxrtest::Insert(*t_, {"3", "3", "same", "3", "x"}), 0u);
    EXPECT_EQ(st_WriteStringIndex_ar[4], 1);
}

TEST_F(OxRecordChange, UniqueIntRefusesADuplicateAndLeavesNoTrace) {
    SetFlags(1, oxr::kFlagUnique);
    ASSERT_EQ(oxrtest::Insert(*t_, {"7", "1", "first", "1", "a,b"}), 1u);
    auto before = KeyCounts();
    // The refused row's other values come first in column order only partly: its string and keyword
    // entries must go too.
    t_->GetColInfoList()->Get(1)->Flags = 0;
    t_->GetColInfoList()->Get(5)->Flags = 0;
    SetFlags(4, oxr::kFlagUnique);  // real unique; written after string, before keyword
    ASSERT_EQ(oxrtest::Insert(*t_, {"8", "1", "second", "1", "c"}), 0u);
    EXPECT_EQ(PrintErrStr(), AnsiString("項目 'r' の内容 '1' が重複しています。"));
    EXPECT_EQ(KeyCounts(), before);
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, "second"), -1);
    EXPECT_EQ(oxrtest::BodyIds(*t_), (std::vector<uint32_t>{1}));

    SetFlags(4, 0);
    SetFlags(1, oxr::kFlagUnique);
    ASSERT_EQ(oxrtest::Insert(*t_, {"7", "2", "first", "2", "a"}), 0u);
    EXPECT_EQ(PrintErrStr(), AnsiString("項目 'i' の内容 '7' が重複しています。"));
    EXPECT_EQ(KeyCounts(), before);
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, "first"), 1);
    // The value is free again once its holder is deleted.
    EXPECT_TRUE(t_->DelRecById(AnsiString("1")));
    EXPECT_NE(oxrtest::Insert(*t_, {"7", "2", "first", "2", "a"}), 0u);
}

TEST_F(OxRecordChange, UniqueStringRefusesKeywordAccepts) {
    SetFlags(3, oxr::kFlagUnique);
    SetFlags(5, oxr::kFlagUnique);
    ASSERT_NE(oxrtest::Insert(*t_, {"1", "1", "x", "1", "w"}), 0u);
    EXPECT_EQ(oxrtest::Insert(*t_, {"2", "2", "x", "2", "w"}), 0u);
    EXPECT_NE(oxrtest::Insert(*t_, {"2", "2", "y", "2", "w"}), 0u);
    EXPECT_EQ(oxrtest::RefCount(*t_, 5, "w"), 2);
}

TEST_F(OxRecordChange, KeywordWordChangesAreFoundByTheNewWordsOnly) {
    uint32_t id = oxrtest::Insert(*t_, {"1", "1", "s", "1", "A,B"});
    uint32_t other = oxrtest::Insert(*t_, {"1", "1", "s", "1", "B"});
    ASSERT_TRUE(t_->ChgRecById(AnsiString(std::to_string(id)), 5, AnsiString("B,C")));
    EXPECT_TRUE(Holds(5, "B", id));
    EXPECT_TRUE(Holds(5, "C", id));
    EXPECT_FALSE(Holds(5, "A", id));
    EXPECT_EQ(oxrtest::RefCount(*t_, 5, "A"), -1);
    EXPECT_EQ(oxrtest::RefCount(*t_, 5, "B"), 2);
    EXPECT_TRUE(Holds(5, "B", other));
    EXPECT_EQ(oxrtest::Row(*t_, id)[4], "B,C");
}

TEST_F(OxRecordChange, ChangeToAUniqueValueAnotherRecordHoldsFailsAndKeepsTheOldEntries) {
    SetFlags(1, oxr::kFlagUnique);
    oxrtest::Insert(*t_, {"1", "1", "a", "1", "k"});
    uint32_t id = oxrtest::Insert(*t_, {"2", "1", "b", "1", "k"});
    auto before = KeyCounts();
    COxrValueList values;
    ASSERT_EQ(t_->Conv2Avlist(values, oxrtest::List({std::to_string(id), "1", "9", "new text", "5", "z"})), 6);
    EXPECT_FALSE(t_->ReplaceData(values));
    EXPECT_EQ(PrintErrStr(), AnsiString("項目'i'の内容'1'が重複しています。"));
    EXPECT_EQ(KeyCounts(), before);
    EXPECT_EQ(oxrtest::Row(*t_, id), (Texts{"2", "1", "b", "1", "k"}));
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, "new text"), -1);
    // A change that is allowed replaces the entries.
    ASSERT_EQ(t_->Conv2Avlist(values, oxrtest::List({std::to_string(id), "3", "9", "new text", "5", "z"})), 6);
    EXPECT_TRUE(t_->ReplaceData(values));
    EXPECT_EQ(oxrtest::Row(*t_, id), (Texts{"3", "9", "new text", "5", "z"}));
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, "b"), -1);
    EXPECT_EQ(oxrtest::RefCount(*t_, 5, "k"), 1);
    EXPECT_EQ(oxrtest::RefCount(*t_, 5, "z"), 1);
}

// Columns without an index are compared on the bytes the body holds, plain or stored compressed: a row that
// changes nothing (a number written in another text) writes nothing; texts that grow, shrink or empty,
// numbers that go empty and come back, read back as written.
TEST_F(OxRecordChange, ChangesOfColumnsWithoutAnIndexReadBackAndAnEqualRowWritesNothing) {
    for (int c = 1; c <= 3; ++c) SetFlags(c, oxr::kFlagNoIndex);
    const uint32_t id = oxrtest::Insert(*t_, {"7", "5", "abc", "1.5", "k"});
    const struct {
        Texts written, read;
        bool writes;
    } cases[] = {
        {{"007", "05", "abc", "1.5", "k"}, {"7", "5", "abc", "1.5", "k"}, false},
        {{"7", "5", "abcdefghijkl", "1.5", "k"}, {"7", "5", "abcdefghijkl", "1.5", "k"}, true},
        {{"7", "5", "ab", "1.5", "k"}, {"7", "5", "ab", "1.5", "k"}, true},
        {{"7", "5", "", "1.5", "k"}, {"7", "5", "", "1.5", "k"}, true},
        {{"7", "5", "", "1.5", "k"}, {"7", "5", "", "1.5", "k"}, false},
        {{"", "", "", "1.5", "k"}, {"", "", "", "1.5", "k"}, true},
        {{"", "x", "", "1.5", "k"}, {"", "", "", "1.5", "k"}, false},
        {{"-3", "4294967294", "", "1.5", "k"}, {"-3", "4294967294", "", "1.5", "k"}, true},
        {{"-3", "4294967294", "z", "1.5", "k"}, {"-3", "4294967294", "z", "1.5", "k"}, true},
        // A body long enough to be stored compressed.
        {{"-3", "4", std::string(5000, 'w'), "1.5", "k"}, {"-3", "4", std::string(5000, 'w'), "1.5", "k"}, true},
        {{"-3", "4", std::string(5000, 'w'), "1.5", "k"}, {"-3", "4", std::string(5000, 'w'), "1.5", "k"}, false},
        {{"-3", "4", "w", "1.5", "k"}, {"-3", "4", "w", "1.5", "k"}, true},
    };
    for (const auto& c : cases) {
        Texts texts = {std::to_string(id)};
        texts.insert(texts.end(), c.written.begin(), c.written.end());
        COxrValueList values;
        ASSERT_EQ(t_->Conv2Avlist(values, oxrtest::List(texts)), 6);
        const int before = t_->GetOrvex()->GetModCount(0);
        EXPECT_TRUE(t_->ReplaceData(values)) << c.written[0] << "," << c.written[2].size();
        EXPECT_EQ(t_->GetOrvex()->GetModCount(0) != before, c.writes) << c.written[0] << "," << c.written[2].size();
        EXPECT_EQ(oxrtest::Row(*t_, id), c.read);
    }
}

TEST_F(OxRecordChange, PairIndexFollowsWordChangesExactly) {
    t_->GetColInfoList()->Get(5)->Pairs = {1};
    ASSERT_TRUE(t_->WriteColInfoList());
    ASSERT_EQ(t_->PairColumnCount(), 1);
    uint32_t id = oxrtest::Insert(*t_, {"4", "1", "s", "1", "A,B"});
    EXPECT_EQ(oxrtest::CountKeys(*t_, oxr::kIdxPair), 2);
    // One word more, then one less: the keys are always one per word.
    ASSERT_TRUE(t_->ChgRecById(AnsiString(std::to_string(id)), 5, AnsiString("A,B,C")));
    EXPECT_EQ(oxrtest::CountKeys(*t_, oxr::kIdxPair), 3);
    ASSERT_TRUE(t_->ChgRecById(AnsiString(std::to_string(id)), 5, AnsiString("C")));
    EXPECT_EQ(oxrtest::CountKeys(*t_, oxr::kIdxPair), 1);
    ASSERT_TRUE(t_->ChgRecById(AnsiString(std::to_string(id)), 1, AnsiString("5")));
    EXPECT_EQ(oxrtest::CountKeys(*t_, oxr::kIdxPair), 1);
    // The remaining key pairs word C with the int 5.
    COxrBuffer rec(256);
    COxrValue c("C");
    ASSERT_TRUE(t_->GetStrEqlRec(rec, *t_->GetColInfoList()->Get(5), c, 5));
    unsigned char key[oxr::kPairKeyLen];
    ASSERT_TRUE(t_->GetOrvex()->SetIdx(oxr::kIdxPair) && t_->GetOrvex()->GetLstKey(key));
    EXPECT_EQ(oxrbe::Get32(key + 2), oxrbe::Get32(rec.Data() + oxr::kDictSidPos));
    COxrValue five;
    five.FromDisp(OxrTypeInt, "5");
    EXPECT_EQ(std::memcmp(key + 10, five.GetData(), 4), 0);
    EXPECT_TRUE(t_->DelRecById(AnsiString(std::to_string(id))));
    EXPECT_EQ(KeyCounts(), std::vector<int>(8, 0));
}

TEST_F(OxRecordChange, InsertAppliesDefaultRulesAndUpdatesOnlyWhenAsked) {
    COxrColInfoList& cols = *t_->GetColInfoList();
    cols.Get(1)->Flags = oxr::kDefIdNumber;                                // i: ID number
    cols.Get(3)->Flags = oxr::kDefFixed | oxr::kFlagDefIfEmpty;              // s: fixed text when empty
    cols.Get(3)->DefText = "既定";
    cols.Get(5)->Flags = oxr::kDefFixed | oxr::kFlagDefOnUpdate | oxr::kFlagDefAppend;  // k: appended
    cols.Get(5)->DefText = "x";
    ASSERT_TRUE(t_->WriteColInfoList());
    uint32_t a = oxrtest::Insert(*t_, {"", "1", "", "1", "w"});
    uint32_t b = oxrtest::Insert(*t_, {"", "1", "given", "1", ""});
    EXPECT_EQ(oxrtest::Row(*t_, a), (Texts{"1", "1", "既定", "1", "w,x"}));
    EXPECT_EQ(oxrtest::Row(*t_, b), (Texts{"2", "1", "given", "1", "x"}));
    // The keyword's words are indexed as stored.
    EXPECT_TRUE(Holds(5, "x", a));
    ASSERT_TRUE(t_->ChgRecById(AnsiString(std::to_string(b)), 4, AnsiString("9")));
    EXPECT_EQ(oxrtest::Row(*t_, b), (Texts{"2", "1", "given", "9", "x,x"}));
}

TEST_F(OxRecordChange, GivenIdsRaiseTheCounterOnlyUpward) {
    EXPECT_EQ(oxrtest::Insert(*t_, {"1"}), 1u);
    EXPECT_EQ(oxrtest::Insert(*t_, {"1"}, 10), 10u);
    EXPECT_EQ(oxrtest::Insert(*t_, {"1"}), 11u);
    EXPECT_EQ(oxrtest::Insert(*t_, {"1"}, 5), 5u);
    EXPECT_EQ(oxrtest::Insert(*t_, {"1"}), 12u);
    // A given id that is taken is refused without touching the record that has it.
    EXPECT_EQ(oxrtest::Insert(*t_, {"99", "1", "z"}, 5), 0u);
    EXPECT_EQ(oxrtest::Row(*t_, 5)[0], "1");
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, "z"), -1);
    EXPECT_EQ(oxrtest::BodyIds(*t_), (std::vector<uint32_t>{1, 5, 10, 11, 12}));
}

TEST_F(OxRecordChange, DeleteAcceptsBothIdFormsAndRefusesOthers) {
    std::string subName = dir_.File("sub.oxr");
    {
        auto sub = oxrtest::MakeTable(subName);
        for (uint32_t id : {3u, 17u}) EXPECT_EQ(oxrtest::Insert(*sub, {"1"}, id), id);
    }
    oxrtest::Insert(*t_, {"1"});
    t_->Close();
    t_->SetFileName(AnsiString(dir_.File("t.oxr") + "\n" + subName));
    ASSERT_EQ(t_->Open(), 0);
    t_->SetFlagMultiFile(true);
    ASSERT_EQ(t_->SubFiles().Count(), 1);
    EXPECT_FALSE(t_->DelRecById(AnsiString("5_17")));
    EXPECT_FALSE(t_->DelRecById(AnsiString("17x")));
    EXPECT_FALSE(t_->DelRecById(AnsiString("")));
    EXPECT_TRUE(t_->DelRecById(AnsiString("0_17")));
    EXPECT_EQ(oxrtest::BodyIds(*t_->SubTable(0)), (std::vector<uint32_t>{3}));
    EXPECT_TRUE(t_->DelRecById(UnicodeString(u"1")));
    EXPECT_FALSE(t_->DelRecById(AnsiString("1")));
}

TEST_F(OxRecordChange, RebuildKeepingIdsKeepsEveryIdAndTheCounter) {
    oxrtest::Insert(*t_, {"1", "1", "one", "1.5", "a"}, 7);
    oxrtest::Insert(*t_, {"2", "2", "two", "2.5", "b"}, 9);
    const uint32_t last = oxrtest::Insert(*t_, {"3", "3", "three", "3.5", "c"});
    ASSERT_TRUE(t_->DelRecById(AnsiString(std::to_string(last))));
    std::string rebuilt = dir_.File("k.oxr");
    ASSERT_GE(t_->RebuildKeepingIds(AnsiString(rebuilt)), 0);
    auto r = oxrtest::OpenTable(rebuilt);
    EXPECT_EQ(oxrtest::BodyIds(*r), (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(oxrtest::Row(*r, 9), (Texts{"2", "2", "two", "2.5", "b"}));
    // The deleted last id is not issued again.
    EXPECT_EQ(oxrtest::Insert(*r, {"4", "4", "four", "4.5", "d"}), last + 1);
}

TEST_F(OxRecordChange, RebuildRenumbersAndCopyAllMatchesNameAndType) {
    std::string rebuilt = dir_.File("r.oxr");
    EXPECT_LT(t_->Rebuild(AnsiString(rebuilt)), 0);
    EXPECT_FALSE(FileExists(AnsiString(rebuilt)));

    oxrtest::Insert(*t_, {"1", "1", "one", "1.5", "a"}, 7);
    oxrtest::Insert(*t_, {"2", "2", "two", "2.5", "b"}, 9);
    t_->GetColInfoList()->Get(3)->Flags = oxr::kFlagUnique;
    ASSERT_TRUE(t_->WriteColInfoList());
    EXPECT_GE(t_->Rebuild(AnsiString(rebuilt)), 0);
    {
        auto r = oxrtest::OpenTable(rebuilt);
        EXPECT_EQ(oxrtest::BodyIds(*r), (std::vector<uint32_t>{1, 2}));
        EXPECT_EQ(oxrtest::Row(*r, 2), (Texts{"2", "2", "two", "2.5", "b"}));
        EXPECT_EQ(r->GetColInfoList()->Get(3)->Flags, oxr::kFlagUnique);
    }
    // Destination: s as string (matches), i as string (type differs: stays empty), an extra column.
    std::string destName = dir_.File("d.oxr");
    {
        COxRecord d;
        d.SetFileName(AnsiString(destName));
        ASSERT_TRUE(d.AddColumn(AnsiString("s"), OxrTypeString, 0));
        ASSERT_TRUE(d.AddColumn(AnsiString("i"), OxrTypeString, 0));
        ASSERT_TRUE(d.AddColumn(AnsiString("extra"), OxrTypeInt, 0));
    }
    EXPECT_EQ(t_->CopyAll(AnsiString(destName)), 2);
    auto d = oxrtest::OpenTable(destName);
    Texts row;
    ASSERT_TRUE(oxrtest::Row(*d, 2, row));
    EXPECT_EQ(row, (Texts{"two", "", ""}));
}

TEST_F(OxRecordChange, LongTextsSharingTheKeyPrefixAreTold) {
    std::string a = std::string(24, 'p') + "aaaaa", b = std::string(24, 'p') + "bbbbb";
    uint32_t ia = oxrtest::Insert(*t_, {"1", "1", a, "1", "k"});
    uint32_t ib = oxrtest::Insert(*t_, {"1", "1", b, "1", "k"});
    oxrtest::Insert(*t_, {"1", "1", a, "1", "k"});
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, a.c_str()), 2);
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, b.c_str()), 1);
    EXPECT_TRUE(Holds(3, a.c_str(), ia));
    EXPECT_TRUE(Holds(3, b.c_str(), ib));
    EXPECT_FALSE(Holds(3, b.c_str(), ia));
}

TEST(OxRecordCompare, CodesFollowTheConditionLanguage) {
    COxrValue one, two, pat("o%");
    one.FromDisp(OxrTypeInt, "1");
    two.FromDisp(OxrTypeInt, "2");
    COxrValue text("one");
    struct Case {
        const COxrValue* a;
        int code;
        const COxrValue* b;
        bool expected;
    } cases[] = {
        {&one, 4, &two, true},  {&two, 4, &one, false}, {&one, 5, &one, true},  {&one, 6, &one, true},
        {&one, 7, &two, false}, {&two, 8, &one, true},  {&one, 9, &two, true},  {&text, 10, &pat, true},
        {&text, 11, &pat, false}, {&one, 12, &two, true}, {&one, 13, &one, false}, {&one, 99, &one, false},
        {nullptr, 12, &one, false},
    };
    for (const Case& c : cases) EXPECT_EQ(COxRecord::CompColmSt(c.a, c.code, c.b, false), c.expected) << c.code;
}

}  // namespace

namespace {

TEST(OxRecordOldLayout, InsertChangeAndDeleteKeepTheOlderIndexes) {
    oxtest::TempDir dir;
    std::string name = dir.File("old.oxr");
    {
        COrvex f;
        std::vector<int16_t> idx = oxr::EngineIndexList(0);
        ASSERT_TRUE(f.CreateMI(name.c_str(), 1024, 2048, idx.data()) && f.Open(name.c_str()));
        COxrTableInfo info;
        info.ColCount = 1;
        ASSERT_TRUE(info.Write_a(f));
        COxrColInfoList cols;
        COxrColInfo* id = cols.CreateItem();
        id->Name = oxr::kRecIdColumn;
        id->KeyLen = 4;
        id->Type = OxrTypeUnsigned;
        id->IdxNo = 2;
        ASSERT_TRUE(cols.Write(f, 0));
    }
    COxRecord t;
    t.SetFileName(AnsiString(name));
    ASSERT_TRUE(t.AddColumn(AnsiString("i"), OxrTypeInt, 0));
    ASSERT_TRUE(t.AddColumn(AnsiString("s"), OxrTypeString, 20));  // key length 36, index 8
    ASSERT_EQ(t.GetVersion(), 0);
    ASSERT_EQ(t.ContinuationIndex(), 21);
    TStringList names = oxrtest::List({"i", "s"});
    uint32_t a = 0, b = 0;
    ASSERT_TRUE(t.InsertSp(names, oxrtest::List({"5", "text"}), &a, 0));
    ASSERT_TRUE(t.InsertSp(names, oxrtest::List({"6", "text"}), &b, 0));
    std::string big(6000, 'q');
    std::mt19937 g(5);  // incompressible, so the body needs continuation records
    for (char& ch : big) ch = static_cast<char>(0x21 + g() % 0x5E);
    uint32_t c = 0;
    ASSERT_TRUE(t.InsertSp(names, oxrtest::List({"7", big}), &c, 0));
    EXPECT_GT(oxrtest::CountKeys(t, 21), 0);
    EXPECT_EQ(oxrtest::Row(t, c), (Texts{"7", big}));
    // Numeric keys carry a 4-byte column number in this layout.
    unsigned char key[16];
    ASSERT_TRUE(t.GetOrvex()->SetIdx(oxr::kIdxInt) && t.GetOrvex()->GetLstKey(key));
    EXPECT_EQ(oxrbe::Get32(key), 1u);
    // The dictionary record of "text" counts two records; a change and a delete bring it to nothing.
    auto refs = [&] {
        unsigned char k[36];
        oxr::OldDictKey(k, 36, 2, reinterpret_cast<const unsigned char*>("text"), 5);
        std::vector<unsigned char> rec(2048);
        int len = 0;
        if (!t.GetOrvex()->SetIdx(8) || !t.GetOrvex()->GainEqlRec(len, k, rec.data())) return -1;
        return static_cast<int>(oxrbe::Get32(rec.data() + 40));
    };
    EXPECT_EQ(refs(), 2);
    EXPECT_TRUE(t.ChgRecById(AnsiString(std::to_string(a)), 2, AnsiString("other")));
    EXPECT_EQ(refs(), 1);
    EXPECT_TRUE(t.DelRecById(AnsiString(std::to_string(b))));
    EXPECT_EQ(refs(), -1);
    EXPECT_EQ(oxrtest::Row(t, a), (Texts{"5", "other"}));
}

}  // namespace

TEST_F(OxRecordChange, DelRecDeletesWhatTheConditionYields) {
    for (int i = 1; i <= 40; ++i) oxrtest::Insert(*t_, {std::to_string(i), "1", "s" + std::to_string(i % 4), "1.5", "a"});
    // No condition yields nothing, so nothing is deleted.
    EXPECT_FALSE(t_->DelRec());
    t_->AddCond("i", oxr::OpGrt, "30");
    t_->AddCondEnd();
    EXPECT_TRUE(t_->DelRec());
    t_->ClearCond();
    std::vector<uint32_t> left = oxrtest::BodyIds(*t_);
    ASSERT_EQ(left.size(), 30u);
    EXPECT_EQ(left.back(), 30u);
    // The deleted rows are gone from the indexes too: the same condition now finds nothing.
    t_->AddCond("i", oxr::OpGrt, "30");
    t_->AddCondEnd();
    COxrValueList values;
    EXPECT_FALSE(t_->GetRec(values));
    EXPECT_FALSE(t_->DelRec());
    t_->ClearCond();
    t_->AddCond("s", oxr::OpEql, "s1");
    t_->AddCondEnd();
    EXPECT_TRUE(t_->DelRec());
    t_->ClearCond();
    EXPECT_EQ(oxrtest::BodyIds(*t_).size(), 22u);  // 1, 5, ..., 29 went
}

namespace {

// Every record of every index but the header's, index by index, for comparisons of whole files.
std::vector<std::string> AllRecords(COxRecord& t) {
    std::vector<std::string> out;
    COrvex& f = *t.GetOrvex();
    std::vector<unsigned char> rec(static_cast<size_t>(f.GetMaxLen()) + 1);
    for (int idx = 2; f.SetIdx(idx); ++idx) {
        out.push_back("index " + std::to_string(idx));
        int len = 0;
        for (bool more = f.GainLstRec(len, rec.data()); more; more = f.GainNxtRec(len, rec.data()))
            out.emplace_back(reinterpret_cast<const char*>(rec.data()), static_cast<size_t>(len));
    }
    return out;
}

}  // namespace

TEST_F(OxRecordChange, DeletingManyIdsAtOnceLeavesWhatDeletingThemOneByOneLeaves) {
    // Two tables of the same rows: texts, numbers and keyword lists shared by many rows, enough of them to
    // fill many data blocks per index, so that the deletes empty and merge blocks. Every 97th row's text is
    // too long for one engine record (letters at random, which do not pack): its body is continued.
    auto other = oxrtest::MakeTable(dir_.File("other.oxr"));
    std::mt19937 random(7);
    const char* const words[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
    for (int row = 0; row < 3000; ++row) {
        std::string s = "text" + std::to_string(random() % 40);
        if (row % 97 == 0)
            for (int c = 0; c < 1500; ++c) s.push_back(static_cast<char>('a' + random() % 26));
        const std::string k = std::string(words[random() % 5]) + "," + words[random() % 5];
        const oxrtest::Texts values = {std::to_string(static_cast<int>(random() % 1000) - 500),
                                       std::to_string(random() % 7), s, std::to_string(random() % 100) + ".5", k};
        ASSERT_NE(oxrtest::Insert(*t_, values), 0u);
        ASSERT_NE(oxrtest::Insert(*other, values), 0u);
    }
    const int continued = oxrtest::CountKeys(*t_, t_->ContinuationIndex());
    ASSERT_GT(continued, 0);
    // Most rows, some ids twice, in no order, with ids that name no record: batches as the delete worker sends.
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 3000; ++id)
        if (id % 5 != 0) ids.push_back(id);
    std::shuffle(ids.begin(), ids.end(), random);
    ids.insert(ids.begin() + 10, ids[3]);
    ids.push_back(4000);
    int together = 0, alone = 0;
    for (size_t from = 0; from < ids.size(); from += 1000) {
        TStringList batch;
        for (size_t i = from; i < std::min(ids.size(), from + 1000); ++i) batch.Add(AnsiString(std::to_string(ids[i])));
        together += t_->DelRecsById(batch);
        for (int i = 0; i < batch.Count(); ++i)
            if (other->DelRecById(batch[i])) ++alone;
    }
    EXPECT_EQ(together, 2400);
    EXPECT_EQ(alone, 2400);
    EXPECT_EQ(oxrtest::BodyIds(*t_).size(), 600u);
    EXPECT_EQ(AllRecords(*t_), AllRecords(*other));
    // What is left reads and deletes as before; the text of no row is gone from the dictionary.
    for (uint32_t id : oxrtest::BodyIds(*t_)) EXPECT_EQ(oxrtest::Row(*t_, id), oxrtest::Row(*other, id));
    // An id text of no record of this file sends the others one by one.
    TStringList rest;
    rest.Add(AnsiString("17x"));
    for (uint32_t id : oxrtest::BodyIds(*t_)) rest.Add(AnsiString(std::to_string(id)));
    rest.Add(AnsiString("3_5"));
    EXPECT_EQ(t_->DelRecsById(rest), 600);
    EXPECT_EQ(KeyCounts(), std::vector<int>(8, 0));
    EXPECT_EQ(oxrtest::CountKeys(*t_, t_->ContinuationIndex()), 0);
    EXPECT_EQ(oxrtest::RefCount(*t_, 3, "text1"), -1);
}

// Whether two values give the same index entries is read from their texts alone: it must agree with
// comparing the dictionary records the values lay out, for short texts, texts past the key prefix, texts
// cut at the stored length (on either side of a double-byte character), numbers and empty values.
TEST(OxRecordIndexCompare, AgreesWithTheDictionaryRecords) {
    const std::string longA = std::string(210, 'a'), longB = std::string(205, 'a') + "bbbbb";
    const std::string cutLead = std::string(199, 'a') + "\x82\xa0" + "x";
    const std::string cutLeadOther = std::string(199, 'a') + "\x82\xa0" + "y";
    const std::string prefix = std::string(24, 'p') + "1", prefixOther = std::string(24, 'p') + "2";
    const struct {
        OxrValueType type;
        std::string a, b;
    } cases[] = {
        {OxrTypeString, "007", "007"},       {OxrTypeString, "007", "7"},
        {OxrTypeString, "abc", "abd"},       {OxrTypeString, "", ""},
        {OxrTypeString, "", "a"},            {OxrTypeString, prefix, prefixOther},
        {OxrTypeString, prefix, prefix},     {OxrTypeString, longA, longB},
        {OxrTypeString, longA, longA + "z"}, {OxrTypeString, cutLead, cutLeadOther},
        {OxrTypeString, cutLead, longA},     {OxrTypeInt, "12", "12"},
        {OxrTypeInt, "12", "13"},            {OxrTypeInt, "-1", "1"},
        {OxrTypeInt, "", "0"},               {OxrTypeReal, "1.5", "1.50"},
    };
    for (const auto& c : cases) {
        COxrValue a, b;
        a.FromDisp(c.type, c.a.c_str());
        b.FromDisp(c.type, c.b.c_str());
        unsigned char ra[oxr::kDictRecMax], rb[oxr::kDictRecMax];
        const auto record = [](const COxrValue& v, unsigned char* rec) {
            const unsigned char* p = v.GetSize() > 0 ? v.GetData() : reinterpret_cast<const unsigned char*>("");
            return oxr::DictRecord(rec, 1, p, std::max(v.GetSize(), 1), 1, 1);
        };
        const int na = record(a, ra), nb = record(b, rb);
        const bool same = na == nb && std::memcmp(ra, rb, static_cast<size_t>(na)) == 0;
        EXPECT_EQ(COxRecord::CompareIndex(a, b) == 0, same) << c.a.substr(0, 30) << " / " << c.b.substr(0, 30);
        EXPECT_EQ(COxRecord::CompareIndex(b, a) == 0, same);
    }
}
