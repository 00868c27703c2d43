// COxRecord: creating a table file with its exact header, opening by version, adding columns by type,
// the owner and access texts, file names, multi-file mode and the body-scramble table.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "OxRecordTestUtil.h"
#include "OxTestUtil.h"
#include "recfile/values/Mt19937.h"
#include "recfile/engine/Orvex.h"
#include "recfile/table/OxRecord.h"
#include "recfile/table/OxrHeaderRecord.h"
#include "recfile/table/OxrLayout.h"
#include "recfile/table/OxrTableInfo.h"
#include "recfile/values/OxrValue.h"
#include "rtl/ErrorReport.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/Files.h"

using namespace oxtest;

namespace {

// Gives the four bytes of a number with the most significant first, as header records store it:
// 0x01020304 becomes 01 02 03 04. A std::string keeps the zero bytes, so pieces can be joined with
// + and compared as a whole.
std::string Be32(unsigned v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
    return s;
}
// Keeps the terminating zero that ends each text in a header record; Z("") is therefore one zero
// byte, not nothing.
std::string Z(const char* text) { return std::string(text, std::strlen(text) + 1); }

// Raw header-index records of a table file.
std::string HeaderRecord(const std::string& file, unsigned key) {
    // Reads through a handle of its own, so the tests see what is in the file and not what a table
    // object holds in memory. A missing record gives an empty string, which differs from "<no
    // file>". The bytes returned begin with the four-byte key.
    COrvex f;
    if (!f.Open(file.c_str())) return "<no file>";
    COxrBuffer rec;
    if (!oxr::ReadHeaderRecord(f, key, rec)) return std::string();
    return std::string(reinterpret_cast<const char*>(rec.Data()), rec.Length());
}

// Quiet error reports, with the last one readable; restores the tunables the tests change.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        SilentPrintErr = true;
        // Plants a marker as the last error: a test that still reads "none" knows that nothing was
        // reported.
        PrintErr("none");
    }
    void TearDown() override {
        SilentPrintErr = false;
        OxrRecUniv = 0;
        OxrRecUnivOpt = 0;
    }
    std::string LastError() { return PrintErrStr().c_str(); }
    TempDir dir_;
};

}  // namespace

TEST_F(TableTest, NewTableHoldsExactlyItsHeaderRecords) {
    std::string name = dir_.File("t.oxr");
    // The object is made before the settings below change. The last but one test expects the
    // scramble table to come from seed 0, the setting in force when the first table object of the
    // process was made.
    COxRecord t;
    // Each new file takes the settings in force when it is created.
    OxrRecUniv = 0x01020304;
    OxrRecUnivOpt = 5;
    t.SetFileName(name.c_str());
    ASSERT_TRUE(t.Create());
    EXPECT_FALSE(t.IsOpen());
    // After the key come two zero fields, the column counter (1, for __REC__ID__) and the two
    // settings, 24 bytes in all.
    EXPECT_EQ(HeaderRecord(name, 1), Be32(1) + Be32(0) + Be32(0) + Be32(1) + Be32(0x01020304) + Be32(5));
    EXPECT_EQ(HeaderRecord(name, 2), Be32(2) + Z("OxRecord Version 110"));
    for (unsigned key : {3u, 4u, 5u, 6u, 101u}) EXPECT_EQ(HeaderRecord(name, key), "") << key;
    EXPECT_EQ(HeaderRecord(name, 100),
              Be32(100) + Z("__REC__ID__") + Be32(4) + Be32(2) + Be32(2) + Be32(0) + Z("") + Z("") + Be32(0));
    // Nine indexes with the version-110 key lengths, in blocks of the settings' sizes.
    COrvex f;
    ASSERT_TRUE(f.Open(name.c_str()));
    const int lengths[] = {4, 4, 10, 10, 12, 8, 30, 5, 20};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f.GetKeyLen(i + 1), lengths[i]) << i + 1;
    // Indexes are numbered from 1, and asking for one past the last gives -1.
    EXPECT_EQ(f.GetKeyLen(10), -1);
    // With data blocks of 2048 bytes this is 2016 / 4 - 1 = 503 bytes, the longest record the file
    // takes.
    EXPECT_EQ(f.GetMaxLen(), (2048 - 32) / 4 - 1);
    f.Close();
    // Opened, the table reports what it holds.
    ASSERT_EQ(t.Open(), 0);
    // Open gives 0 when it opened the table, 1 when it was open already and -1 when it failed.
    // Close below tells 0 from 1 in the same way.
    EXPECT_EQ(t.Open(), 1);
    EXPECT_EQ(t.GetVersion(), 110);
    EXPECT_EQ(t.ContinuationIndex(), 8);
    EXPECT_EQ(t.RecUniv(), 0x01020304u);
    EXPECT_EQ(t.RecUnivOpt(), 5u);
    ASSERT_EQ(t.GetColInfoList()->Count(), 1);
    EXPECT_EQ(t.GetColInfoList()->Get(0)->Name, "__REC__ID__");
    EXPECT_EQ(COrvex::Check(name.c_str()), 0);
    // A second Create would overwrite the table: refused, nothing lost.
    EXPECT_EQ(t.Close(), 0);
    EXPECT_EQ(t.Close(), 1);
    EXPECT_FALSE(t.Create());
    EXPECT_EQ(LastError(), "ORVEXファイルが作成できません。");
    EXPECT_EQ(HeaderRecord(name, 2), Be32(2) + Z("OxRecord Version 110"));
}

