// The database handle: registrations and their clone, listings under OR-joined conditions with the
// non-blocking protocol, records by id, columns, access mode texts, the stream part and the CSV bulk load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DbHandleTestUtil.h"
#include "query/handle/DbCsvImport.h"
#include "query/select/RecSelect.h"
#include "recfile/table/OxRecord.h"
#include "rtl/Stream.h"

using dbtest::List;
using Lines = std::vector<std::string>;

namespace {

// Each test gets a fresh handle and scratch folder from the base fixture. Tests fill tables
// through AddA or AddTable, act on the handle, then read the outcome back through Listing or
// Drain, which call ListNextNB until it returns a negative value. SilentPrintErr is set while a
// test runs, as many of the calls here fail on purpose.
class DbHandleTest : public dbtest::Handle {
protected:
    // A: x int, y int, name string.
    void AddA() {
        // Record ids count from 1 in insertion order, so p, q, r and s are records 1 to 4. The
        // tests by id rely on this order, and those by condition on x=1 and y=2 overlapping in q.
        AddTable("A", {{"x", "int"}, {"y", "int"}, {"name", "string"}},
                 {{"1", "1", "p"}, {"1", "2", "q"}, {"2", "2", "r"}, {"3", "3", "s"}});
    }
};

}  // namespace

TEST_F(DbHandleTest, ListStartJoinsConditionsWithOr) {
    AddA();
    TStringList conds = List({"A.x=1", "A.y=2"});
    // ListStart returns the condition it built, with each entry in its own parentheses. x=1 gives
    // p and q, y=2 gives q and r.
    EXPECT_EQ(handle.ListStart(&conds, "A.name"), AnsiString("(A.x=1) OR (A.y=2)"));
    EXPECT_EQ(Drain(), (Lines{"p", "q", "r"}));  // q matches both and comes once
    TStringList none;
    // An empty list gives an empty condition, which restricts nothing, so all four rows come back.
    EXPECT_EQ(handle.ListStart(&none, "A.name"), AnsiString());
    EXPECT_EQ(Drain(), (Lines{"p", "q", "r", "s"}));
}

