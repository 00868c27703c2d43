// Fetches of the records that satisfy a table's conditions: blocking and non-blocking on one file, and over
// a table of three files through reader threads (every row once with its id text, then -1), the column map
// of a further file, the no-thread mode, a consumer that stops early or stalls, and a file that fails to
// read. The first value under a condition.
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "OxRecordTestUtil.h"
#include "recfile/engine/OxBlockIo.h"
#include "recfile/engine/Tunables.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "recfile/table/OxrBodyCodec.h"
#include "recfile/table/OxrLayout.h"
#include "rtl/ErrorReport.h"
#include "rtl/FaultFileSystem.h"

namespace {

using oxrtest::Texts;

// A table that shows its reader threads and queue.
class FetchTable : public COxRecord {
public:
    size_t Threads() const { return threads_.size(); }
    int Waiting() {
        std::lock_guard<TMutex> lock(fetchMutex_);
        return batchesIn_ - batchesTaken_;
    }
};

// id text -> the row's display texts after the id.
using OxRecordFetchRows = std::map<std::string, Texts>;

// Calls GetRecNB until -1 (or `most` rows); fails on a repeated id or a fetch that does not end.
OxRecordFetchRows Drain(COxRecord& t, int most = -1) {
    OxRecordFetchRows rows;
    COxrValueList values;
    auto start = std::chrono::steady_clock::now();
    while (most < 0 || static_cast<int>(rows.size()) < most) {
        int r = t.GetRecNB(values);
        if (r < 0) break;
        if (r == 1) {
            Texts texts;
            for (int i = 1; i < values.Count(); ++i) texts.push_back(values.Get(i)->ToDisp().str());
            EXPECT_TRUE(rows.emplace(values.Get(0)->ToDisp().str(), texts).second) << "twice: " << values.Get(0)->ToDisp().str();
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) {
            ADD_FAILURE() << "the fetch did not end";
            break;
        }
    }
    return rows;
}

class OxRecordFetch : public ::testing::Test {
protected:
    // The readers run however busy the machine is (tunables_ restores the setting).
    OxRecordFetch() {
        SilentPrintErr = true;
        OxrReadersByIdle = 0;
    }
    ~OxRecordFetch() override { SilentPrintErr = false; }