TEST_F(TableTest, OpenReadsTheVersionAndReportsMissingFiles) {
    // An older-layout file: counters without a version record.
    std::string old = dir_.File("old.oxr");
    oxrtest::MakeOldLayoutFile(old, true);
    COxRecord t;
    t.SetFileName(old.c_str());
    ASSERT_EQ(t.Open(), 0);
    // A file without a version record counts as version 0, and its continuation index is 21
    // instead of 8.
    EXPECT_EQ(t.GetVersion(), 0);
    EXPECT_EQ(t.ContinuationIndex(), 21);
    EXPECT_EQ(t.GetColInfoList()->Count(), 1);
    t.Close();
    // Without a column list it is no table.
    std::string bare = dir_.File("bare.oxr");
    oxrtest::MakeOldLayoutFile(bare, false);
    COxRecord b;
    b.SetFileName(bare.c_str());
    EXPECT_EQ(b.Open(), -1);
    // The refusal reason is kept apart from the message, so a caller can tell a file that is no
    // table from other failures.
    EXPECT_EQ(b.OpenRefused(), COxRecord::OpenRefusal::NotTable);
    EXPECT_EQ(LastError(), "テーブルのファイルではないか、ファイルが壊れています。\r\nファイル：" + bare);
    EXPECT_FALSE(b.IsOpen());

    PrintErr("none");
    COxRecord missing;
    missing.SetFileName(dir_.File("missing.oxr").c_str());
    // With false, Open_a fails without a report, so the marker is still there; Open on the same
    // missing file does report.
    EXPECT_EQ(missing.Open_a(false), -1);
    EXPECT_EQ(LastError(), "none");
    EXPECT_EQ(missing.Open(), -1);
    // The system's own error text is part of the message, so the expected string is built with
    // strerror instead of being written out.
    const std::string absent = std::string("（") + std::strerror(ENOENT) + "）";
    EXPECT_EQ(LastError(), "ファイルがオープンできません" + absent + "。\r\nファイル：" + dir_.File("missing.oxr"));
    // A table known by name is named with its file.
    missing.SetTableName("売上");
    EXPECT_EQ(missing.Open(), -1);
    EXPECT_EQ(LastError(),
              "ファイルがオープンできません" + absent + "。\r\nテーブル：売上  ファイル：" + dir_.File("missing.oxr"));
    EXPECT_FALSE(missing.IsOpen());
    // A FIFO at the table's name is refused at once (its open would wait for a writer), saying why.
    const std::string fifo = dir_.File("fifo.oxr");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    COxRecord pipe;
    pipe.SetFileName(fifo.c_str());
    EXPECT_EQ(pipe.Open(), -1);
    EXPECT_EQ(LastError(), "ファイルがオープンできません（通常のファイルではありません (FIFO や装置など)）。\r\nファイル：" + fifo);
}

