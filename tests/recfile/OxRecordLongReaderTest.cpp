// A table object kept open in one process while two other processes write: it must see every row a
// finished change left, through every index, by id and by a full fetch. Writers insert in rounds and
// delete the rows of two rounds before (so blocks split, merge and come back from the free lists); the
// reader looks each row up by every column the moment it sees the row's id.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "OxRecordSharedTable.h"
#include "OxRecordTestUtil.h"
#include "recfile/conditions/OxrCondCodes.h"
#include "rtl/ErrorReport.h"

namespace {

using oxrtest::Texts;

// What the reader counted, sent to the test after each round.
struct ReaderCounts {
    int seen = 0;          // distinct row ids seen
    int missed = 0;        // look-ups by a column value that did not yield the row
    int missedAgain = 0;   // ... and did not either when asked again at once
    int failedFetch = 0;   // rows whose body could not be read, fetches that reported a failure
    int lookups = 0;
};

// The column values of the row numbered u: unique in every column (the real is exact in binary).
Texts RowValues(unsigned u) {
    return {std::to_string(-static_cast<int>(u)), std::to_string(u), "s" + std::to_string(u) + std::string(40, 'x'),
            std::to_string(u) + ".5", "k" + std::to_string(u)};
}

// True when the condition column = value yields the row id (and the fetch reports no failure).
bool Finds(COxRecord& t, const std::string& column, const std::string& value, uint32_t id, ReaderCounts& n) {
    t.ClearCond();
    t.AddCond(AnsiString(column), oxr::OpEql, AnsiString(value));
    t.AddCondEnd();
    COxrValueList values;
    bool found = false;
    while (t.GetRec(values))
        if (values.Get(0)->GetUnsigned() == id) found = true;
    if (t.FetchFailed()) ++n.failedFetch;
    ++n.lookups;
    return found;
}

// Reads the row and looks it up by each column's value.
void CheckRow(COxRecord& t, uint32_t id, ReaderCounts& n) {
    Texts row;
    if (!oxrtest::Row(t, id, row)) {
        ++n.failedFetch;
        return;
    }
    for (size_t c = 0; c < oxrtest::Names().size(); ++c) {
        if (Finds(t, oxrtest::Names()[c], row[c], id, n)) continue;
        ++n.missed;
        if (!Finds(t, oxrtest::Names()[c], row[c], id, n)) ++n.missedAgain;
    }
}

// The reader process: opens the table before any writer starts (says so on out), then checks every new
// id it sees until in tells it a number of ids to have seen, when it reports its counts; -1 ends it.
[[noreturn]] void Reader(const std::string& file, int in, int out) {
    SilentPrintErr = true;
    COxRecord t;
    t.SetFileName(AnsiString(file));
    ReaderCounts n;
    const bool opened = t.Open() == 0;
    if (write(out, &n, sizeof n) != sizeof n || !opened) _exit(2);
    std::set<uint32_t> seen;
    int target = 0;
    auto since = std::chrono::steady_clock::now();
    for (;;) {
        struct pollfd p = {in, POLLIN, 0};
        if (poll(&p, 1, 0) == 1) {
            int v = 0;
            if (read(in, &v, sizeof v) != sizeof v || v < 0) _exit(0);
            target = v;
            since = std::chrono::steady_clock::now();
        }
        for (uint32_t id : oxrtest::BodyIds(t)) {
            if (!seen.insert(id).second) continue;
            CheckRow(t, id, n);
        }
        n.seen = static_cast<int>(seen.size());
        // Rows the reader cannot find at all are reported after a while instead of waiting for ever.
        if (target > 0 && (n.seen >= target || std::chrono::steady_clock::now() - since > std::chrono::seconds(60))) {
            if (write(out, &n, sizeof n) != sizeof n) _exit(3);
            target = 0;
        }
    }
}

class OxRecordLongReader : public oxrtest::SharedTable {};

TEST_F(OxRecordLongReader, SeesEveryRowThroughEveryIndexWhileTwoProcessesWrite) {
#if defined(__SANITIZE_THREAD__)
    const int rounds = 3, perRound = 400;  // the engine runs many times slower under ThreadSanitizer
#else
    const int rounds = 4, perRound = 1000;
#endif
    int toReader[2], fromReader[2];
    ASSERT_EQ(pipe(toReader), 0);
    ASSERT_EQ(pipe(fromReader), 0);
    pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        close(toReader[1]);
        close(fromReader[0]);
        Reader(file, toReader[0], fromReader[1]);
    }
    close(toReader[0]);
    close(fromReader[1]);
    ReaderCounts n;
    ASSERT_EQ(read(fromReader[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "the reader did not open the table";
    int inserted = 0;
    for (int round = 0; round < rounds; ++round) {
        TwoWriters([&](COxRecord& t, int c) {
            for (int k = 0; k < perRound; ++k) {
                const unsigned u = static_cast<unsigned>((round * 2 + c) * perRound + k + 1);
                if (oxrtest::Insert(t, RowValues(u)) == 0) return false;
                // Two of every three rows of two rounds before go again. Their ids are not known here: the
                // row of u is found by its unique value.
                if (round >= 2 && k % 3 != 0) {
                    const unsigned old = static_cast<unsigned>(((round - 2) * 2 + c) * perRound + k + 1);
                    t.ClearCond();
                    t.AddCond("u", oxr::OpEql, AnsiString(std::to_string(old)));
                    t.AddCondEnd();
                    COxrValueList values;
                    if (!t.GetRec(values)) return false;
                    const uint32_t id = values.Get(0)->GetUnsigned();
                    t.ClearCond();
                    if (!t.DelRecById(AnsiString(std::to_string(id)))) return false;
                }
            }
            return true;
        });
        inserted += 2 * perRound;
        ASSERT_EQ(write(toReader[1], &inserted, sizeof inserted), static_cast<ssize_t>(sizeof inserted));
        ASSERT_EQ(read(fromReader[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
        EXPECT_EQ(n.seen, inserted) << "round " << round;
        EXPECT_EQ(n.missed, 0) << "round " << round << ", missed again at once: " << n.missedAgain << " of "
                               << n.lookups << " look-ups";
        EXPECT_EQ(n.failedFetch, 0) << "round " << round;
    }
    const int stop = -1;
    ASSERT_EQ(write(toReader[1], &stop, sizeof stop), static_cast<ssize_t>(sizeof stop));
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(toReader[1]);
    close(fromReader[0]);
    // A table opened now agrees: every row of the last two rounds and a third of the earlier ones.
    auto t = oxrtest::OpenTable(file);
    EXPECT_EQ(oxrtest::BodyIds(*t).size(),
              static_cast<size_t>(2 * 2 * perRound + 2 * (rounds - 2) * ((perRound + 2) / 3)));
    AnsiString problem;
    EXPECT_EQ(t->VerifyColIndex(problem), 0) << problem.c_str();
}

}  // namespace
