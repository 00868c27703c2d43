// Making a table across crashes: the machine or the process stops at every write point while a table is
// made (inside a batch: the table with all its columns as one change; outside: the empty table, then
// each column a change of its own). After the crash there is no table at all, or one that opens whole,
// passes the file check and takes records; the making can then simply be run again.
#include <functional>
#include <string>

#include "OxRecordTestUtil.h"
#include "rtl/ErrorReport.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/Files.h"

namespace {

using oxrtest::Texts;

const int kTypes[] = {OxrTypeInt, OxrTypeUnsigned, OxrTypeString, OxrTypeReal, OxrTypeKeyword};

// Makes the standard test table in file, u without an index; true when every step answered true.
bool MakeInBatch(const std::string& file) {
    COxRecord t;
    t.SetFileName(AnsiString(file));
    t.UpdBgn();
    bool ok = true;
    for (size_t i = 0; i < oxrtest::Names().size(); ++i)
        ok = t.AddColumn(AnsiString(oxrtest::Names()[i]), kTypes[i], 0) && ok;
    if (ok) t.GetColInfoList()->Get(2)->Flags |= oxr::kFlagNoIndex;
    ok = t.WriteColInfoList() && ok;
    ok = t.UpdEnd() && ok;
    t.Close();
    return ok;
}

bool MakeColumnByColumn(const std::string& file) {
    COxRecord t;
    t.SetFileName(AnsiString(file));
    bool ok = true;
    for (size_t i = 0; i < oxrtest::Names().size(); ++i)
        ok = t.AddColumn(AnsiString(oxrtest::Names()[i]), kTypes[i], 0) && ok;
    t.Close();
    return ok;
}

// The columns of the table in file after __REC__ID__ (with the flag of u), or "" when it cannot be opened.
std::string Columns(const std::string& file) {
    COxRecord t;
    t.SetFileName(AnsiString(file));
    if (t.Open() < 0) return "";
    std::string out;
    for (int i = 1; i < t.GetColInfoList()->Count(); ++i) {
        const COxrColInfo* c = t.GetColInfoList()->Get(i);
        out += c->Name.str() + ":" + std::to_string(c->Type) + ((c->Flags & oxr::kFlagNoIndex) ? "-" : "") + " ";
    }
    return out;
}

class OxRecordCreateCrash : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        SyncMode_OX = 1;
        const std::string clean = dir_.File("clean.oxr");
        ASSERT_TRUE(MakeInBatch(clean));
        whole_ = Columns(clean);
        ASSERT_EQ(whole_, "i:1 u:2- s:3 r:4 k:5 ");
    }
    void TearDown() override { SilentPrintErr = false; }

    // Makes the table once for every write point, crashing there; accepted(columns) tells whether what
    // an open after the crash finds is allowed.
    void CrashEverywhere(const std::function<bool(const std::string&)>& make, const std::string& whole,
                         const std::function<bool(const std::string&)>& accepted) {
        int crashes = 0, none = 0;
        for (long at = 1;; ++at) {
            const std::string file = dir_.File("t" + std::to_string(at) + ".oxr");
            const auto kind = static_cast<FaultFileSystem::CrashKind>(at % 3);
            bool made = false, crashed = false;
            {
                FaultFileSystem fs;
                FileSystem::SetDefault(&fs);
                fs.CrashAfterWrites(at, kind, static_cast<unsigned>(at));
                made = make(file);
                crashed = fs.Crashed();
                FileSystem::SetDefault(nullptr);
            }
            if (!crashed) {
                EXPECT_TRUE(made);
                EXPECT_EQ(Columns(file), whole);
                break;
            }
            ++crashes;
            if (!FileExists(AnsiString(file))) {
                ++none;
                // Nothing was left in the way: making the table again succeeds.
                EXPECT_TRUE(make(file)) << "crash at " << at;
                EXPECT_EQ(Columns(file), whole) << "crash at " << at;
                continue;
            }
            const std::string columns = Columns(file);
            EXPECT_TRUE(accepted(columns)) << "crash at " << at << ": " << columns;
            EXPECT_EQ(COrvex::Check(file.c_str()), 0) << "crash at " << at;
            auto t = oxrtest::OpenTable(file);
            ASSERT_TRUE(t->IsOpen()) << "crash at " << at;
            if (columns.empty()) continue;
            uint32_t id = 0;
            EXPECT_TRUE(t->InsertSp(oxrtest::List({"i"}), oxrtest::List({"5"}), &id, 0)) << "crash at " << at;
            EXPECT_EQ(id, 1u) << "crash at " << at;
        }
        EXPECT_GT(crashes, 5);
        EXPECT_GT(none, 0);
    }

    oxtest::TempDir dir_;
    oxtest::TunablesGuard guard_;
    std::string whole_;
};

TEST_F(OxRecordCreateCrash, ATableMadeInABatchIsThereWholeOrNotAtAll) {
    CrashEverywhere(MakeInBatch, whole_, [&](const std::string& columns) { return columns == whole_; });
}

TEST_F(OxRecordCreateCrash, EachColumnAddedOutsideABatchIsThereWholeOrNotAtAll) {
    // The table holds the first n columns, each whole, for some n.
    const std::string whole = "i:1 u:2 s:3 r:4 k:5 ";
    CrashEverywhere(MakeColumnByColumn, whole, [&](const std::string& columns) {
        return whole.compare(0, columns.size(), columns) == 0 && (columns.empty() || columns.back() == ' ');
    });
}

}  // namespace