    // A table file of the standard columns with n records: i = k, s = "<tag><k>", k = "w<k % 3>".
    std::string MakeFile(const std::string& name, const std::string& tag, int n) {
        std::string file = dir_.File(name);
        auto t = oxrtest::MakeTable(file);
        t->UpdBgn();
        for (int k = 1; k <= n; ++k)
            oxrtest::Insert(*t, {std::to_string(k), "1", tag + std::to_string(k), "0.5", "w" + std::to_string(k % 3)});
        t->UpdEnd();
        return file;
    }
    // The file names of a multi-file table over files holding n records each.
    std::string MakeFiles(int files, int n) {
        std::string names;
        for (int f = 0; f < files; ++f) {
            std::string tag = f == 0 ? "m" : "f" + std::to_string(f - 1) + "-";
            names += MakeFile("t" + std::to_string(f) + ".oxr", tag, n) + "\n";
        }
        return names;
    }
    std::unique_ptr<FetchTable> OpenMulti(const std::string& names) {
        auto t = std::make_unique<FetchTable>();
        t->SetFileName(AnsiString(names));
        EXPECT_EQ(t->Open(), 0);
        t->SetFlagMultiFile(true);
        return t;
    }
    std::unique_ptr<FetchTable> MultiTable(int files, int n) { return OpenMulti(MakeFiles(files, n)); }
    oxtest::TempDir dir_;
    oxtest::TunablesGuard tunables_;
};

TEST_F(OxRecordFetch, OneFileBlockingAndNonBlockingWithoutThreads) {
    auto t = std::make_unique<FetchTable>();
    t->SetFileName(AnsiString(MakeFile("one.oxr", "s", 30)));
    ASSERT_EQ(t->Open(), 0);
    COxrValueList values;
    // No condition: nothing.
    EXPECT_FALSE(t->GetRec(values));
    EXPECT_EQ(t->GetRecNB(values), -1);
    t->AddCond("i", oxr::OpGrtEql, "10");
    t->AddCond("i", oxr::OpLes, "20");
    t->AddCondEnd();
    std::set<std::string> blocking;
    while (t->GetRec(values)) blocking.insert(values.Get(3)->ToDisp().str());
    EXPECT_EQ(blocking.size(), 10u);
    EXPECT_TRUE(blocking.count("s10") && blocking.count("s19"));
    t->ClearCond();
    t->AddCond("s", oxr::OpLike, "s2%");
    t->AddCondEnd();
    OxRecordFetchRows rows = Drain(*t);
    EXPECT_EQ(t->Threads(), 0u);
    EXPECT_EQ(rows.size(), 11u);  // s2 and s20..s29
    EXPECT_EQ(rows["2"], (Texts{"2", "1", "s2", "0.5", "w2"}));
    EXPECT_FALSE(t->FetchFailed());
    // The first value under a condition.
    AnsiString first;
    EXPECT_FALSE(t->GetColumn("nope", first));
    t->ClearCond();
    EXPECT_FALSE(t->GetColumn("s", first));
    t->AddCond("i", oxr::OpEql, "7");
    t->AddCondEnd();
    ASSERT_TRUE(t->GetColumn("s", first));
    EXPECT_EQ(first, "s7");
    t->ClearCond();
    t->AddCond("i", oxr::OpGrt, "99");
    t->AddCondEnd();
    EXPECT_FALSE(t->GetColumn("s", first));
    // The column names, __REC__ID__ first.
    std::unique_ptr<TStringList> names(t->ListCol(nullptr));
    EXPECT_EQ(names->CommaText(), "__REC__ID__,i,u,s,r,k");
}

TEST_F(OxRecordFetch, ThreeFilesEachHoldingRecord17GiveEveryRowOnceWithItsIdText) {
    auto t = MultiTable(3, 20);
    t->AddCond(oxr::kRecIdColumn, oxr::OpAll, "");
    t->AddCondEnd();
    OxRecordFetchRows rows = Drain(*t);
    EXPECT_EQ(t->Threads(), 3u);
    EXPECT_EQ(rows.size(), 60u);
    EXPECT_EQ(rows["17"][2], "m17");
    EXPECT_EQ(rows["0_17"][2], "f0-17");
    EXPECT_EQ(rows["1_17"][2], "f1-17");
    COxrValueList values;
    EXPECT_EQ(t->GetRecNB(values), -1);
    // An id text names one record of one file.
    for (const char* id : {"17", "0_17", "1_17"}) {
        t->ClearCond();
        t->AddCond(oxr::kRecIdColumn, oxr::OpEql, id);
        t->AddCondEnd();
        OxRecordFetchRows one = Drain(*t);
        ASSERT_EQ(one.size(), 1u) << id;
        EXPECT_EQ(one.begin()->first, id);
    }
    // A condition on a column is given to every file.
    t->ClearCond();
    t->AddCond("i", oxr::OpGrt, "18");
    t->AddCondEnd();
    rows = Drain(*t);
    std::set<std::string> ids;
    for (const auto& r : rows) ids.insert(r.first);
    EXPECT_EQ(ids, (std::set<std::string>{"19", "20", "0_19", "0_20", "1_19", "1_20"}));
}

TEST_F(OxRecordFetch, RowsOfAFurtherFileComeInTheMainTableColumnOrder) {
    std::string main = MakeFile("main.oxr", "m", 3);
    // The further file lacks r, has its columns in another order and one more column.
    std::string other = dir_.File("other.oxr");
    {
        COxRecord f;
        f.SetFileName(AnsiString(other));
        ASSERT_TRUE(f.AddColumn("extra", OxrTypeString, 0));
        ASSERT_TRUE(f.AddColumn("s", OxrTypeString, 0));
        ASSERT_TRUE(f.AddColumn("k", OxrTypeKeyword, 0));
        ASSERT_TRUE(f.AddColumn("u", OxrTypeUnsigned, 0));
        ASSERT_TRUE(f.AddColumn("i", OxrTypeInt, 0));
        ASSERT_TRUE(f.Insert(oxrtest::List({"extra", "s", "k", "u", "i"}), oxrtest::List({"x", "o1", "a,b", "4", "-2"})));
    }
    for (bool noThread : {false, true}) {
        FetchTable t;
        t.SetFileName(AnsiString(main + "\n" + other));
        ASSERT_EQ(t.Open(), 0);
        t.SetFlagMultiFile(true);
        t.SetFlagNoThread(noThread);
        t.AddCond("s", oxr::OpLike, "%1");
        t.AddCondEnd();
        OxRecordFetchRows rows = Drain(t);
        ASSERT_EQ(rows.size(), 2u) << noThread;
        EXPECT_EQ(rows["1"], (Texts{"1", "1", "m1", "0.5", "w1"}));
        EXPECT_EQ(rows["0_1"], (Texts{"-2", "4", "o1", "", "a,b"})) << noThread;
    }
}

TEST_F(OxRecordFetch, NoThreadModeReadsTheFilesInOrder) {
    auto t = MultiTable(3, 4);
    t->SetFlagNoThread(true);
    t->AddCond("i", oxr::OpGrt, "2");
    t->AddCondEnd();
    std::vector<std::string> ids;
    COxrValueList values;
    for (int r; (r = t->GetRecNB(values)) >= 0;)
        if (r == 1) ids.push_back(values.Get(0)->ToDisp().str());
    EXPECT_EQ(ids, (std::vector<std::string>{"3", "4", "0_3", "0_4", "1_3", "1_4"}));
}

TEST_F(OxRecordFetch, StoppingMidwayEndsEveryReaderAndAStalledConsumerKeepsTheQueueBounded) {
    auto t = MultiTable(4, 1500);
    for (int round = 0; round < 3; ++round) {
        t->AddCond(oxr::kRecIdColumn, oxr::OpAll, "");
        t->AddCondEnd();
        OxRecordFetchRows some = Drain(*t, 5 + 40 * round);
        EXPECT_EQ(some.size(), static_cast<size_t>(5 + 40 * round));
        t->ClearCond();
        EXPECT_EQ(t->Threads(), 0u);
        EXPECT_EQ(t->Waiting(), 0);
    }
    t->AddCond(oxr::kRecIdColumn, oxr::OpAll, "");
    t->AddCondEnd();
    OxRecordFetchRows first = Drain(*t, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LE(t->Waiting(), 33 + 4);
    OxRecordFetchRows rest = Drain(*t);
    EXPECT_EQ(first.size() + rest.size(), 6000u);
    // Closing the table also stops its readers.
    t->ClearCond();
    t->AddCond("i", oxr::OpGrt, "0");
    t->AddCondEnd();
    Drain(*t, 3);
    t->Close();
    EXPECT_EQ(t->Threads(), 0u);
}

TEST_F(OxRecordFetch, ABodyThatCannotBeReadIsSkippedAndReported) {
    auto t = std::make_unique<FetchTable>();
    t->SetFileName(AnsiString(MakeFile("one.oxr", "s", 30)));
    ASSERT_EQ(t->Open(), 0);
    // Record 5's body claims more bytes than it holds.
    COrvex& f = *t->GetOrvex();
    std::vector<unsigned char> rec(static_cast<size_t>(f.GetMaxLen()) + 1);
    unsigned char id[4];
    oxrbe::Put32(id, 5);
    int len = 0;
    ASSERT_TRUE(f.SetIdx(oxr::kIdxBody) && f.GainEqlRec(len, id, rec.data()));
    oxrbe::Put32(rec.data() + oxr::kBodyLenPos, static_cast<uint32_t>(len + 1));
    ASSERT_TRUE(f.UpdRec(rec.data(), len));
    // Record 6 is gone but for its index entries: a record deleted meanwhile is no failure.
    t->AddCond("i", oxr::OpEql, "6");
    t->AddCondEnd();
    oxrbe::Put32(id, 6);
    ASSERT_TRUE(f.SetIdx(oxr::kIdxBody) && f.DelRec(id));
    PrintErr("none");
    EXPECT_TRUE(Drain(*t).empty());
    EXPECT_FALSE(t->FetchFailed());
    // Through a column's index, and by the walk of every body.
    for (const auto& cond : {std::make_pair("i", oxr::OpGrt), std::make_pair(oxr::kRecIdColumn, oxr::OpAll)}) {
        PrintErr("none");
        t->ClearCond();
        t->AddCond(cond.first, cond.second, cond.second == oxr::OpAll ? "" : "0");
        t->AddCondEnd();
        OxRecordFetchRows rows = Drain(*t);
        EXPECT_EQ(rows.size(), 28u) << cond.first;
        EXPECT_EQ(rows.count("5"), 0u);
        EXPECT_EQ(rows["7"], (Texts{"7", "1", "s7", "0.5", "w1"}));
        EXPECT_TRUE(t->FetchFailed());
        EXPECT_EQ(std::string(PrintErrStr().c_str()), "レコードの読み込みができません。\r\nファイル：" + t->GetFileName().str());
    }
}

TEST_F(OxRecordFetch, AFileThatCannotBeReadEndsTheFetchAsFailed) {
    std::string names = MakeFiles(3, 400);
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    // Through a column's index, and by the walk of every body.
    for (const auto& cond : {std::make_pair("i", oxr::OpGrt), std::make_pair(oxr::kRecIdColumn, oxr::OpAll)}) {
        fs.Reset();
        auto t = OpenMulti(names);
        t->AddCond(cond.first, cond.second, cond.second == oxr::OpAll ? "" : "0");
        t->AddCondEnd();
        fs.FailReadsFrom(40);
        PrintErr("none");
        OxRecordFetchRows rows = Drain(*t);
        EXPECT_LT(rows.size(), 1200u) << cond.first;
        EXPECT_TRUE(t->FetchFailed());
        EXPECT_EQ(std::string(PrintErrStr().c_str()), "レコードの読み込みができません。\r\nファイル：" + t->GetFileName().str());
        t->Close();
    }
    FileSystem::SetDefault(nullptr);
}

// A walk over the index of i gives the ids out of their order (i runs through a permutation of the ids):
// the rows come in the order of i all the same, across batches of growing size, and so they do when the
// walk goes on by blocking requests half way through a batch; a change another handle makes to a record
// whose body was already read ahead, and the deletion of another, are what the rest of the walk shows.
TEST_F(OxRecordFetch, RowsOfAnIndexOnAnotherColumnComeInItsOrderAndSeeChangesMadeMeanwhile) {
    constexpr int n = 700;
    const std::string file = dir_.File("perm.oxr");
    {
        auto t = oxrtest::MakeTable(file);
        t->UpdBgn();
        for (int k = 1; k <= n; ++k)
            oxrtest::Insert(*t, {std::to_string(k * 311 % n), "1", "s" + std::to_string(k), "0.5", "w"});
        t->UpdEnd();
    }
    auto t = std::make_unique<FetchTable>();
    t->SetFileName(AnsiString(file));
    ASSERT_EQ(t->Open(), 0);
    auto writer = oxrtest::OpenTable(file);
    // The ids of i = 5 and i = 6 lie far apart: both bodies are read ahead with the first batch.
    auto idOf = [](int i) {
        for (int k = 1; k <= n; ++k)
            if (k * 311 % n == i) return k;
        return 0;
    };
    const int changed = idOf(5), deleted = idOf(6);
    for (const bool meanwhile : {false, true}) {
        t->ClearCond();
        t->AddCond("i", oxr::OpGrtEql, "0");
        t->AddCondEnd();
        COxrValueList values;
        std::vector<std::pair<int, std::string>> rows;  // (i, s) in the order fetched
        auto take = [&] { rows.emplace_back(std::stoi(values.Get(1)->ToDisp().str()), values.Get(3)->ToDisp().str()); };
        // Without a change meanwhile the walk goes on by blocking requests after 40 rows.
        for (int r; (meanwhile || rows.size() < 40) && (r = t->GetRecNB(values)) >= 0;) {
            if (r != 1) continue;
            take();
            if (meanwhile && rows.size() == 1) {
                ASSERT_TRUE(writer->ReplaceData(oxrtest::List({std::to_string(changed), "5", "1", "new", "0.5", "w"})));
                ASSERT_TRUE(writer->DelRecById(AnsiString(std::to_string(deleted))));
            }
        }
        while (!meanwhile && t->GetRec(values)) take();
        ASSERT_EQ(rows.size(), meanwhile ? n - 1u : static_cast<size_t>(n));
        for (size_t r = 0; r < rows.size(); ++r) {
            const int i = meanwhile && r >= 6 ? static_cast<int>(r) + 1 : static_cast<int>(r);
            EXPECT_EQ(rows[r].first, i) << r;
            const std::string s = meanwhile && i == 5 ? "new" : "s" + std::to_string(idOf(i));
            EXPECT_EQ(rows[r].second, s) << r;
        }
        EXPECT_FALSE(t->FetchFailed());
    }
}

}  // namespace
