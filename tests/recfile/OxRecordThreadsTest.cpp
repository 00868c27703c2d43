// The reader threads of a multi-file table over stand-in files that produce numbered rows: every row once
// with its id text, then -1; a row the caller holds stays as given until its next call, whatever the caller
// does with its lists; a bounded queue while the consumer stalls; pause and resume; a consumer that stops
// early; a reader whose file fails; the no-thread mode; a lone file read beside. No event loop runs
// anywhere.
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "OxTestUtil.h"
#include "recfile/engine/Tunables.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxRecordTh.h"
#include "recfile/table/OxrBodyCodec.h"
#include "recfile/table/OxrColInfoList.h"
#include "recfile/values/OxrBigEndian.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"

namespace {

// A file of `rows` records with ids 1..rows: value 0 the id, value 1 the text "<tag>:<id>", made as a real
// file makes them, from the plain body it read. Every `idleEvery`-th call
// yields 0 (nothing yet); with failAt > 0 the file fails (a read failure) after that many rows.
class RowFile : public COxRecord {
public:
    RowFile(std::string tag, int rows, int idleEvery = 0, int failAt = 0)
        : tag_(std::move(tag)), rows_(rows), idleEvery_(idleEvery), failAt_(failAt) {
        columns_ = std::make_unique<COxrColInfoList>();
        columns_->CreateItem()->Type = OxrTypeUnsigned;
        columns_->CreateItem()->Type = OxrTypeString;
    }

    int GetRecSubNB(COxrValueList& values) override {
        ++calls_;
        readBy_ = std::this_thread::get_id();
        if (idleEvery_ > 0 && calls_ % idleEvery_ == 0) return 0;
        if (failAt_ > 0 && next_ > failAt_) {
            fetchFailed_ = true;
            return -1;
        }
        if (next_ > rows_) return -1;
        const std::string text = tag_ + ":" + std::to_string(next_);
        body_.Clear();
        body_.Fill(0, oxr::kBodyHeadLen);
        oxrbe::Put32(body_.Data(), static_cast<uint32_t>(next_));
        body_.Add(text.c_str(), static_cast<int>(text.size()) + 1);
        oxrbe::Put32(body_.Data() + oxr::kBodyLenPos, static_cast<uint32_t>(body_.Length()));
        ++next_;
        return MakeValueList(values, body_, *columns_) ? 1 : -1;
    }

    // The thread that read the last record.
    std::thread::id ReadBy() const { return readBy_; }

private:
    std::atomic<std::thread::id> readBy_{};
    std::string tag_;
    int rows_;
    int idleEvery_;
    int failAt_;
    int next_ = 1;
    int calls_ = 0;
};

// The main file with further files that it owns.
class MultiFile : public RowFile {
public:
    using RowFile::RowFile;
    // The readers call this object's overrides: stop them before those go.
    ~MultiFile() override { ClearThList(); }
    void AddFurther(RowFile* file) {
        subFiles_.AddObject(AnsiString("further"), file);
        multiFile_ = true;
    }
    // Batches handed over and not yet taken.
    int Waiting() {
        std::lock_guard<TMutex> lock(fetchMutex_);
        return batchesIn_ - batchesTaken_;
    }
    bool Paused() {
        std::lock_guard<TMutex> lock(fetchMutex_);
        return paused_;
    }
    size_t Threads() const { return threads_.size(); }
};

struct OxRecordThreadsRow {
    std::string id;
    std::string text;
    bool operator<(const OxRecordThreadsRow& o) const { return id < o.id || (id == o.id && text < o.text); }
};

// Calls GetRecNB until -1 (or maxRows rows), collecting rows; fails the test on a hang.
std::vector<OxRecordThreadsRow> OxRecordThreadsDrain(COxRecord& t, int maxRows = -1) {
    std::vector<OxRecordThreadsRow> rows;
    COxrValueList values;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (maxRows >= 0 && static_cast<int>(rows.size()) >= maxRows) break;
        int r = t.GetRecNB(values);
        if (r < 0) break;
        if (r == 1) rows.push_back({values.Get(0)->ToDisp().c_str(), values.Get(1)->ToDisp().c_str()});
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
            ADD_FAILURE() << "the fetch did not end";
            break;
        }
    }
    return rows;
}

class OxRecordThreads : public ::testing::Test {
protected:
    // The readers run however busy the machine is (tunables_ restores the setting).
    OxRecordThreads() {
        SilentPrintErr = true;
        OxrReadersByIdle = 0;
    }
    ~OxRecordThreads() override { SilentPrintErr = false; }
    oxtest::TunablesGuard tunables_;
};