TEST_F(TableTest, DamagedHeadersAndFilesThatAreNoTablesAreRefusedWithAMessage) {
    std::string good = dir_.File("good.oxr");
    auto made = oxrtest::MakeTable(good);
    ASSERT_NE(oxrtest::Insert(*made, {"1", "2", "three", "4.5", "a,b"}), 0u);
    // The table object is destroyed before the file's bytes are copied, so the damaged cases start
    // from a table that no handle has open.
    made.reset();
    std::string bytes = ReadFileBytes(good);
    // Takes the bytes by value, so every case damages a fresh copy of the sound file in one place.
    // The number is written with its high byte first.
    auto put16 = [](std::string b, size_t at, unsigned v) {
        b[at] = static_cast<char>(v >> 8);
        b[at + 1] = static_cast<char>(v);
        return b;
    };
    // Entries are 20 bytes each from offset 528, so the sixth starts at 528 + 100 = 628.
    const size_t entry6 = 528 + 5 * 20;  // the index table's entry of the occurrence index
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"an index key length the layout does not have", put16(bytes, entry6, 134)},
        {"fewer indexes", put16(bytes, 514, 5)},
        {"more indexes than a file holds", put16(bytes, 514, 30)},
        {"a key block smaller than its keys", put16(bytes, 2, 16)},
        {"no data block size", put16(bytes, 4, 0)},
        {"cut after the header", bytes.substr(0, 4096)},
        {"cut inside the header", bytes.substr(0, 700)},
        {"empty", std::string()},
        {"text", std::string("name,value\r\n1,2\r\n")},
    };
    for (const auto& c : cases) {
        std::string file = dir_.File("bad.oxr");
        ASSERT_TRUE(WriteWholeFile(AnsiString(file), c.bytes)) << c.what;
        // The marker is set again for each case, so that a message left by the case before cannot
        // pass for this one's.
        PrintErr("none");
        COxRecord t;
        t.SetFileName(AnsiString(file));
        EXPECT_EQ(t.Open(), -1) << c.what;
        EXPECT_FALSE(t.IsOpen()) << c.what;
        EXPECT_NE(LastError(), "none") << c.what;
    }
    // A record file of another layout is no table.
    std::string other = dir_.File("other.oxr");
    auto idx = Idx({8, 8});
    // This is a sound record file with two indexes of key length 8, so the refusal below comes
    // from the table's own layout check and not from a damaged file.
    ASSERT_EQ(Create_MI(other.c_str(), 1024, 2048, idx.data()), 0);
    COxRecord t;
    t.SetFileName(AnsiString(other));
    EXPECT_EQ(t.Open(), -1);
    EXPECT_EQ(LastError(), "テーブルのファイルではないか、ファイルが壊れています。\r\nファイル：" + other);
    // The sound file still opens.
    EXPECT_EQ(oxrtest::OpenTable(good)->GetColInfoList()->Count(), 6);
}

TEST_F(TableTest, AnOpenThatCannotReadEveryDefinitionFailsAndNeverHasFewerColumns) {
    std::string file = dir_.File("t.oxr");
    oxrtest::MakeTable(file).reset();
    FaultFileSystem fs;
    // The default file system points at a local object, so it has to be put back before the
    // function ends. The checks in the loop are EXPECTs for that reason to hold on failure too: an
    // ASSERT would return past the reset.
    FileSystem::SetDefault(&fs);
    int failures = 0;
    for (long n = 1;; ++n) {
        fs.Reset();
        // Run n lets n - 1 reads succeed and fails from the n-th on, so the fault moves through
        // the open one read at a time.
        fs.FailReadsFrom(n);
        COxRecord t;
        t.SetFileName(AnsiString(file));
        const int opened = t.Open_a(false);
        // Taken directly after the open, so that later reads do not count.
        const long reads = fs.Reads();
        // Opening in spite of a failed read is allowed, but only with all six columns.
        if (opened == 0) {
            EXPECT_EQ(t.GetColInfoList()->Count(), 6) << n;
        }
        else ++failures;
        // Fewer than n reads means the fault was never reached: the open ran undisturbed and later
        // values of n would add nothing.
        if (reads < n) break;
    }
    FileSystem::SetDefault(nullptr);
    // Guards against a loop that ends at once and so proves nothing.
    EXPECT_GT(failures, 5);
}

