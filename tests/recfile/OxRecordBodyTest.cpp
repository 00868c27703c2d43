// Record bodies through the table object: values of every type survive a reopen, long bodies go into
// continuation records, the compression threshold is exact, and scrambled files read back whatever the
// process setting.
#include <random>

#include "OxRecordTestUtil.h"
#include "recfile/values/Mt19937.h"
#include "recfile/table/OxrBodyCodec.h"
#include "recfile/engine/Tunables.h"
#include "rtl/ErrorReport.h"

namespace {

using oxrtest::Texts;

// The raw first record of a body as stored in index 2.
std::vector<unsigned char> RawBody(COxRecord& t, uint32_t id) {
    std::vector<unsigned char> rec(static_cast<size_t>(t.GetOrvex()->GetMaxLen()));
    unsigned char key[4];
    oxrbe::Put32(key, id);
    int len = 0;
    EXPECT_TRUE(t.GetOrvex()->SetIdx(2) && t.GetOrvex()->GainEqlRec(len, key, rec.data()));
    rec.resize(static_cast<size_t>(len));
    return rec;
}

class OxRecordBody : public ::testing::Test {
protected:
    oxtest::TempDir dir_;
    oxtest::TunablesGuard guard_;
    std::string file_ = dir_.File("t.oxr");
    int compress_ = OxrNoCompressSize, univ_ = OxrRecUniv, opt_ = OxrRecUnivOpt;
    ~OxRecordBody() override {
        OxrNoCompressSize = compress_;
        OxrRecUniv = univ_;
        OxrRecUnivOpt = opt_;
    }
};

TEST_F(OxRecordBody, TenThousandRowsOfEveryTypeReadBackAfterReopen) {
    std::vector<Texts> rows;
    std::mt19937 g(1);
    {
        auto t = oxrtest::MakeTable(file_);
        t->UpdBgn();
        for (int n = 0; n < 10000; ++n) {
            int v = static_cast<int>(g() % 200001) - 100000;
            Texts row = {std::to_string(v), std::to_string(g()), "名前" + std::to_string(n % 777),
                         std::to_string(v) + ".50", "語" + std::to_string(n % 13) + ",b" + std::to_string(n % 5)};
            rows.push_back(row);
            ASSERT_EQ(oxrtest::Insert(*t, row), static_cast<uint32_t>(n + 1));
        }
        t->UpdEnd();
    }
    auto t = oxrtest::OpenTable(file_);
    for (int n = 0; n < 10000; ++n) ASSERT_EQ(oxrtest::Row(*t, static_cast<uint32_t>(n + 1)), rows[static_cast<size_t>(n)]) << n;
}

TEST_F(OxRecordBody, IncompressibleLongStringGoesThroughContinuationRecords) {
    std::mt19937 g(7);
    std::string text;
    while (text.size() < 20000) {
        text.push_back(static_cast<char>(1 + g() % 255));  // any byte but NUL: incompressible
    }
    {
        auto t = oxrtest::MakeTable(file_);
        ASSERT_EQ(oxrtest::Insert(*t, {"1", "2", text, "3", "k"}), 1u);
        EXPECT_GT(oxrtest::CountKeys(*t, 8), 1);
    }
    auto t = oxrtest::OpenTable(file_);
    EXPECT_EQ(oxrtest::Row(*t, 1)[2], text);
    // Deleting the record removes its continuation records too.
    EXPECT_TRUE(t->DelRecById(AnsiString("1")));
    EXPECT_EQ(oxrtest::CountKeys(*t, 8), 0);
}

TEST_F(OxRecordBody, MissingContinuationRecordMakesTheBodyUnreadable) {
    auto t = oxrtest::MakeTable(file_);
    ASSERT_EQ(oxrtest::Insert(*t, {"1", "2", std::string(9000, 'x'), "3", "k"}), 1u);
    OxrNoCompressSize = 1 << 30;  // keep the next body long
    std::mt19937 g(3);
    std::string noise;
    while (noise.size() < 9000) noise.push_back(static_cast<char>(0x21 + g() % 0x5E));
    ASSERT_EQ(oxrtest::Insert(*t, {"1", "2", noise, "3", "k"}), 2u);
    unsigned char key[5] = {0, 0, 0, 2, 1};
    ASSERT_TRUE(t->GetOrvex()->SetIdx(8) && t->GetOrvex()->DelRec(key));
    Texts row;
    EXPECT_FALSE(oxrtest::Row(*t, 2, row));
    EXPECT_EQ(oxrtest::Row(*t, 1)[2], std::string(9000, 'x'));
}

TEST_F(OxRecordBody, CompressionThresholdIsExact) {
    OxrNoCompressSize = 100;
    auto t = oxrtest::MakeTable(file_);
    // Body: 8 head bytes, int 4, unsigned 4, string n + 1, real 6 + "1" + 1, keyword "k" + 1 = n + 27.
    const int fixed = 27;
    uint32_t atLimit = oxrtest::Insert(*t, {"1", "2", std::string(100 - fixed, 'a'), "1", "k"});
    uint32_t above = oxrtest::Insert(*t, {"1", "2", std::string(101 - fixed, 'a'), "1", "k"});
    auto plain = RawBody(*t, atLimit);
    EXPECT_EQ(plain.size(), 100u);
    EXPECT_FALSE(oxr::BodyIsCompressed(plain.data()));
    auto packed = RawBody(*t, above);
    EXPECT_TRUE(oxr::BodyIsCompressed(packed.data()));
    EXPECT_LT(packed.size(), 101u);
    EXPECT_EQ(oxrtest::Row(*t, above)[2], std::string(101 - fixed, 'a'));
}

TEST_F(OxRecordBody, ScrambledFilesReadBackWhateverTheProcessSettingAndLeaveTheGeneratorAlone) {
    for (int option : {0, 1}) {
        std::string file = dir_.File("s" + std::to_string(option) + ".oxr");
        OxrRecUniv = 4711;
        OxrRecUnivOpt = option;
        auto t = oxrtest::MakeTable(file);
        init_genrand(99);
        uint32_t expected = genrand_int32();
        init_genrand(99);
        ASSERT_EQ(oxrtest::Insert(*t, {"5", "6", "scrambled text", "7.25", "a,b"}), 1u);
        oxrtest::Texts row;
        ASSERT_TRUE(oxrtest::Row(*t, 1, row));
        EXPECT_EQ(genrand_int32(), expected) << "the shared generator was disturbed";
        auto raw = RawBody(*t, 1);
        EXPECT_EQ(std::search(raw.begin(), raw.end(), std::begin("scrambled"), std::end("scrambled") - 1), raw.end());
        t.reset();
        // Another process setting must not change how this file's bodies read.
        OxrRecUniv = 1;
        auto again = oxrtest::OpenTable(file);
        EXPECT_EQ(oxrtest::Row(*again, 1), (Texts{"5", "6", "scrambled text", "7.25", "a,b"}));
    }
}

TEST_F(OxRecordBody, BodyNeedingMoreThan256ContinuationsIsRefusedWhole) {
    SilentPrintErr = true;
    auto t = oxrtest::MakeTable(file_);
    const int m = t->GetOrvex()->GetMaxLen();
    std::mt19937 g(11);
    std::string text(static_cast<size_t>(m + 256 * (m - 5)), ' ');
    for (char& c : text) c = static_cast<char>(1 + g() % 255);  // any byte but NUL: incompressible
    EXPECT_EQ(oxrtest::Insert(*t, {"1", "2", text, "3", "k"}), 0u);
    EXPECT_EQ(PrintErrStr(), AnsiString("レコードの書き込みができません。"));
    for (int idx = 2; idx <= 9; ++idx) EXPECT_EQ(oxrtest::CountKeys(*t, idx), 0) << idx;
    SilentPrintErr = false;
}

// A file without header record 1 has no body scramble, whatever file the table object opened before.
TEST_F(OxRecordBody, AFileWithoutHeaderRecordOneKeepsNoEarlierScramble) {
    OxrRecUniv = 4711;
    OxrRecUnivOpt = 1;
    oxrtest::MakeTable(file_).reset();
    // An older-layout table with its column list but no record 1.
    const std::string bare = dir_.File("bare.oxr");
    oxrtest::MakeOldLayoutFile(bare, true, false);
    COxRecord t;
    t.SetFileName(AnsiString(file_));
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(t.RecUniv(), 4711u);
    EXPECT_EQ(t.RecUnivOpt(), 1u);
    t.Close();
    t.SetFileName(AnsiString(bare));
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(t.RecUniv(), 0u);
    EXPECT_EQ(t.RecUnivOpt(), 0u);
}

// Reads inflate no further than the longest body the file can hold, so a longer body is not stored even
// when it compresses to fit; one at the limit is stored and reads back.
TEST_F(OxRecordBody, BodyLongerThanTheFileCanHoldIsRefusedEvenWhenItCompresses) {
    SilentPrintErr = true;
    auto t = oxrtest::MakeTable(file_);
    const int64_t max = oxr::MaxBodyLength(t->GetOrvex()->GetMaxLen());
    // Body: 8 head bytes, int 4, unsigned 4, string n + 1, real 6 + "3" + 1, keyword "k" + 1 = n + 27.
    const size_t fits = static_cast<size_t>(max) - 27;
    EXPECT_EQ(oxrtest::Insert(*t, {"1", "2", std::string(fits + 1, 'x'), "3", "k"}), 0u);
    for (int idx = 2; idx <= 9; ++idx) EXPECT_EQ(oxrtest::CountKeys(*t, idx), 0) << idx;
    uint32_t id = oxrtest::Insert(*t, {"1", "2", std::string(fits, 'x'), "3", "k"});
    ASSERT_NE(id, 0u);
    EXPECT_EQ(oxrtest::Row(*t, id)[2], std::string(fits, 'x'));
    SilentPrintErr = false;
}

// A replaced body is rewritten where it lies while old and new fit one engine record, and goes to and
// from continuation records when either does not; a body too long for the file leaves the record as it was.
TEST_F(OxRecordBody, ReplacedBodiesReadBackWhateverTheirLengthsAndLeaveTheirNeighboursAlone) {
    SilentPrintErr = true;
    OxrNoCompressSize = 1 << 30;  // lengths as written
    auto t = oxrtest::MakeTable(file_);
    const int m = t->GetOrvex()->GetMaxLen();
    ASSERT_EQ(oxrtest::Insert(*t, {"1", "2", "before", "3", "k"}), 1u);
    ASSERT_EQ(oxrtest::Insert(*t, {"4", "5", "neighbour", "6", "n"}), 2u);
    const Texts neighbour = oxrtest::Row(*t, 2);
    const auto replace = [&](const Texts& row) {
        COxrValueList values;
        Texts texts = {"1"};
        texts.insert(texts.end(), row.begin(), row.end());
        return t->Conv2Avlist(values, oxrtest::List(texts)) == 6 && t->ReplaceData(values);
    };
    const std::string longText(static_cast<size_t>(3 * m), 'L');
    const int64_t max = oxr::MaxBodyLength(m);
    struct Step {
        Texts row;
        bool continued;  // the body needs continuation records
    } steps[] = {
        {{"7", "8", "BEFORE", "9", "k"}, false},  // the same length: overwritten in place
        {{"7", "8", "a longer text", "9", "k,j"}, false},
        {{"7", "8", "", "9", ""}, false},
        {{"7", "8", longText, "9", "k"}, true},
        {{"7", "8", longText + "+", "9", "k"}, true},
        {{"7", "8", "short again", "9", "k"}, false},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(replace(step.row)) << step.row[2].size();
        EXPECT_EQ(oxrtest::Row(*t, 1), step.row);
        EXPECT_EQ(oxrtest::CountKeys(*t, 2), 2);
        EXPECT_EQ(oxrtest::CountKeys(*t, 8) > 0, step.continued) << step.row[2].size();
        EXPECT_EQ(oxrtest::Row(*t, 2), neighbour);
    }
    // Too long for the file: refused, the record and its entries as they were.
    EXPECT_FALSE(replace({"0", "0", std::string(static_cast<size_t>(max), 'x'), "0", "z"}));
    EXPECT_EQ(oxrtest::Row(*t, 1), steps[5].row);
    EXPECT_EQ(oxrtest::RefCount(*t, 5, "z"), -1);
    t.reset();
    auto again = oxrtest::OpenTable(file_);
    EXPECT_EQ(oxrtest::Row(*again, 1), steps[5].row);
    EXPECT_EQ(oxrtest::Row(*again, 2), neighbour);
    SilentPrintErr = false;
}

TEST_F(OxRecordBody, ColumnAddedLaterReadsEmptyAndRealKeepsItsText) {
    auto t = oxrtest::MakeTable(file_);
    ASSERT_EQ(oxrtest::Insert(*t, {"1", "2", "x", "1.50", "k"}), 1u);
    ASSERT_TRUE(t->AddColumn(AnsiString("late"), OxrTypeInt, 0));
    Texts row = oxrtest::Row(*t, 1);
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row[3], "1.50");
    EXPECT_EQ(row[5], "");
}

}  // namespace