TEST_F(OxRecordThreads, EveryRowOfEveryFileOnceWithItsIdTextThenTheEnd) {
    MultiFile t("main", 40, 7);
    t.AddFurther(new RowFile("f0", 17, 3));
    t.AddFurther(new RowFile("f1", 100));
    std::vector<OxRecordThreadsRow> rows = OxRecordThreadsDrain(t);
    EXPECT_EQ(t.Threads(), 3u);
    std::set<OxRecordThreadsRow> seen(rows.begin(), rows.end());
    EXPECT_EQ(rows.size(), 157u);
    EXPECT_EQ(seen.size(), rows.size());
    EXPECT_TRUE(seen.count({"17", "main:17"}));
    EXPECT_TRUE(seen.count({"0_17", "f0:17"}));
    EXPECT_TRUE(seen.count({"1_17", "f1:17"}));
    EXPECT_TRUE(seen.count({"1_100", "f1:100"}));
    // The end stays the end.
    COxrValueList values;
    EXPECT_EQ(t.GetRecNB(values), -1);
    EXPECT_FALSE(t.FetchFailed());
}

TEST_F(OxRecordThreads, ARowStaysAsGivenUntilTheNextCallWhateverTheCallerDoesWithItsLists) {
    // The readers run on meanwhile; the caller empties its list before a call (as the query layer does),
    // fetches into two lists by turns, or adds values of its own.
    const int rows = 3000;
    MultiFile t("main", rows, 5);
    for (int i = 0; i < 2; ++i) t.AddFurther(new RowFile("f" + std::to_string(i), rows, 7));
    COxrValueList lists[2];
    std::set<OxRecordThreadsRow> seen;
    int calls = 0;
    for (int r = 0; r >= 0;) {
        COxrValueList& values = lists[calls % 2];
        if (calls % 3 == 0) values.ClearObj();
        if (calls % 5 == 0) values.Add(new COxrValue("own"));
        ++calls;
        r = t.GetRecNB(values);
        if (r != 1) continue;
        ASSERT_EQ(values.Count(), 2);
        const OxRecordThreadsRow row{values.Get(0)->ToDisp().c_str(), values.Get(1)->ToDisp().c_str()};
        seen.insert(row);
        if (seen.size() % 500 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_EQ(values.Get(0)->ToDisp().c_str(), row.id);
            EXPECT_EQ(values.Get(1)->ToDisp().c_str(), row.text);
        }
    }
    EXPECT_EQ(seen.size(), 3u * rows);
    EXPECT_TRUE(seen.count({"1_" + std::to_string(rows), "f1:" + std::to_string(rows)}));
}