TEST_F(TableTest, AddColumnByType) {
    std::string name = dir_.File("t.oxr");
    COxRecord t;
    t.SetFileName(name.c_str());
    // Adding a column creates and opens the table itself.
    const struct {
        const char* name;
        int type, width, keyLen, index;
    } cases[] = {
        {"整数", OxrTypeInt, 0, 10, 3},     {"符号なし", OxrTypeUnsigned, 0, 10, 4},
        {"実数", OxrTypeReal, 0, 12, 5},    {"文字列", OxrTypeString, 100, 30, 7},
        {"キーワード", OxrTypeKeyword, 0, 30, 7},
    };
    // In this layout the type alone decides key length and index: a string of width 100 and a
    // keyword of width 0 both get key length 30 in index 7.
    for (const auto& c : cases) ASSERT_TRUE(t.AddColumn(c.name, c.type, c.width)) << c.name;
    EXPECT_TRUE(t.IsOpen());
    // Offset 12 lies behind the key and two four-byte fields. The counter started at 1 and five
    // columns were added.
    EXPECT_EQ(HeaderRecord(name, 1).substr(12, 4), Be32(6));  // the column counter
    EXPECT_FALSE(t.AddColumn("実数", OxrTypeString, 0));
    EXPECT_EQ(LastError(), "カラム名が重複しています。");
    EXPECT_FALSE(t.AddColumn("", OxrTypeString, 0));
    EXPECT_EQ(LastError(), "カラム名がありません。");
    EXPECT_FALSE(t.AddColumn("型なし", 9, 0));
    EXPECT_EQ(t.GetColInfoList()->Count(), 6);
    // The three refused columns must not use up numbers, so the counter in the file is still 6.
    EXPECT_EQ(HeaderRecord(name, 1).substr(12, 4), Be32(6));
    t.Close();
    COxRecord again;
    again.SetFileName(name.c_str());
    ASSERT_EQ(again.Open(), 0);
    COxrColInfoList* cols = again.GetColInfoList();
    ASSERT_EQ(cols->Count(), 6);
    for (int i = 0; i < 5; ++i) {
        // Shifted by one because __REC__ID__ holds position 0.
        COxrColInfo* col = cols->Get(i + 1);
        EXPECT_EQ(col->Name, cases[i].name);
        EXPECT_EQ(col->Type, cases[i].type);
        EXPECT_EQ(col->KeyLen, cases[i].keyLen) << cases[i].name;
        EXPECT_EQ(col->IdxNo, cases[i].index) << cases[i].name;
        EXPECT_EQ(col->Flags, 0u);
    }
    EXPECT_EQ(COrvex::Check(name.c_str()), 0);
}

TEST_F(TableTest, AddColumnInTheOlderLayout) {
    std::string name = dir_.File("old.oxr");
    oxrtest::MakeOldLayoutFile(name, true);
    COxRecord t;
    t.SetFileName(name.c_str());
    const struct {
        const char* name;
        int type, width, keyLen, index;
    } cases[] = {
        {"s20", OxrTypeString, 20, 36, 8}, {"s0", OxrTypeString, 0, 20, 7},     {"k16", OxrTypeKeyword, 16, 20, 7},
        {"s224", OxrTypeString, 224, 228, 20}, {"i", OxrTypeInt, 0, 12, 3},     {"r", OxrTypeReal, 0, 14, 5},
    };
    for (const auto& c : cases) {
        // Here a string's width does choose the index: 20 goes to index 8 with key length 36, 224
        // to index 20 with 228. Width 0 goes to index 7, and so does the keyword, whatever its
        // width of 16.
        ASSERT_TRUE(t.AddColumn(c.name, c.type, c.width)) << c.name;
        COxrColInfo* col = t.GetColInfoList()->Get(c.name);
        EXPECT_EQ(col->KeyLen, c.keyLen) << c.name;
        EXPECT_EQ(col->IdxNo, c.index) << c.name;
    }
    // Wider strings have no dictionary index in this layout.
    EXPECT_FALSE(t.AddColumn("s225", OxrTypeString, 225));
    // Adding columns leaves the file in its old layout; it is not raised to version 110.
    EXPECT_EQ(t.GetVersion(), 0);
}

TEST_F(TableTest, OverlongColumnIsRefusedAndLosesNothing) {
    std::string name = dir_.File("t.oxr");
    COxRecord t;
    t.SetFileName(name.c_str());
    ASSERT_TRUE(t.AddColumn("a", OxrTypeString, 0));
    // A definition has to fit in one record, and a name of 600 bytes already exceeds the 503 a new
    // table allows.
    EXPECT_FALSE(t.AddColumn(AnsiString(std::string(600, 'x')), OxrTypeString, 0));
    EXPECT_EQ(LastError(), "カラム情報の書き込みができません。");
    // The refused column is dropped from the list in memory as well, leaving __REC__ID__ and a.
    EXPECT_EQ(t.GetColInfoList()->Count(), 2);
    ASSERT_TRUE(t.AddColumn("b", OxrTypeInt, 0));
    // A definition made too long in place is refused as a whole.
    t.GetColInfoList()->Get("a")->DefText = AnsiString(std::string(600, 'd'));
    EXPECT_FALSE(t.WriteColInfoList());
    // Reopening replaces the list in memory, which still holds the overlong text, by what the file
    // has. The empty DefText and the surviving b show that the refused write left the stored list
    // alone.
    t.Close();
    ASSERT_EQ(t.Open(), 0);
    ASSERT_EQ(t.GetColInfoList()->Count(), 3);
    EXPECT_EQ(t.GetColInfoList()->Get(2)->Name, "b");
    EXPECT_TRUE(t.GetColInfoList()->Get(1)->DefText.IsEmpty());
}