TEST_F(DbHandleTest, NonBlockingListingProtocol) {
    // Many rows that an unindexed condition rejects one by one: the fetch yields before it finds the row.
    std::vector<std::vector<std::string>> rows;
    // Only the last of the 1000 rows carries the tag that is searched for.
    for (int i = 0; i < 1000; ++i) rows.push_back({std::to_string(i), i == 999 ? "hit" : "miss"});
    AddTable("B", {{"n", "int"}, {"tag", "string"}}, rows);
    handle.ListStart("B.tag LIKE '%hit'", "B.n");
    int zeros = 0, ones = 0, ends = 0;
    TStringList row;
    // The guard ends the loop even if the listing never reports its end; the check on ends then
    // fails instead of the test hanging.
    for (int guard = 0; guard < 100000 && ends == 0; ++guard) {
        // 0 means no row yet and call again, 1 means row was filled, -1 means the listing has
        // ended.
        switch (handle.ListNextNB(&row)) {
            case 0: ++zeros; break;
            case 1: ++ones; EXPECT_EQ(row[0], AnsiString("999")); break;
            case -1: ++ends; break;
            default: ADD_FAILURE();
        }
    }
    EXPECT_GT(zeros, 0);
    EXPECT_EQ(ones, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(handle.GetRecFileList()->GetRecSelect(), nullptr);  // the listing is over
    // Asking again after the end is allowed and gives the same answer, in the blocking form too.
    EXPECT_EQ(handle.ListNextNB(&row), -1);
    EXPECT_FALSE(handle.ListNext(&row));
}

TEST_F(DbHandleTest, ListingThatCannotStartDeliversNothing) {
    AddA();
    // A malformed condition shows up at the first fetch, which reports the end at once.
    handle.ListStart("A.x = = 1", "A.name");
    TStringList row;
    EXPECT_EQ(handle.ListNextNB(&row), -1);
    handle.ListStart("", "A.name");
    ASSERT_TRUE(handle.ListNext(&row));
    // Three of the four rows are still undelivered here, so the false below comes from ListEnd and
    // not from running out of rows.
    handle.ListEnd();
    EXPECT_FALSE(handle.ListNext(&row));
}

TEST_F(DbHandleTest, RecordById) {
    AddA();
    TStringList row;
    ASSERT_TRUE(handle.GetRecById("3", "A", "A.name,A.x", &row));
    // The cells follow the order of the requested columns, not that of the table, where x comes
    // before name.
    EXPECT_EQ(row.CommaText(), AnsiString("r,2"));
    EXPECT_FALSE(handle.GetRecById("99", "A", "A.name", &row));
    // Only a record-id text becomes part of the condition.
    EXPECT_FALSE(handle.GetRecById("1 OR A.x>0", "A", "A.name", &row));
    EXPECT_FALSE(handle.GetRecById("", "A", "A.name", &row));
}

TEST_F(DbHandleTest, RecordByIdInAFurtherFile) {
    // One table over two files: the record of the second file is named "0_1".
    for (const char* part : {"p0", "p1"}) {
        // Each pass has its own handle, destroyed before the next pass, so both files are written
        // separately under the same table name and each holds one record.
        CDbHandle writer;
        ASSERT_TRUE(writer.AddFile(File(part), "T"));
        ASSERT_TRUE(writer.CreateTable("T"));
        ASSERT_TRUE(writer.AddColumn("T", "name", "string", 16));
        TStringList values = List({std::string("row of ") + part});
        ASSERT_TRUE(writer.GetRecFileList()->Insert(AnsiString("T.name"), AnsiString("T"), &values));
    }
    // Several files for one table are given as a single text, with the paths separated by a
    // newline.
    ASSERT_TRUE(handle.AddFile(AnsiString(File("p0") + "\n" + File("p1")), "T"));
    TStringList row;
    ASSERT_TRUE(handle.GetRecById("0_1", "T", "T.name", &row));
    EXPECT_EQ(row[0], AnsiString("row of p1"));
    // Both records are the first of their own file. An id without a prefix names the one in the
    // first file.
    ASSERT_TRUE(handle.GetRecById("1", "T", "T.name", &row));
    EXPECT_EQ(row[0], AnsiString("row of p0"));
}

TEST_F(DbHandleTest, DeleteAndUpdateByIds) {
    AddA();
    TStringList ids = List({"1", "2"});
    TStringList none;
    EXPECT_TRUE(handle.UpdateRecByIds("", &ids, "A.name", "z"));  // the main table
    EXPECT_EQ(Listing("", "A.name"), (Lines{"z", "z", "r", "s"}));
    // The unknown column makes the update fail only when there are ids to handle; with the empty
    // list below, the same column is no error.
    EXPECT_FALSE(handle.UpdateRecByIds("A", &ids, "A.nothing", "z"));
    EXPECT_TRUE(handle.UpdateRecByIds("A", &none, "A.nothing", "z"));
    TStringList some = List({"1", "99"});
    EXPECT_FALSE(handle.DeleteRecByIds("A", &some));  // 99 does not exist: not every record was handled
    // Record 1 is gone although the call returned false: an id that fails does not undo the
    // deletions of the others.
    EXPECT_EQ(Listing("", "A.name"), (Lines{"z", "r", "s"}));
    COxRecord* slot = nullptr;
    EXPECT_TRUE(handle.DeleteRecByIds_b(&slot, "A", &none));
    EXPECT_EQ(slot, nullptr);  // an empty list opens nothing
}

TEST_F(DbHandleTest, ChangesByCondition) {
    AddA();
    TStringList values = List({"t"});
    EXPECT_TRUE(handle.Update("A.name", "A", &values, "A.x=1"));
    // Update reports false when no row matches, while Delete below reports true for the same
    // situation and false only for a condition it cannot parse.
    EXPECT_FALSE(handle.Update("A.name", "A", &values, "A.x=9"));  // nothing matched
    EXPECT_TRUE(handle.Delete("A", "A.y=2"));
    EXPECT_TRUE(handle.Delete("A", "A.y=9"));
    EXPECT_FALSE(handle.Delete("A", "A.y = = 2"));
    // The update turned p and q into t, then y=2 removed the second t and r, which leaves the
    // first t and s.
    EXPECT_EQ(Listing("", "A.name"), (Lines{"t", "s"}));
    TStringList row = List({"9", "new"});
    EXPECT_TRUE(handle.Insert("A.x,A.name", "A", &row));
    EXPECT_EQ(Listing("A.x=9", "A.name"), (Lines{"new"}));
}

TEST_F(DbHandleTest, Registrations) {
    EXPECT_FALSE(handle.CanEditCol("T.name"));
    EXPECT_FALSE(handle.TableExist());
    EXPECT_TRUE(handle.AddFile(File("T"), "T"));
    // A table name can be registered once; a different path does not make it acceptable.
    EXPECT_FALSE(handle.AddFile(File("other"), "T"));
    EXPECT_FALSE(handle.TableExist());  // registered, but no file yet
    EXPECT_TRUE(handle.AddFile(File("U"), "U"));
    EXPECT_TRUE(handle.CanEditCol("T.name"));
    EXPECT_FALSE(handle.CanEditCol("T.__REC__ID__"));
    // The resolver knows only R and answers with an empty text for other names.
    handle.SetTable2FileFunc([this](const AnsiString& t) { return t == "R" ? AnsiString(File("R")) : AnsiString(); });
    // The caller owns the clone. It starts with the same registrations in the same order, and the
    // files it creates are the ones the original handle refers to.
    std::unique_ptr<CDbHandle> copy(handle.Clone());
    EXPECT_TRUE(copy->CreateTable("T"));
    EXPECT_TRUE(copy->CreateTable("U"));
    EXPECT_TRUE(copy->TableExist());
    EXPECT_EQ(copy->GetRecFileList()->TableNameAt(0), AnsiString("T"));
    EXPECT_EQ(copy->GetRecFileList()->TableNameAt(1), AnsiString("U"));
    EXPECT_EQ(copy->GetRecFileList()->Table2File("R"), AnsiString(File("R")));  // the same resolver
    EXPECT_FALSE(copy->DeleteFile(File("nothing")));
    // This drops the registration but leaves the file on disk, which is why the original handle
    // still finds T at the end. DeleteTable then has nothing left to remove.
    EXPECT_TRUE(copy->DeleteFile(File("T")));
    EXPECT_FALSE(copy->DeleteTable("T"));
    // The remaining table moves up to index 0.
    EXPECT_EQ(copy->GetRecFileList()->TableNameAt(0), AnsiString("U"));
    EXPECT_TRUE(copy->DeleteTableFile("U"));
    EXPECT_FALSE(copy->TableExists("U"));
    EXPECT_TRUE(handle.TableExists("T"));
}

TEST_F(DbHandleTest, ColumnsAndTypes) {
    AddTable("T", {{"n", "int"}, {"u", "unsigned"}, {"r", "real"}, {"k", "keyword"}, {"s", "string"}}, {});
    TStringList names, types;
    // Five columns were added, but six are listed: one more entry comes first, so the added ones
    // start at index 1.
    EXPECT_EQ(handle.GetCols(&names, &types), 6);
    EXPECT_EQ(names[1], AnsiString("T.n"));
    // An unsigned column reports int, a name without its table is resolved as well, and references
    // that match no column fall back to string.
    const struct {
        const char* ref;
        const char* type;
    } cases[] = {{"T.n", "int"},    {"T.u", "int"},     {"r", "real"},           {"T.k", "keyword"},
                 {"T.s", "string"}, {"T.nothing", "string"}, {"__拡張項目__.合計", "string"}, {"__集計表__.x", "string"}};
    for (const auto& c : cases) EXPECT_EQ(handle.GetColType(c.ref), AnsiString(c.type)) << c.ref;
    EXPECT_TRUE(handle.AddColumn("T", "n", "int", 16));  // exists already: still a success
    // Emptied first, so that the count below cannot include names from the earlier call.
    names.Clear();
    handle.GetCols2("missing", &names, nullptr);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_FALSE(handle.TableExists("missing"));  // asking created nothing
}

TEST_F(DbHandleTest, AccessModeText) {
    AddTable("T", {{"n", "int"}}, {});
    const int masks[3] = {255, 39, 3};
    ASSERT_TRUE(handle.SetAccMode("T", masks));
    AnsiString text;
    ASSERT_TRUE(handle.GetAccMode("T", text));
    // The three masks are written as lower-case hex without padding: 255 is ff, 39 is 27, 3 stays
    // 3.
    EXPECT_EQ(text, AnsiString("ff:27:3"));
    // Upper case, a 0x prefix, spaces before a number and extra text after the third number are
    // accepted. A space before the colon or a missing third number is not.
    const struct {
        const char* text;
        bool parses;
    } cases[] = {{"FF:27:3", true}, {"0xff:0x27:0x3", true}, {" ff: 27: 3:5=4:", true}, {"ff:27", false},
                 {"ff :27:3", false}, {"", false}};
    for (const auto& c : cases) {
        handle.SetAccMode("T", AnsiString(c.text));
        // None of the masks is -1, so values left over from a failed read cannot pass for parsed
        // ones.
        int got[3] = {-1, -1, -1};
        EXPECT_EQ(handle.GetAccMode("T", got), c.parses) << c.text;
        if (c.parses) {
            EXPECT_TRUE(got[0] == 255 && got[1] == 39 && got[2] == 3) << c.text;
        }
        AnsiString read;
        EXPECT_EQ(handle.GetAccMode("T", read), c.parses) << c.text;
    }
    int kept[3] = {7, 7, 7};
    // Only two numbers are given, so reading stops before the third element is written.
    handle.SetAccMode("T", AnsiString("ff:27"));
    EXPECT_FALSE(handle.GetAccMode("T", kept));
    EXPECT_EQ(kept[2], 7);  // not reached: unchanged
    EXPECT_FALSE(handle.GetAccMode("missing", kept));
}

TEST_F(DbHandleTest, StreamPartResetsTheHandle) {
    AddA();
    TMemoryStream stream;
    ASSERT_TRUE(handle.WriteStream(&stream));
    // The bytes are two fixed-width lines; the registered table A does not appear in them.
    EXPECT_EQ(stream.Bytes(), std::string("00000001\n00000001\n"));
    // Writing leaves the position at the end, so reading has to start from the beginning again.
    stream.SetPosition(0);
    ASSERT_TRUE(handle.ReadStream(&stream));
    EXPECT_FALSE(handle.TableExist());
    EXPECT_EQ(handle.GetRecFileList()->TableCount(), 0);
    EXPECT_TRUE(handle.AddFile(File("A"), "A"));  // the name lists are empty too
    TMemoryStream shortStream;
    // A stream with nothing in it makes the read fail.
    EXPECT_FALSE(handle.ReadStream(&shortStream));
}

namespace {

std::vector<std::string> g_boxes;
// Takes the place of the message box: it records caption and text and answers at once, so no
// dialog waits for a user.
int Box(const AnsiString& text, const AnsiString& caption, int) {
    g_boxes.push_back(caption.str() + ":" + text.str());
    return IDOK;
}

}  // namespace

TEST_F(DbHandleTest, CsvLoadRunsTheInstalledImport) {
    int opened = 0;
    // The hooks are global and this one captures locals by reference, so they are taken out again
    // before the test returns.
    SetDbCsvOpen([&](const AnsiString& path, const char* mode) {
        ++opened;
        EXPECT_EQ(std::string(mode), "rb");
        // Any object stands in for the reader: the handle only passes it on.
        return path == "good.csv" ? std::shared_ptr<CCsvFile>(reinterpret_cast<CCsvFile*>(new int(0)),
                                                               [](CCsvFile* p) { delete reinterpret_cast<int*>(p); })
                                  : nullptr;
    });
    EXPECT_EQ(handle.ReadCsv2("missing.csv", 0, 0, "", nullptr), 0);
    EXPECT_EQ(handle.ReadCsv2("good.csv", 0, 0, "", nullptr), 0);  // no tables yet
    EXPECT_EQ(PrintErrStr(), AnsiString("データファイルが設定されていません。"));
    AddA();
    SetMessageBoxHook(Box);
    // The import reports through its two reference parameters. ReadCsv2 returns the first, and the
    // second appears only in the closing message.
    SetDbCsvImport([&](CRecFileList* files, CCsvFile*, int a, int b, const AnsiString& text, TStringList*, int& ok,
                       int& errors) {
        EXPECT_EQ(files, handle.GetRecFileList());
        EXPECT_EQ(a, 3);
        EXPECT_EQ(b, 4);
        EXPECT_EQ(text, AnsiString("p"));
        ok = 7;
        errors = 2;
    });
    EXPECT_EQ(handle.ReadCsv2("good.csv", 3, 4, "p", nullptr), 7);
    // The opener ran for the missing file, for the load without tables and for the real load, so
    // the file is opened before the tables are checked.
    EXPECT_EQ(opened, 3);
    SetDbCsvImport(TDbCsvImportFunc());
    SetDbCsvOpen(TDbCsvOpenFunc());
    SetMessageBoxHook(nullptr);
    // Exactly one box is expected, from the load that ran the import.
    EXPECT_EQ(g_boxes, std::vector<std::string>{"読込終了:読込成功 7 件、エラー 2 件"});
}