TEST_F(OxRecordThreads, QueueStaysBoundedWhileTheConsumerStallsAndDrainsAfterwards) {
    const int rows = 20000;
    MultiFile t("main", rows);
    for (int i = 0; i < 3; ++i) t.AddFurther(new RowFile("f" + std::to_string(i), rows));
    COxrValueList values;
    int got = 0;
    while (got == 0) got += t.GetRecNB(values) == 1;
    // The consumer is busy elsewhere: the readers stop once more than 32 batches wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int waiting = t.Waiting();
    EXPECT_GE(waiting, 32);
    EXPECT_LE(waiting, 33 + 4);
    EXPECT_TRUE(t.Paused());
    // A slow consumer: the queue never grows past the limit and the readers resume once it drains.
    int most = 0;
    for (;;) {
        int r = t.GetRecNB(values);
        if (r < 0) break;
        if (r == 1 && ++got % 2000 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        most = std::max(most, t.Waiting());
    }
    EXPECT_EQ(got, 4 * rows);
    EXPECT_LE(most, 33 + 4);
}

TEST_F(OxRecordThreads, PauseHoldsTheReadersUntilTheQueueDrains) {
    MultiFile t("main", 5000);
    t.AddFurther(new RowFile("f0", 5000));
    COxrValueList values;
    while (t.GetRecNB(values) != 1) {
    }
    t.GetRecPause();
    EXPECT_TRUE(t.Paused());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int held = t.Waiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Paused readers hand over at most the batch they were filling.
    EXPECT_LE(t.Waiting(), held + 2);
    std::vector<OxRecordThreadsRow> rest = OxRecordThreadsDrain(t);
    EXPECT_EQ(rest.size(), 9999u);
    EXPECT_FALSE(t.Paused());
}

TEST_F(OxRecordThreads, ConsumerStoppingEarlyEndsEveryReader) {
    for (int round = 0; round < 20; ++round) {
        MultiFile t("main", 100000);
        for (int i = 0; i < 3; ++i) t.AddFurther(new RowFile("f" + std::to_string(i), 100000, 5));
        std::vector<OxRecordThreadsRow> some = OxRecordThreadsDrain(t, 10 + round * 50);
        EXPECT_EQ(some.size(), static_cast<size_t>(10 + round * 50));
        if (round % 2 == 0) t.GetRecPause();  // paused readers are woken to end
        t.ClearThList();
        EXPECT_EQ(t.Threads(), 0u);
        EXPECT_EQ(t.Waiting(), 0);
    }
    // The destructor stops readers still running.
    MultiFile t("main", 100000);
    t.AddFurther(new RowFile("f0", 100000));
    OxRecordThreadsDrain(t, 5);
}

TEST_F(OxRecordThreads, AReaderThatFailsIsReportedAndTheFetchIsMarkedTruncated) {
    MultiFile t("main", 300);
    t.AddFurther(new RowFile("f0", 300, 0, 120));
    t.AddFurther(new RowFile("f1", 300));
    PrintErr("none");
    std::vector<OxRecordThreadsRow> rows = OxRecordThreadsDrain(t);
    EXPECT_EQ(rows.size(), 720u);
    EXPECT_TRUE(t.FetchFailed());
    EXPECT_EQ(std::string(PrintErrStr().c_str()), "レコードの読み込みができません。\r\nファイル：" + t.GetFileName().str());
    // A new fetch starts clean.
    t.ClearThList();
    EXPECT_FALSE(t.FetchFailed());
}

TEST_F(OxRecordThreads, SingleFileFailureIsMarkedToo) {
    RowFile t("main", 50, 0, 10);
    std::vector<OxRecordThreadsRow> rows = OxRecordThreadsDrain(t);
    EXPECT_EQ(rows.size(), 10u);
    EXPECT_TRUE(t.FetchFailed());
}

TEST_F(OxRecordThreads, NoThreadModeReadsTheFilesOneAfterTheOther) {
    MultiFile t("main", 3, 2);
    t.AddFurther(new RowFile("f0", 2));
    t.AddFurther(new RowFile("f1", 1));
    t.SetFlagNoThread(true);
    std::vector<OxRecordThreadsRow> rows = OxRecordThreadsDrain(t);
    std::vector<std::string> ids;
    for (const OxRecordThreadsRow& r : rows) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "0_1", "0_2", "1_1"}));
    EXPECT_FALSE(t.FetchFailed());
}

TEST_F(OxRecordThreads, ALoneFileReadBesideGivesItsRowsInOrderOnAReaderWhereThreadsMayRun) {
    // rows, every idleEvery-th call idle, failure after failAt rows, read beside, no-thread flag, and
    // whether a reader thread read the file.
    struct Case {
        int rows, idleEvery, failAt;
        bool beside, noThread, byReader;
    };
    const Case cases[] = {
        {500, 0, 0, false, false, false}, {500, 0, 0, true, false, true},  {500, 3, 0, true, false, true},
        {500, 0, 0, true, true, false},   {500, 0, 120, true, false, true}, {0, 0, 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << c.rows << " idle " << c.idleEvery << " fail " << c.failAt
                                        << " beside " << c.beside << " noThread " << c.noThread);
        MultiFile t("main", c.rows, c.idleEvery, c.failAt);
        t.SetFlagReadBeside(c.beside);
        t.SetFlagNoThread(c.noThread);
        std::vector<OxRecordThreadsRow> rows = OxRecordThreadsDrain(t);
        const int expected = c.failAt > 0 ? c.failAt : c.rows;
        ASSERT_EQ(rows.size(), static_cast<size_t>(expected));
        for (int i = 0; i < expected; ++i) {
            EXPECT_EQ(rows[static_cast<size_t>(i)].id, std::to_string(i + 1));
            EXPECT_EQ(rows[static_cast<size_t>(i)].text, "main:" + std::to_string(i + 1));
        }
        EXPECT_EQ(t.FetchFailed(), c.failAt > 0);
        EXPECT_EQ(t.ReadBy() != std::this_thread::get_id(), c.byReader);
        // The end stays the end.
        COxrValueList values;
        EXPECT_EQ(t.GetRecNB(values), -1);
    }
}

}  // namespace