TEST_F(TableTest, OwnerModeAndAccessTablePersistAcrossReopen) {
    std::string name = dir_.File("t.oxr");
    COxRecord t;
    t.SetFileName(name.c_str());
    ASSERT_TRUE(t.AddColumn("a", OxrTypeString, 0));
    AnsiString user, group, id, mode;
    EXPECT_FALSE(t.GetAccMode(mode));
    ASSERT_TRUE(t.SetUserId("u01", "g02"));
    ASSERT_TRUE(t.SetAccMode("1f:7:3"));
    EXPECT_FALSE(t.GetUserId(user, group));  // no access-table id yet
    EXPECT_FALSE(t.GetAcTableId(id));
    ASSERT_TRUE(t.SetAcTableId("QVユーザ"));
    // Column lists written from now on start at key 101.
    ASSERT_TRUE(t.AddColumn("b", OxrTypeInt, 0));
    // Once an access-table id is set, rewriting the list removes the record at key 100. The reopen
    // below still finds all three columns, so reading has to cope with a list that starts at
    // either key.
    EXPECT_EQ(HeaderRecord(name, 100), "");
    // This refused write must leave the earlier mode in place, which is checked after the reopen.
    EXPECT_FALSE(t.SetAccMode(AnsiString(std::string(1020, 'm'))));
    t.Close();
    COxRecord again;
    again.SetFileName(name.c_str());
    ASSERT_EQ(again.Open(), 0);
    ASSERT_TRUE(again.GetUserId(user, group));
    EXPECT_EQ(user, "u01");
    EXPECT_EQ(group, "g02");
    ASSERT_TRUE(again.GetAcTableId(id));
    EXPECT_EQ(id, "QVユーザ");
    ASSERT_TRUE(again.GetAccMode(mode));
    EXPECT_EQ(mode, "1f:7:3");
    ASSERT_EQ(again.GetColInfoList()->Count(), 3);
    EXPECT_EQ(again.GetColInfoList()->Get(2)->Name, "b");
    // Texts need an open table.
    again.Close();
    EXPECT_FALSE(again.SetAccMode("0:0:0"));
}

TEST_F(TableTest, ColumnRulesAndPairsAreRewritten) {
    std::string name = dir_.File("t.oxr");
    COxRecord t;
    t.SetFileName(name.c_str());
    ASSERT_TRUE(t.AddColumn("a", OxrTypeString, 0));
    ASSERT_TRUE(t.AddColumn("b", OxrTypeInt, 0));
    int before = t.GetModCount(1);
    COxrColInfo* a = t.GetColInfoList()->Get("a");
    // These changes touch only the list in memory until WriteColInfoList stores them.
    a->Flags = oxr::kDefFixed | oxr::kFlagDefIfEmpty;
    a->DefText = "既定";
    a->Pairs = {2};
    ASSERT_TRUE(t.WriteColInfoList());
    EXPECT_EQ(t.PairColumnCount(), 1);
    // The value itself is not fixed, so the test only asks that the write changed it.
    EXPECT_NE(t.GetModCount(1), before);
    t.Close();
    ASSERT_EQ(t.Open(), 0);
    // Counted anew from the stored definitions, not carried over from before the close.
    EXPECT_EQ(t.PairColumnCount(), 1);
    a = t.GetColInfoList()->Get("a");
    EXPECT_EQ(a->Flags, oxr::kDefFixed | oxr::kFlagDefIfEmpty);
    EXPECT_EQ(a->DefText, "既定");
    EXPECT_EQ(a->Pairs, std::vector<int>{2});
    EXPECT_TRUE(t.DeleteFile());
    EXPECT_FALSE(FileExists(name.c_str()));
}

