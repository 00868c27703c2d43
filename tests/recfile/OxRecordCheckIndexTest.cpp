// The index check and repair: a new column filled by its date default in every record and found by its
// index, entries of a column switched to not indexed removed in batches of at most 100, pair entries
// added and dropped as the pair lists say, and the progress callback's abort.
#include <ctime>
#include <functional>
#include <string>

#include "OxRecordTestUtil.h"
#include "recfile/table/OxrIndexKeys.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/ErrorReport.h"

namespace {

using oxrtest::Texts;

std::string Today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[48];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

class OxRecordCheckIndex : public ::testing::Test {
protected:
    OxRecordCheckIndex() { SilentPrintErr = true; }
    ~OxRecordCheckIndex() override { SilentPrintErr = false; }
    // A table of n records: i = k, s = "s<k % 7>", k = "w<k % 3>,x".
    std::unique_ptr<COxRecord> Table(int n) {
        auto t = oxrtest::MakeTable(dir_.File("c.oxr"));
        t->UpdBgn();
        for (int k = 0; k < n; ++k)
            oxrtest::Insert(*t, {std::to_string(k), "1", "s" + std::to_string(k % 7), "1",
                                 "w" + std::to_string(k % 3) + ",x"});
        t->UpdEnd();
        return t;
    }
    oxtest::TempDir dir_;
};

TEST_F(OxRecordCheckIndex, NewColumnGetsItsDateDefaultInEveryRecordAndAnIndex) {
    const int n = 230;
    auto t = Table(n);
    ASSERT_TRUE(t->AddColumn("d", OxrTypeString, 0));
    ASSERT_TRUE(t->AddColumn("e", OxrTypeInt, 0));
    t->GetColInfoList()->Get(6)->Flags = oxr::kDefDate;
    ASSERT_TRUE(t->WriteColInfoList());
    int count = 0;
    EXPECT_FALSE(t->GetKeyCount("d", AnsiString(Today()), count));
    std::vector<int> steps;
    static std::vector<int>* seen;
    seen = &steps;
    int result = t->CheckColIndex(
        [](void*, int step) {
            seen->push_back(step);
            return 0;
        },
        nullptr);
    EXPECT_EQ(result, n);
    ASSERT_EQ(static_cast<int>(steps.size()), n);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), n - 1);
    // Every record holds the date, in its body and in the index.
    for (uint32_t id : oxrtest::BodyIds(*t)) EXPECT_EQ(oxrtest::Row(*t, id)[5], Today()) << id;
    ASSERT_TRUE(t->GetKeyCount("d", AnsiString(Today()), count));
    EXPECT_EQ(count, n);
    AnsiString highest;
    ASSERT_TRUE(t->GetHighest("d", highest));
    EXPECT_EQ(highest, AnsiString(Today()));
    // The int column without a default got its (empty) entries too; nothing is missing the second time.
    EXPECT_EQ(oxrtest::CountKeys(*t, oxr::kIdxInt), 2 * n);
    EXPECT_EQ(t->CheckColIndex(nullptr, nullptr), n);
    ASSERT_TRUE(t->GetKeyCount("d", AnsiString(Today()), count));
    EXPECT_EQ(count, n);
}

TEST_F(OxRecordCheckIndex, NotIndexedColumnsLoseTheirEntriesInBatches) {
    const int n = 250;
    auto t = Table(n);
    ASSERT_EQ(oxrtest::CountKeys(*t, oxr::kIdxInt), n);
    t->GetColInfoList()->Get(1)->Flags |= oxr::kFlagNoIndex;
    EXPECT_EQ(t->ClearIndex(), 100);
    EXPECT_EQ(t->ClearIndex(), 100);
    EXPECT_EQ(t->ClearIndex(), 50);
    EXPECT_EQ(t->ClearIndex(), 0);
    EXPECT_EQ(oxrtest::CountKeys(*t, oxr::kIdxInt), 0);
    // A string column: its dictionary records and occurrences go, over several steps of the check.
    t->GetColInfoList()->Get(3)->Flags |= oxr::kFlagNoIndex;
    const int occurrences = oxrtest::CountKeys(*t, oxr::kIdxOccur);
    EXPECT_EQ(t->CheckColIndex(nullptr, nullptr), n + 3);
    EXPECT_EQ(oxrtest::CountKeys(*t, oxr::kIdxOccur), occurrences - n);
    int count = 0;
    EXPECT_FALSE(t->GetKeyCount("s", "s1", count));
    EXPECT_TRUE(t->GetKeyCount("k", "x", count));
    EXPECT_EQ(count, n);
    // The values stay in the bodies.
    EXPECT_EQ(oxrtest::Row(*t, 8), (Texts{"7", "1", "s0", "1", "w1,x"}));
}

