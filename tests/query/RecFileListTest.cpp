// The set of named tables: the registry and its resolver, opening by name, columns, deletes and updates by
// record id, access settings, enumerations and multi-table inserts.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "TermHarness.h"
#include "query/select/TableInfo.h"
#include "rtl/ErrorReport.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/Files.h"

namespace {

class RecFiles : public ::testing::Test {
protected:
    qtest::TermHarness h_;
    CRecFileList& files_ = h_.files;

    void SetUp() override { SilentPrintErr = true; }
    void TearDown() override { SilentPrintErr = false; }

    // Table t: s string, n int, u unsigned, k keyword.
    void AddT() {
        h_.AddTable("t", {{"s", OxrTypeString}, {"n", OxrTypeInt}, {"u", OxrTypeUnsigned}, {"k", OxrTypeKeyword}},
                    {{"abcde", "1", "1", "x"}, {"abc", "2", "2", "y"}, {"\x82\xA0\x82\xA2\x82\xA4", "3", "3", "x"},
                     {"\x82\xA0", "4", "4", "z"}, {"abd", "5", "5", "y"}});
    }
    std::vector<std::string> Column(const std::string& col) {
        std::vector<std::string> out;
        EXPECT_TRUE(files_.Select(AnsiString(col), "", ""));
        TStringList row;
        while (files_.FetchNB(&row) >= 0)
            if (row.Count() > 0) out.push_back(row[0].str());
        return out;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(RecFiles, RegistryAndResolver) {
    EXPECT_EQ(files_.Table2File(""), "");
    AddT();
    EXPECT_EQ(files_.Table2File(""), files_.Table2File("t"));
    EXPECT_FALSE(files_.AddRecFile(AnsiString("other.oxr"), AnsiString("t")));
    int asked = 0;
    const std::string known = h_.dir.File("r.oxr");
    files_.SetTable2FileFunc([&](const AnsiString& table) {
        ++asked;
        return table == "r" ? AnsiString(known) : AnsiString();
    });
    EXPECT_FALSE(files_.TableExists("r"));  // registered through the resolver, no file made
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(FileExists(AnsiString(known)));
    EXPECT_FALSE(files_.AddRecFile(AnsiString(known), AnsiString("r")));
    EXPECT_TRUE(files_.CreateTable("r"));
    EXPECT_TRUE(FileExists(AnsiString(known)));
    EXPECT_EQ(asked, 1);
    // A text of two lines: only the main file counts.
    ASSERT_TRUE(files_.AddRecFile(AnsiString(known + "\r\n" + h_.dir.File("missing.oxr")), AnsiString("two")));
    EXPECT_TRUE(files_.TableExists("two"));
    // Unknown names are reported and open nothing; so are files that cannot be made.
    EXPECT_EQ(files_.Open("nowhere"), nullptr);
    EXPECT_EQ(PrintErrStr(), "テーブル名 nowhere が不正です。");
    ASSERT_TRUE(files_.AddRecFile(AnsiString(h_.dir.File("no/such/folder.oxr")), AnsiString("bad")));
    EXPECT_EQ(files_.Open("bad"), nullptr);
    EXPECT_EQ(PrintErrStr(), "テーブル bad がオープンできません。");
    EXPECT_TRUE(files_.DeleteTableFile("r"));
    EXPECT_FALSE(FileExists(AnsiString(known)));
    EXPECT_TRUE(files_.DeleteTable("two"));
    EXPECT_FALSE(files_.DeleteTable("two"));
}

TEST_F(RecFiles, ColumnsAndTheirDefinitions) {
    AddT();
    EXPECT_EQ(files_.AddColumn("t", "i2", "Int", 0), 1);
    EXPECT_EQ(files_.AddColumn("t", "i2", "int", 0), 0);
    EXPECT_EQ(files_.AddColumn("t", "r", "real", 0), 1);
    TStringList names, types, infos, pairs;
    files_.GetColList4("t", &names, &types, &infos, &pairs);
    ASSERT_EQ(names.Count(), 7);
    EXPECT_EQ(names[0], "__REC__ID__");
    const char* expected[] = {"int", "string", "int", "int", "keyword", "string", "real"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(types[i], expected[i]) << i;
    TStringList full;
    EXPECT_EQ(files_.GetColList(&full, nullptr), 1);
    EXPECT_EQ(full[1], "t.s");

    TStringList setNames, setPairs;
    setNames.Add("s");
    setPairs.Add("2!");
    EXPECT_EQ(files_.SetPairInfos("t", &setNames, &setPairs), 1);
    EXPECT_EQ(files_.SetPairInfos("t", &setNames, &setPairs), 0);  // equal pairs are not counted
    EXPECT_FALSE(files_.AddPairIndex("t.s", "t.n", false));         // n is paired already
    EXPECT_TRUE(files_.AddPairIndex("t.s", "t.u", true));
    EXPECT_FALSE(files_.AddPairIndex("t.s", "x.u", true));
    TStringList setInfos;
    setInfos.Add(COxrColInfo::CompoInfo(0, "def", "second"));
    EXPECT_EQ(files_.SetColInfos("t", &setNames, &setInfos), 1);
    infos.Clear();
    files_.GetColList3("t", nullptr, nullptr, &infos);
    EXPECT_EQ(infos[1], COxrColInfo::CompoInfo(0, "def", "second"));
    AnsiString high, low;
    EXPECT_TRUE(files_.GetHighest("t.n", high));
    EXPECT_TRUE(files_.GetLeast("t.n", low));
    EXPECT_EQ(high, "5");
    EXPECT_EQ(low, "1");
    EXPECT_FALSE(files_.GetHighest("n", high));
}

TEST_F(RecFiles, DeletesAndUpdatesByRecordId) {
    AddT();
    TStringList ids;
    ids.Add("2");
    ids.Add("4");
    ids.Add("99");
    EXPECT_EQ(files_.UpdateRecByIds("t", &ids, "t.nope", "7"), 0);
    EXPECT_EQ(files_.UpdateRecByIds("t", &ids, "t.n", "7"), 2);
    EXPECT_EQ(Column("t.n"), (Lines{"1", "7", "3", "7", "5"}));
    EXPECT_EQ(files_.DeleteRecByIds("t", &ids), 2);
    EXPECT_EQ(Column("t.n"), (Lines{"1", "3", "5"}));
    EXPECT_EQ(files_.DeleteRecByIds("nowhere", &ids), -1);
}

TEST_F(RecFiles, AccessSettingsNeedAnExistingFile) {
    AddT();
    ASSERT_TRUE(files_.AddRecFile(AnsiString(h_.dir.File("none.oxr")), AnsiString("none")));
    EXPECT_FALSE(files_.SetAccMode("none", "ff:27:3"));
    EXPECT_FALSE(FileExists(AnsiString(h_.dir.File("none.oxr"))));
    EXPECT_TRUE(files_.SetUserId("t", "u1", "g1"));
    EXPECT_TRUE(files_.SetAcTableId("t", "acl"));
    EXPECT_TRUE(files_.SetAccMode("t", "ff:27:3"));
    AnsiString user, group, id, mode;
    EXPECT_TRUE(files_.GetUserId("t", user, group));
    EXPECT_TRUE(files_.GetAcTableId("t", id));
    EXPECT_TRUE(files_.GetAccMode("t", mode));
    EXPECT_EQ(user + "/" + group + "/" + id + "/" + mode, "u1/g1/acl/ff:27:3");
}

TEST_F(RecFiles, EnumerationsAndPrefixes) {
    AddT();
    TStringList out;
    EXPECT_TRUE(files_.GetEnumList("t.n > 0", "t.s", 3, &out, nullptr));
    // abcde and abc share the prefix abc (abc first, unmarked); あいう gives あい, marked.
    ASSERT_EQ(out.Count(), 4);
    for (int i = 0; i < out.Count(); ++i) {
        const bool marked = out[i] == "\x82\xA0\x82\xA2";
        EXPECT_EQ(out.Tag(i), marked ? 1 : 0) << out[i].str();
    }
    EXPECT_EQ(CRecFileList::EnumPrefix("\x82\xA0", 4), "\x82\xA0");
    EXPECT_EQ(CRecFileList::EnumPrefix("\x82\xA0\x82\xA2\x82\xA4", 3), "\x82\xA0\x82\xA2");

    TStringList whole;
    EXPECT_TRUE(files_.GetEnumList("", "t.k", 0, &whole, nullptr));
    EXPECT_EQ(whole.Count(), 3);

    files_.EnumStart("t.n <= 4", "s", 3);
    TStringList values;
    while (files_.EnumNext(&values)) {
    }
    // abcde, abc (exactly three bytes: marked), あいう, あ.
    ASSERT_EQ(values.Count(), 3);
    for (int i = 0; i < values.Count(); ++i) {
        EXPECT_EQ(values.Tag(i), values[i] == "\x82\xA0" ? 0 : 1) << values[i].str();
    }

    files_.EnumStart("t.n <= 4", "t.k", 0);
    TStringList nb;
    for (int guard = 0; guard < 1000 && files_.EnumNextNB(&nb) >= 0; ++guard) {
    }
    EXPECT_EQ(nb.Count(), 3);
    EXPECT_EQ(files_.EnumNextNB(&nb), -1);
}

// Without a condition the non-blocking enumeration reads the table's string dictionary; it gives what the
// walk of the column's index gives under a condition every record meets: the same texts with the same cut
// marks, for every cut length, on a string and a keyword column, after a record went.
TEST_F(RecFiles, AnEnumerationWithoutConditionGivesWhatTheIndexWalkGives) {
    AddT();
    for (const char* row : {"abcdef,6,6,\"x,w\"", "gone,7,7,gone"}) {
        TStringList values;
        values.SetCommaText(row);
        ASSERT_TRUE(files_.Insert("t.s,t.n,t.u,t.k", "t", &values)) << row;
    }
    ASSERT_EQ(files_.Delete("t", "t.n = 7"), 1);
    auto enumerate = [&](const char* cond, const char* col, int len) {
        files_.EnumStart(cond, col, len);
        TStringList out;
        for (int guard = 0; guard < 1000 && files_.EnumNextNB(&out) >= 0; ++guard) {
        }
        files_.EnumEnd();
        std::set<std::string> marked;
        for (int i = 0; i < out.Count(); ++i) marked.insert(out[i].str() + (out.Tag(i) ? "*" : ""));
        return marked;
    };
    for (const char* col : {"t.s", "t.k"})
        for (int len : {0, 1, 2, 3, 4, 5}) {
            const std::set<std::string> walked = enumerate("t.n > 0", col, len);
            EXPECT_EQ(enumerate("", col, len), walked) << col << " " << len;
            EXPECT_EQ(walked.count("gone"), 0u);
        }
    EXPECT_EQ(enumerate("", "t.s", 0).size(), 6u);
    // A fetch filter reads the rows: each text then comes with the row that holds it.
    std::set<std::string> seen;
    files_.SetOnFetch([&](CRecSelect* query, int) {
        seen.insert(query->GetColmValue("t.s").str());
        return true;
    });
    EXPECT_EQ(enumerate("", "t.s", 0), enumerate("t.n > 0", "t.s", 0));
    EXPECT_EQ(seen, enumerate("", "t.s", 0));
}

TEST_F(RecFiles, InsertsOverSeveralTables) {
    h_.AddTable("p", {{"a", OxrTypeString}, {"b", OxrTypeInt}}, {});
    h_.AddTable("q", {{"c", OxrTypeString}, {"b", OxrTypeInt}}, {});
    TStringList cols, tables;
    for (const char* c : {"p.a", "q.c", "b", "q.b"}) cols.Add(c);
    tables.Add("p");
    tables.Add("q");
    TList rows;
    std::vector<std::unique_ptr<TStringList>> owned;
    for (const char* r : {"a1,c1,1,10", "a2,c2,2,20", "a3"}) {
        owned.push_back(std::make_unique<TStringList>());
        owned.back()->SetCommaText(r);
        rows.Add(owned.back().get());
    }
    CTableInfoList infos;
    EXPECT_EQ(files_.Insert_bb(&infos, &cols, &tables, &rows), 6);
    EXPECT_EQ(infos.Count(), 2);  // kept open for the next insert
    EXPECT_EQ(Column("p.b"), (Lines{"1", "2", ""}));
    EXPECT_EQ(Column("q.c"), (Lines{"c1", "c2", ""}));
    EXPECT_EQ(Column("q.b"), (Lines{"10", "20", ""}));

    TStringList one;
    one.SetCommaText("a4,c4,4,40");
    EXPECT_TRUE(files_.Insert_c(&infos, "p.a, q.c, b, q.b", "p, q", &one));
    EXPECT_EQ(one.Count(), 4);  // the caller keeps its list
    EXPECT_TRUE(files_.Insert("p.a, p.b", "p", &one));
    EXPECT_EQ(Column("p.a"), (Lines{"a1", "a2", "a3", "a4", "a4"}));
    EXPECT_FALSE(files_.Insert("x.a", "nowhere", &one));

    std::unique_ptr<TStringList> names(CRecFileList::NewStrToList("a, 'b c', 12, (x)"));
    ASSERT_EQ(names->Count(), 4);
    EXPECT_EQ((*names)[1], "b c");
}

// Inserts through one open table, each naming fewer columns than the one before or refused half way:
// a column a row does not give stays empty, whatever the insert before it held.
TEST_F(RecFiles, AnInsertTakesNothingFromTheInsertBefore) {
    h_.AddTable("p", {{"a", OxrTypeString}, {"b", OxrTypeInt}, {"c", OxrTypeString}}, {});
    TStringList names, infos;
    names.Add("b");
    infos.Add(COxrColInfo::CompoInfo(oxr::kFlagUnique, "", ""));
    ASSERT_EQ(files_.SetColInfos("p", &names, &infos), 1);
    CTableInfoList list;
    TStringList full, refused, two, fewer;
    full.SetCommaText("a1,1,c1");
    refused.SetCommaText("a2,1,c2");  // b is taken
    two.SetCommaText("a4,4,c4");
    fewer.SetCommaText("a3");
    EXPECT_TRUE(files_.Insert_c(&list, "p.a, p.b, p.c", "p", &full));
    EXPECT_TRUE(files_.Insert_c(&list, "p.a, p.b", "p", &two));
    EXPECT_FALSE(files_.Insert_c(&list, "p.a, p.b, p.c", "p", &refused));
    EXPECT_TRUE(files_.Insert_c(&list, "p.a, p.b, p.c", "p", &fewer));
    EXPECT_EQ(Column("p.a"), (Lines{"a1", "a4", "a3"}));
    EXPECT_EQ(Column("p.b"), (Lines{"1", "4", ""}));
    EXPECT_EQ(Column("p.c"), (Lines{"c1", "", ""}));
}

// Row-by-row inserts of the same column names into tables that order those columns differently, in
// turn: each row lands in its own table's columns.
TEST_F(RecFiles, InsertsInTurnIntoTablesOfOtherColumnOrdersMapEachTable) {
    h_.AddTable("p", {{"a", OxrTypeString}, {"b", OxrTypeInt}}, {});
    h_.AddTable("r", {{"b", OxrTypeInt}, {"x", OxrTypeString}, {"a", OxrTypeString}}, {});
    CTableInfoList toP, toR;
    TStringList row;
    for (int i = 1; i <= 3; ++i) {
        row.SetCommaText(AnsiString("p" + std::to_string(i) + "," + std::to_string(i)));
        EXPECT_TRUE(files_.Insert_c(&toP, "a, b", "p", &row));
        row.SetCommaText(AnsiString("r" + std::to_string(i) + "," + std::to_string(10 * i)));
        EXPECT_TRUE(files_.Insert_c(&toR, "a, b", "r", &row));
    }
    EXPECT_EQ(Column("p.a"), (Lines{"p1", "p2", "p3"}));
    EXPECT_EQ(Column("p.b"), (Lines{"1", "2", "3"}));
    EXPECT_EQ(Column("r.a"), (Lines{"r1", "r2", "r3"}));
    EXPECT_EQ(Column("r.b"), (Lines{"10", "20", "30"}));
    EXPECT_EQ(Column("r.x"), (Lines{"", "", ""}));
}

TEST_F(RecFiles, FirstRefusedInsertStopsTheRest) {
    h_.AddTable("p", {{"a", OxrTypeString}}, {});
    h_.AddTable("q", {{"c", OxrTypeString}}, {{"taken"}});
    TStringList names, infos;
    names.Add("c");
    infos.Add(COxrColInfo::CompoInfo(oxr::kFlagUnique, "", ""));
    ASSERT_EQ(files_.SetColInfos("q", &names, &infos), 1);
    CTableInfoList list;
    TList rows;
    TStringList first, second;
    first.SetCommaText("a1,taken");
    second.SetCommaText("a2,free");
    rows.Add(&first);
    rows.Add(&second);
    EXPECT_EQ(files_.Insert_d(&list, "p.a, q.c", "p, q", &rows), 1);
    EXPECT_EQ(Column("p.a"), (Lines{"a1"}));
}

// A batch whose end cannot be written is taken back whole: its inserts are not counted as stored, and the
// failure leaves its text. Each write of the batch fails once in turn.
TEST_F(RecFiles, ABatchThatCannotBeWrittenCountsNoInsert) {
    FaultFileSystem fs;
    TStringList first, second;
    first.SetCommaText("a1,1");
    second.SetCommaText("a2,2");
    TList rows;
    rows.Add(&first);
    rows.Add(&second);
    int failures = 0;
    for (long n = 1; n < 200; ++n) {
        const std::string name = "p" + std::to_string(n);
        h_.AddTable(name, {{"a", OxrTypeString}, {"b", OxrTypeInt}}, {});
        long writes = 0;
        int stored = 0;
        {
            CTableInfoList infos;
            FileSystem::SetDefault(&fs);
            fs.Reset();
            fs.FailNthWrite(n);
            ClearPrintErrStr();
            stored = files_.Insert_d(&infos, AnsiString(name + ".a, " + name + ".b"), AnsiString(name), &rows);
            writes = fs.Writes();
            fs.Reset();
        }
        FileSystem::SetDefault(nullptr);
        const std::vector<std::string> present = Column(name + ".a");
        EXPECT_EQ(static_cast<size_t>(stored), present.size()) << "write " << n;
        if (stored == 0) {
            ++failures;
            EXPECT_FALSE(PrintErrStr().IsEmpty()) << "write " << n;
        } else {
            EXPECT_EQ(stored, 2) << "write " << n;
        }
        if (writes < n) break;  // every write of the batch was tried
    }
    EXPECT_GT(failures, 0);
}