TEST_F(TableTest, FileNamesAndMultiFileMode) {
    COxRecord t;
    t.SetRootDir("d");
    EXPECT_EQ(t.GetRootDir(), "d/");
    // The first name is the main file and the others are subordinate files; the root directory is
    // put before each. Names may be separated by CR LF, as here, or by LF alone, as further down.
    t.SetFileName("main.oxr\r\nsub1.oxr\r\nsub2.oxr");
    EXPECT_EQ(t.GetFileName(), "d/main.oxr");
    ASSERT_EQ(t.SubFiles().Count(), 2);
    EXPECT_EQ(t.SubFiles()[1], "d/sub2.oxr");
    // An empty name clears the main and the subordinate names, and leaves no bare "d/" behind.
    t.SetFileName("");
    EXPECT_TRUE(t.GetFileName().IsEmpty());
    EXPECT_EQ(t.SubFiles().Count(), 0);

    // main: a, b; sub1: b, x; sub2 like main; sub3 missing.
    auto make = [&](const char* file, std::vector<const char*> cols) {
        COxRecord m;
        m.SetFileName(dir_.File(file).c_str());
        // An ASSERT in a lambda leaves only the lambda, so a failure here is recorded but the test
        // goes on.
        for (const char* c : cols) ASSERT_TRUE(m.AddColumn(c, OxrTypeString, 0));
    };
    make("main.oxr", {"a", "b"});
    make("sub1.oxr", {"b", "x"});
    make("sub2.oxr", {"a", "b"});
    COxRecord m;
    m.SetRootDir(dir_.Path().c_str());
    m.SetFileName("main.oxr\nsub1.oxr\nsub3.oxr\nsub2.oxr");
    ASSERT_EQ(m.Open(), 0);
    // Turning the mode on opens the subordinate files and drops those that fail from the list.
    // Positions close up, so sub2 is now at 1, not 2.
    m.SetFlagMultiFile(true);
    ASSERT_EQ(m.SubFiles().Count(), 2);  // sub3 could not be opened
    ASSERT_NE(m.SubTable(0), nullptr);
    // Each place stands for a main column and holds its position in the subordinate table, or -1.
    // Main has __REC__ID__, a, b and sub1 has __REC__ID__, b, x, which gives 0, -1, 1; x has no
    // main column and does not appear.
    EXPECT_EQ(m.SubTable(0)->ColumnMap(), (std::vector<int>{0, -1, 1}));
    EXPECT_TRUE(m.SubTable(1)->ColumnMap().empty());  // same columns in the same places
    m.SetFlagNoThread(true);
    // The flag reaches subordinate tables that are already open.
    EXPECT_TRUE(m.SubTable(1)->GetFlagNoThread());
    m.UpdBgn();
    m.UpdEnd();
    // Closing keeps the subordinate tables; turning the mode off deletes them.
    EXPECT_EQ(m.Close(), 0);
    EXPECT_FALSE(m.SubTable(0)->IsOpen());
    m.SetFlagMultiFile(false);
    EXPECT_EQ(m.SubTable(0), nullptr);
    // The names stay in the list although the tables behind them are gone.
    EXPECT_EQ(m.SubFiles().Count(), 2);
}

TEST_F(TableTest, BodyScrambleTableComesFromTheSeed) {
    // Looks unused, but making a table object ensures that the scramble table is filled before it
    // is read.
    COxRecord t;
    const unsigned char* table = COxRecord::BodyScrambleTable();
    init_genrand(0);  // OxrRecUniv when the first table object of the process was made
    for (int w = 0; w < 64; ++w) {
        uint32_t v = genrand_int32();
        // 64 draws of four bytes cover 256 entries, each draw stored low byte first: 0x11223344
        // would fill 44 33 22 11, the reverse of the header's order.
        for (int b = 0; b < 4; ++b) ASSERT_EQ(table[4 * w + b], static_cast<unsigned char>(v >> (8 * b))) << w;
    }
}

TEST_F(TableTest, PairIndexIsAddedToAClosedTable) {
    std::string name = dir_.File("t.oxr");
    COxRecord t;
    t.SetFileName(name.c_str());
    ASSERT_TRUE(t.CreateOpen());
    // The index can only be added while this object has the table closed, so the call is refused
    // here and works after Close.
    EXPECT_FALSE(t.InitPairIndex());  // open
    t.Close();
    ASSERT_TRUE(t.InitPairIndex());
    COrvex f;
    ASSERT_TRUE(f.Open(name.c_str()));
    // A new table has nine indexes, so the pair index becomes number 10, where a table without it
    // gives -1.
    EXPECT_EQ(f.GetKeyLen(10), 20);
}