TEST_F(OxRecordCheckIndex, PairEntriesFollowThePairLists) {
    const int n = 40;
    auto t = Table(n);
    ASSERT_EQ(oxrtest::CountKeys(*t, oxr::kIdxPair), 0);
    // Pairs defined after the records were written are filled in by the check.
    t->GetColInfoList()->Get(5)->Pairs = {1};
    ASSERT_TRUE(t->WriteColInfoList());
    EXPECT_EQ(t->CheckColIndex(nullptr, nullptr), n);
    EXPECT_EQ(oxrtest::CountKeys(*t, oxr::kIdxPair), 2 * n);  // two words per record
    // Pairs no longer defined are dropped; pairs naming columns beyond the list are cleaned from the list.
    t->GetColInfoList()->Get(5)->Pairs = {9};
    EXPECT_EQ(t->CheckColIndex(nullptr, nullptr), n + 1);
    EXPECT_EQ(oxrtest::CountKeys(*t, oxr::kIdxPair), 0);
    EXPECT_TRUE(t->GetColInfoList()->Get(5)->Pairs.empty());
}

TEST_F(OxRecordCheckIndex, ProgressAbortAndTablesThatCannotOpen) {
    auto t = Table(5);
    auto stop = [](void*, int) { return -1; };
    EXPECT_EQ(t->CheckColIndex(stop, nullptr), -1);
    EXPECT_TRUE(t->IsOpen());
    ASSERT_EQ(t->Close(), 0);
    EXPECT_EQ(t->CheckColIndex(stop, nullptr), -1);
    EXPECT_FALSE(t->IsOpen());
    // A check of a closed table opens it for the walk and closes it again.
    EXPECT_EQ(t->CheckColIndex(nullptr, nullptr), 5);
    EXPECT_FALSE(t->IsOpen());
    COxRecord missing;
    missing.SetFileName(AnsiString(dir_.File("missing.oxr")));
    EXPECT_EQ(missing.CheckColIndex(nullptr, nullptr), -1);
}

}  // namespace

namespace {

// What a crash or a damaged block can leave: an entry without its record, a record missing from an index,
// an entry of a value the record no longer holds. The file check finds each; a rebuild of the table from
// its bodies gives indexes that agree again.
TEST_F(OxRecordCheckIndex, TheFileCheckFindsEntriesAndBodiesThatDisagree) {
    const std::string rebuilt = dir_.File("r.oxr");
    const struct {
        const char* what;
        std::function<void(COrvex&)> damage;
    } cases[] = {
        {"an entry without its record",
         [](COrvex& f) {
             unsigned char id[4];
             oxrbe::Put32(id, 5);
             ASSERT_TRUE(f.SetIdx(oxr::kIdxBody) && f.DelRec(id));
         }},
        {"a record missing from the int index",
         [](COrvex& f) {
             unsigned char key[oxr::kNumKeyMax], value[4];
             oxrbe::Put32(value, 0x80000000u + 7);  // the key form of int 7
             oxr::NumericIndexKey(key, true, 1, value, 4, 8);
             ASSERT_TRUE(f.SetIdx(oxr::kIdxInt) && f.DelRec(key));
         }},
        {"an occurrence of a text the record does not hold",
         [](COrvex& f) {
             unsigned char occ[oxr::kOccurKeyLen];
             oxr::OccurKey(occ, 1, 9);
             ASSERT_TRUE(f.SetIdx(oxr::kIdxOccur) && (f.AddRec(occ, oxr::kOccurKeyLen) || f.GetRecSize(occ) >= 0));
             oxr::OccurKey(occ, 2, 9);
             f.AddRec(occ, oxr::kOccurKeyLen);
         }},
    };
    for (const auto& c : cases) {
        std::string file;
        {
            auto t = Table(30);
            file = t->GetFileName().str();
            AnsiString problem;
            ASSERT_EQ(t->VerifyColIndex(problem), 0) << problem.c_str();
            c.damage(*t->GetOrvex());
            EXPECT_EQ(t->VerifyColIndex(problem), -1) << c.what;
            EXPECT_FALSE(problem.IsEmpty()) << c.what;
        }
        EXPECT_EQ(COrvex::Check(file.c_str()), -1) << c.what;
        auto t = oxrtest::OpenTable(file);
        COrvex::Unlink(rebuilt.c_str());
        ASSERT_GE(t->Rebuild(AnsiString(rebuilt)), 0) << c.what;
        EXPECT_EQ(COrvex::Check(rebuilt.c_str()), 0) << c.what;
        t.reset();
        COrvex::Unlink(file.c_str());
    }
}

}  // namespace
