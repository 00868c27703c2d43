// The import worker's mode 0 run on real tables: encodings and separators, batches, the operations,
// bad input named and nothing half-imported, aborts, and the options of the row loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "ImportTestUtil.h"
#include "io/ImportKeyBinding.h"
#include "io/ImportSettings.h"
#include "io/ImportUndo.h"
#include "io/ReadingDlg.h"
#include "query/select/RecFileList.h"
#include "recfile/table/OxRecord.h"
#include "query/handle/DbUserModel.h"
#include "rtl/CFormat.h"
#include "recfile/engine/Orvex.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/FileSystem.h"
#include "rtl/Files.h"
#include "tests/recfile/OxRecordTestUtil.h"
#include "users/QvUser.h"

using importtest::Encode;

namespace {

class ReadingTh : public importtest::Fixture {
protected:
    // 売上 (伝票番号 int, 得意先コード keyword, 金額 int), the number unique when asked.
    void MakeSales(unsigned numberFlags = 0, const std::vector<std::vector<std::string>>& rows = {}) {
        MakeTable("売上", {{"伝票番号", OxrTypeInt, numberFlags}, {"得意先コード", OxrTypeKeyword}, {"金額", OxrTypeInt}},
                  rows);
    }
    // The roads of a key condition to the row query: Cell, the plain key condition, whose value the import
    // binds straight from the row's cell; Text, the same followed by an empty text, evaluated to text and
    // bound from the literal ending it; Prepared, the same bracketed, prepared for every row.
    enum class Road { Cell, Text, Prepared };
    // 得意先 (番号 int, 得意先コード keyword, 得意先名 string) of rows, then 更新/追加 of file keyed on
    // column by road, with command run before each row. What the table then holds and the run's counts
    // and log.
    struct KeyedRun {
        std::vector<std::string> rows;
        int success = 0, errors = 0;
        std::string log;
    };
    KeyedRun RunKeyed(const std::vector<std::vector<std::string>>& rows, const std::string& column,
                      const std::string& file, Road road, const char* command = "") {
        MakeTable("得意先", {{"番号", OxrTypeInt}, {"得意先コード", OxrTypeKeyword}, {"得意先名", OxrTypeString}}, rows);
        auto w = Worker(Write("key.csv", file), CReadCsvParam::OpUpdateAdd);
        const std::string key = "得意先." + column + " = ' + condstr(" + column + ")";
        w->Param->Condition = AnsiString(road == Road::Cell ? "'" + key
                                         : road == Road::Text ? "'" + key + " + ''"
                                                              : "'(" + key + " + ')'");
        w->Param->Command = command;
        Run(*w);
        KeyedRun run{Rows(), w->SuccessCount, w->ErrorCount, memo.CommaText().str()};
        memo.Clear();
        return run;
    }
    // A heading and n rows "10001,C001,100" ..., separated by sep, in CP932.
    static std::string SalesText(int n, char sep = ',') {
        std::string text = std::string("伝票番号") + sep + "得意先コード" + sep + "金額\r\n";
        for (int i = 1; i <= n; ++i)
            text += std::to_string(10000 + i) + sep + "得意先" + std::to_string(i % 7) + sep + std::to_string(i * 10) + "\r\n";
        return text;
    }
};

TEST_F(ReadingTh, EveryEncodingAndSeparatorStoresTheSameRecords) {
    struct Case {
        const char* name;
        char sep;
        std::string bytes;
    };
    const std::string comma = SalesText(2000), tab = SalesText(2000, '\t');
    const std::vector<Case> cases = {
        {"Shift_JIS, comma", ',', comma},
        {"Shift_JIS, tab", '\t', tab},
        {"EUC-JP", ',', Encode(comma, "EUC-JP")},
        {"UTF-8 with BOM", ',', "\xEF\xBB\xBF" + Encode(comma, "UTF-8")},
        {"UTF-16BE with BOM", '\t', "\xFE\xFF" + Encode(tab, "UTF-16BE")},
    };
    std::vector<std::string> first;
    for (const Case& c : cases) {
        MakeSales();
        auto w = Worker(Write(std::string("in") + c.name[0] + ".csv", c.bytes));
        w->Param->StartRow = 1;  // 開始行 2
        w->Param->Kind = c.sep == ',' ? CReadCsvParam::KindComma : CReadCsvParam::KindTab;
        Run(*w);
        EXPECT_EQ(w->SuccessCount, 2000) << c.name;
        EXPECT_EQ(w->ErrorCount, 0) << c.name;
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 2000u) << c.name;
        EXPECT_EQ(rows[0], "10001|得意先1|10") << c.name;
        if (first.empty()) first = rows;
        EXPECT_EQ(rows, first) << c.name;
        EXPECT_TRUE(MemoHas("の処理開始。")) << c.name;
        EXPECT_TRUE(MemoHas("取込終了。成功 2000 件、エラー 0 件")) << c.name;
        memo.Clear();
    }
}

TEST_F(ReadingTh, ADuplicateKeyStopsTheRunNamesTheRecordAndLeavesTheTableAsItWas) {
    for (bool keep : {false, true}) {
        MakeSales(oxr::kFlagUnique, {{"1", "既存", "5"}});
        ReadCsvKeepStored = keep;
        RthRecsCountMax = 4;  // the duplicate falls in the third batch
        std::string text;
        for (int i = 1; i <= 12; ++i) text += std::to_string(i == 9 ? 101 : 100 + i) + ",C,1\r\n";
        auto w = Worker(Write("dup.csv", text));
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 1);
        const std::string log = memo.CommaText().str();
        EXPECT_NE(log.find("dup.csv の 9 件目を追加できません。"), std::string::npos) << log;
        EXPECT_NE(log.find("伝票番号"), std::string::npos) << log;
        if (keep) {
            EXPECT_EQ(w->SuccessCount, 8);
            EXPECT_EQ(Rows().size(), 9u);
        } else {
            EXPECT_EQ(w->SuccessCount, 0);
            EXPECT_TRUE(w->TakenBack);
            EXPECT_EQ(Rows(), (std::vector<std::string>{"1|既存|5"}));
        }
        memo.Clear();
    }
}

TEST_F(ReadingTh, ARowTheTableCannotHoldIsNamedNotStoredAsZero) {
    struct Case {
        const char* line;
        const char* named;
    };
    // The record editor's rule: the whole text a number of the column's kind, within what the column holds;
    // never the number the text begins with or holds, nor one brought into range.
    const char* const integer = "（入るのは -2147483648 から 2147483646 までの整数です）";
    const std::vector<Case> cases = {
        {"3,C,abc", "項目 金額 の値 'abc' は格納できません（入るのは -2147483648 から 2147483646 までの整数です）"},
        {"3,C,1.5", integer},           {"3,C,99999999999", integer}, {"3,C,1e3", integer},
        {"3,C,1e400", integer},         {"3,C,1E-3", integer},        {"3,C,100-", integer},
        {"3,C,▲100", integer},          {"3,C,(100)", integer},       {"3,C,12abc", integer},
        {"3,C,0x10", integer},          {"3,C,2147483647", integer},  {"3,C,-2147483649", integer},
        {"3,C,7.0", integer},
    };
    for (const Case& c : cases) {
        MakeSales();
        auto w = Worker(Write("bad.csv", std::string("1,A,1\r\n2,B,2\r\n") + c.line + "\r\n4,D,4\r\n"));
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 1) << c.line;
        const std::string log = memo.CommaText().str();
        EXPECT_NE(log.find("bad.csv の 3 件目"), std::string::npos) << log;
        EXPECT_NE(log.find(c.named), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("'") + (c.line + 4) + "'"), std::string::npos) << log;
        EXPECT_TRUE(Rows().empty()) << c.line;
        memo.Clear();
    }
    // A real column: digits beyond the nine it keeps, or a decimal comma after a point, are refused too.
    for (const char* value : {"1.7976931348623157e308", "1.234,5", "1e400", "3.5kg"}) {
        MakeTable("計量", {{"番号", OxrTypeInt}, {"重さ", OxrTypeReal}});
        auto w = Worker(Write("real.csv", std::string("1,2.5\r\n2,\"") + value + "\"\r\n"));
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 1) << value;
        const std::string log = memo.CommaText().str();
        EXPECT_NE(log.find(std::string("real.csv の 2 件目: 項目 重さ の値 '") + value + "'"), std::string::npos) << log;
        EXPECT_TRUE(Rows().empty()) << value;
        memo.Clear();
    }
    MakeTable("計量", {{"番号", OxrTypeInt}, {"重さ", OxrTypeReal}});
    auto real = Worker(Write("real.csv", "1,2.5\r\n2,\"1,234.5\"\r\n3,1.5e3\r\n4,-0.125\r\n"));
    Run(*real);
    EXPECT_EQ(real->ErrorCount, 0) << memo.CommaText().str();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|2.5", "2|1234.5", "3|1.5e3", "4|-0.125"}));
    memo.Clear();
    // Figures written as people write them are numbers.
    MakeSales();
    auto w = Worker(Write("ok.csv", "1,A,\"1,234\"\r\n2,B,￥500\r\n3,C, 7 \r\n4,D,007\r\n5,E,-0\r\n6,F,-12\r\n"
                                    "7,G,999999999\r\n8,H,-2147483648\r\n9,I,0\r\n10,J,1000000000\r\n"));
    Run(*w);
    EXPECT_EQ(w->ErrorCount, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|A|1234", "2|B|500", "3|C|7", "4|D|7", "5|E|0", "6|F|-12",
                                                "7|G|999999999", "8|H|-2147483648", "9|I|0", "10|J|1000000000"}));
}

// The program's export of a table (each row written by the delimited-text writer, Shift_JIS) read back with
// the encoding judged: half-width katakana in every kind of column comes back as it was, not as the EUC-JP
// kanji its byte pairs also are.
TEST_F(ReadingTh, AnExportOfHalfWidthKatakanaReadsBackAsItWas) {
    const std::vector<std::vector<std::string>> rows = {{"1", "ｶﾀｶﾅ", "ﾔﾏﾀﾞ", "1.5"}, {"2", "ﾀﾞｲ", "ｱｲｳｴｵ", "-2"},
                                                        {"3", "ﾎﾟ", "ﾔﾏﾀﾞ ﾀﾛｳ", "0.25"}};
    const std::vector<condtest::Column> columns = {
        {"番号", OxrTypeInt}, {"コード", OxrTypeKeyword}, {"名前", OxrTypeString}, {"重さ", OxrTypeReal}};
    MakeTable("名簿", columns, rows);
    const std::vector<std::string> before = Rows();
    ASSERT_EQ(before.size(), 3u);
    std::string text;
    for (const std::string& line : before) {
        TStringList fields;
        for (size_t at = 0, bar; at <= line.size(); at = bar + 1) {
            bar = line.find('|', at);
            if (bar == std::string::npos) bar = line.size();
            fields.Add(AnsiString(line.substr(at, bar - at)));
        }
        text += CCsvFile::XsvText(fields, ',').str() + "\r\n";
    }
    MakeTable("名簿", columns);
    auto w = Worker(Write("export.csv", text));
    Run(*w);
    EXPECT_EQ(w->ErrorCount, 0) << memo.CommaText().str();
    EXPECT_EQ(Rows(), before);
}

// Control bytes in a text field: 0x1A (an old end-of-text mark) is a character like any other and is
// stored; a NUL, which no stored text can hold, refuses the row naming it rather than dropping the rest of
// the field.
TEST_F(ReadingTh, ControlBytesInAFieldAreStoredOrTheRowRefused) {
    MakeSales();
    auto w = Worker(Write("sub.csv", std::string("1,a\x1A" "b,5\r\n2,\x1A,6\r\n")));
    Run(*w);
    EXPECT_EQ(w->ErrorCount, 0) << memo.CommaText().str();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|a\x1A" "b|5", "2|\x1A|6"}));
    memo.Clear();
    MakeSales();
    auto nul = Worker(Write("nul.csv", std::string("1,A,1\r\n2,a\0b,5\r\n3,C,3\r\n", 23)));
    Run(*nul);
    EXPECT_EQ(nul->ErrorCount, 1);
    EXPECT_TRUE(MemoHas("nul.csv の 2 件目: 2 列目に NUL (0x00) があります")) << memo.CommaText().str();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(ReadingTh, AFieldTheReaderCutIsAnError) {
    MakeSales();
    const std::string longField(CCsvFile::kFieldSize + 10, 'x');
    auto w = Worker(Write("long.csv", "1,A,1\r\n2," + longField + ",2\r\n"));
    Run(*w);
    EXPECT_EQ(w->ErrorCount, 1);
    EXPECT_TRUE(MemoHas("long.csv の 2 件目")) << memo.CommaText().str();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(ReadingTh, NoTableNoColumnNoConditionIsAClearMessageAndStoresNothing) {
    MakeSales();
    {
        auto w = Worker(Write("a.csv", "1,A,1\r\n"));
        w->Param->TableName = "無い表";
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 1);
        EXPECT_TRUE(MemoHas("表 無い表 がありません。"));
    }
    {
        auto w = Worker(Write("a.csv", "1,A,1\r\n"));
        w->Param->Columns.AddObject("売上.無い項目", reinterpret_cast<void*>(1));
        // A descriptor of that name, as a folder whose table lost the column has.
        auto* cap = new CCapInfo;
        cap->DbName = "売上.無い項目";
        folder.CapInfoList->Add(cap);
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 1);
        EXPECT_TRUE(MemoHas("表 売上 に項目 無い項目 がありません。"));
        folder.CapInfoList->Delete(folder.CapInfoList->Count() - 1);
    }
    {
        auto w = Worker(Write("a.csv", "1,A,1\r\n"), CReadCsvParam::OpUpdate);
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 1);
        EXPECT_TRUE(MemoHas("更新・削除の条件がありません。"));
    }
    {
        auto w = Worker(AnsiString(dir_ + "/missing*.csv"));
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 1);
        EXPECT_TRUE(MemoHas("がありません。"));
    }
    EXPECT_TRUE(Rows().empty());
}

TEST_F(ReadingTh, AnAbortTakesBackOrKeepsWhatWasStored) {
    for (bool keep : {false, true}) {
        MakeSales(0, {{"1", "既存", "5"}});
        ReadCsvKeepStored = keep;
        RthRecsCountMax = 50;
        auto w = Worker(Write("big.csv", SalesText(20000)));
        w->Param->StartRow = 1;
        TReadingTh* worker = w.get();
        // 中止 at the first progress display.
        w->ProgressControl = [worker](const AnsiString&) { worker->Terminate(); };
        Run(*w);
        const auto rows = Rows();
        if (keep) {
            EXPECT_GE(rows.size(), 1u);
            EXPECT_EQ(static_cast<int>(rows.size()), 1 + w->SuccessCount);
            EXPECT_EQ(w->ProcessedCount, w->SuccessCount);
        } else {
            EXPECT_EQ(rows, (std::vector<std::string>{"1|既存|5"}));
            EXPECT_EQ(w->SuccessCount, 0);
            // The stop failed no row: the run says it was taken back, not that a row went wrong.
            EXPECT_EQ(w->ErrorCount, 0);
            EXPECT_TRUE(w->TakenBack);
        }
    }
}

// 追加 in batches of 3 written in groups of 6 rows: the first batch alone (it opens the table), then groups
// of two batches, the last group what remains. The table holds the first k rows for k among these.
class ReadingThGroups : public ReadingTh {
protected:
    void SetUp() override {
        ReadingTh::SetUp();
        savedRows = ImportGroupRowsMax;
        savedMs = ImportGroupMsMax;
        RthRecsCountMax = 3;
        ImportGroupRowsMax = 6;
        ImportGroupMsMax = 1 << 30;
    }
    void TearDown() override {
        ImportGroupRowsMax = savedRows;
        ImportGroupMsMax = savedMs;
        ReadingTh::TearDown();
    }
    // The rows the table file holds, read afresh by their record ids ("number|code|amount"), after the
    // file was checked.
    std::vector<std::string> StoredRows(const std::string& context) {
        auto t = oxrtest::OpenTable(folder.FileName.str());
        std::vector<std::string> rows;
        if (!t->IsOpen()) return rows;
        for (uint32_t id : oxrtest::BodyIds(*t)) {
            oxrtest::Texts row;
            EXPECT_TRUE(oxrtest::Row(*t, id, row)) << context;
            std::string line;
            for (size_t i = 0; i < row.size(); ++i) line += (i ? "|" : "") + row[i];
            rows.push_back(line);
        }
        AnsiString problem;
        EXPECT_EQ(t->VerifyColIndex(problem), 0) << context << problem.c_str();
        t.reset();
        EXPECT_EQ(COrvex::Check(folder.FileName.c_str()), 0) << context;
        return rows;
    }
    static std::vector<std::string> FirstRows(int k) {
        std::vector<std::string> rows;
        for (int i = 1; i <= k; ++i)
            rows.push_back(std::to_string(10000 + i) + "|得意先" + std::to_string(i % 7) + "|" + std::to_string(i * 10));
        return rows;
    }
    const std::set<int> boundaries{0, 3, 9, 15, 20};
    int savedRows = 0, savedMs = 0;
};

TEST_F(ReadingThGroups, ACrashAtAnyWriteLeavesWholeGroupsOnly) {
    const AnsiString file = Write("groups.csv", SalesText(20));
    ReadCsvKeepStored = true;
    std::set<int> seen;
    for (long at = 1;; ++at) {
        MakeSales(oxr::kFlagUnique);
        auto w = Worker(file);
        w->Param->StartRow = 1;
        bool crashed = false;
        {
            FaultFileSystem fs;
            FileSystem::SetDefault(&fs);
            fs.CrashAfterWrites(at, static_cast<FaultFileSystem::CrashKind>(at % 3), static_cast<unsigned>(at));
            Run(*w);
            crashed = fs.Crashed();
            w.reset();  // its handles go while the machine is still down
            FileSystem::SetDefault(nullptr);
        }
        const std::string context = "crash at " + std::to_string(at);
        const auto rows = StoredRows(context);
        const int k = static_cast<int>(rows.size());
        EXPECT_TRUE(boundaries.count(k)) << context << ": " << k << " rows";
        EXPECT_EQ(rows, FirstRows(k)) << context;
        EXPECT_FALSE(FileExists(folder.FileName + ".jnl")) << context;
        seen.insert(k);
        if (!crashed) {
            EXPECT_EQ(k, 20);
            break;
        }
    }
    // Crashes fell inside every group.
    EXPECT_EQ(seen, boundaries);
}

TEST_F(ReadingThGroups, AGroupThatCannotBeWrittenCountsNoneAndIsTakenBackWithTheRun) {
    const AnsiString file = Write("groups.csv", SalesText(20));
    FaultFileSystem fs;
    for (bool keep : {true, false}) {
        int failures = 0;
        for (long n = 1; n < 1000; n += 2) {
            MakeSales(oxr::kFlagUnique);
            ReadCsvKeepStored = keep;
            auto w = Worker(file);
            w->Param->StartRow = 1;
            FileSystem::SetDefault(&fs);
            fs.Reset();
            fs.FailNthWrite(n);
            Run(*w);
            const long writes = fs.Writes();
            fs.Reset();
            FileSystem::SetDefault(nullptr);
            memo.Clear();
            const auto rows = Rows();
            if (w->ErrorCount == 0) {
                EXPECT_EQ(w->SuccessCount, 20) << n;
                EXPECT_EQ(rows.size(), 20u) << n;
            } else if (keep) {
                ++failures;
                EXPECT_TRUE(boundaries.count(w->SuccessCount)) << n << ": " << w->SuccessCount;
                EXPECT_EQ(rows.size(), static_cast<size_t>(w->SuccessCount)) << n;
            } else {
                ++failures;
                EXPECT_EQ(w->SuccessCount, 0) << n;
                EXPECT_TRUE(rows.empty()) << n;
            }
            if (writes < n) break;  // every write of the run was tried
        }
        EXPECT_GT(failures, 0) << keep;
    }
}

// A write of a group that meets a full disk: the run's line names the table's file and the system's reason,
// whichever write of the group it was.
TEST_F(ReadingThGroups, AGroupThatMeetsAFullDiskNamesTheFileAndTheReason) {
    const AnsiString file = Write("groups.csv", SalesText(20));
    const std::string reason = FileErrorText(ENOSPC).str();
    FaultFileSystem fs;
    int named = 0;
    for (long n = 1; n < 1000; n += 2) {
        MakeSales(oxr::kFlagUnique);
        ReadCsvKeepStored = true;
        auto w = Worker(file);
        w->Param->StartRow = 1;
        FileSystem::SetDefault(&fs);
        fs.Reset();
        fs.FailNthWrite(n, ENOSPC);
        Run(*w);
        const long writes = fs.Writes();
        fs.Reset();
        FileSystem::SetDefault(nullptr);
        const std::string log = memo.CommaText().str();
        memo.Clear();
        if (writes < n) break;  // every write of the run was tried
        if (w->ErrorCount == 0) continue;
        const std::string context = "write " + std::to_string(n) + ": " + log;
        EXPECT_NE(log.find("件を書き込めません"), std::string::npos) << context;
        EXPECT_NE(log.find(folder.FileName.str()), std::string::npos) << context;
        EXPECT_NE(log.find(reason), std::string::npos) << context;
        ++named;
    }
    EXPECT_GT(named, 0);
}

// Another writer (here the test's thread with a table object of its own, as another copy of the program
// would be) adds rows while the run goes on; the run is then stopped. Taking back deletes the run's rows
// only: the other writer's, whose ids lie between and above the run's, stay.
TEST_F(ReadingTh, TakingBackKeepsTheRowsAnotherWriterAddedMeanwhile) {
    MakeSales(0, {{"1", "既存", "5"}});
    ReadCsvKeepStored = false;
    RthRecsCountMax = 50;
    // The other writer writes from the run's own progress display: each batch is its own change, so the
    // table is free between batches as another process would find it.
    const int savedRows = ImportGroupRowsMax;
    ImportGroupRowsMax = 1;
    struct Restore {
        int rows;
        ~Restore() { ImportGroupRowsMax = rows; }
    } restore{savedRows};
    auto w = Worker(Write("big.csv", SalesText(20000)));
    w->Param->StartRow = 1;
    TReadingTh* worker = w.get();
    const AnsiString file = folder.FileName;
    int shown = 0;
    auto otherAdds = [&file](const char* number) {
        COxRecord other;
        other.SetFileName(file);
        ASSERT_GE(other.Open(), 0);
        condtest::InsertRows(other, {{number, "他社", "7"}});
    };
    // At the first progress display the other writer adds a row, at the next one too, and the run stops.
    w->ProgressControl = [&](const AnsiString&) {
        ++shown;
        if (shown == 1) otherAdds("90001");
        if (shown == 2 || worker->ProcessedCount >= 20000) {
            otherAdds("90002");
            worker->Terminate();
        }
    };
    Run(*w);
    EXPECT_TRUE(w->TakenBack) << memo.CommaText().str();
    EXPECT_GT(w->TakenBackAdded, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|既存|5", "90001|他社|7", "90002|他社|7"}));
}

// A record another writer added after the run began, then changed by the run, is put back as that writer
// left it; the run's own additions go.
TEST_F(ReadingTh, TakingBackRestoresARecordAnotherWriterAddedAndTheRunChanged) {
    MakeTable("得意先", {{"得意先コード", OxrTypeKeyword}, {"得意先名", OxrTypeString}}, {{"C1", "一"}});
    CRecFileList* files = folder.GetDbHandle()->GetRecFileList();
    CImportUndo undo;
    AnsiString error;
    ASSERT_TRUE(undo.Begin(files, "得意先", error)) << error.c_str();
    // The other writer works on a thread of its own.
    const AnsiString file = folder.FileName;
    std::thread([&file] {
        COxRecord other;
        other.SetFileName(file);
        ASSERT_GE(other.Open(), 0);
        condtest::InsertRows(other, {{"C9", "九"}});
    }).join();
    TStringList values;
    values.Add("C2");
    values.Add("二");
    ASSERT_TRUE(files->Insert("得意先.得意先コード,得意先.得意先名", "得意先", &values));
    int matched = 0;
    ASSERT_TRUE(undo.Keep("得意先.得意先コード = 'C9'", matched, error));
    EXPECT_EQ(matched, 1);
    TStringList changed;
    changed.Add("玖");
    ASSERT_TRUE(files->Update("得意先.得意先名", "得意先", &changed, "得意先.得意先コード = 'C9'"));
    int removed = 0, restored = 0;
    ASSERT_TRUE(undo.Rollback(removed, restored, error)) << error.c_str();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"C1|一", "C9|九"}));
}

TEST_F(ReadingTh, UpdateOrAddByAQuotedConditionTouchesOnlyItsOwnRecord) {
    MakeTable("得意先", {{"得意先コード", OxrTypeKeyword}, {"得意先名", OxrTypeString}},
              {{"C1", "一"}, {"C2", "二"}, {"C3", "三"}, {"C4", "四"}, {"X", "エックス"}, {"Z2", "ゼット"}});
    // A quote never widens the condition, and "$(" in a value is never run: Z$(strlen('ab')) is not Z2.
    auto w = Worker(Write("upd.csv", "C1,壱\r\nC2,弐\r\nC3,参\r\nC4,肆\r\nC5,伍\r\nX' OR '1'='1,悪\r\n"
                                     "Z$(strlen('ab')),式\r\n"),
                    CReadCsvParam::OpUpdateAdd);
    w->Param->Condition = "'得意先.得意先コード = ' + condstr(得意先コード)";
    Run(*w);
    EXPECT_EQ(w->ErrorCount, 0) << memo.CommaText().str();
    EXPECT_EQ(w->SuccessCount, 7);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"C1|壱", "C2|弐", "C3|参", "C4|肆", "X|エックス", "Z2|ゼット", "C5|伍",
                                                "X' OR '1'='1|悪", "Z$(strlen('ab'))|式"}));
}

// A key that more than one record holds updates every one of them and adds nothing, whether or not the
// run keeps what it changed for taking back.
TEST_F(ReadingTh, UpdateOrAddOfAKeySeveralRecordsHoldUpdatesThemAll) {
    for (bool keep : {false, true}) {
        MakeTable("得意先", {{"得意先コード", OxrTypeKeyword}, {"得意先名", OxrTypeString}},
                  {{"重", "一"}, {"C2", "二"}, {"重", "三"}});
        ReadCsvKeepStored = keep;
        auto w = Worker(Write("dup.csv", "重,壱\r\nC9,九\r\n"), CReadCsvParam::OpUpdateAdd);
        w->Param->Condition = "'得意先.得意先コード = ' + condstr(得意先コード)";
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 0) << keep << memo.CommaText().str();
        EXPECT_EQ(w->SuccessCount, 2) << keep;
        EXPECT_EQ(Rows(), (std::vector<std::string>{"重|壱", "C2|二", "重|壱", "C9|九"})) << keep;
    }
}

// A key condition is prepared once and each later row's value bound to it, straight from the row's cell or
// from the condition's text. What it stores is what the same condition prepared for every row stores (the
// bracketed form, which is never bound), key by key: numbers
// written in other ways, quotes, "$(", empty keys, double-byte text, blanks and case, keys met twice,
// keys the run added, updates and adds.
TEST_F(ReadingTh, UpdateOrAddByABoundKeyStoresWhatAConditionPreparedPerRowStores) {
    const std::vector<std::vector<std::string>> before = {
        {"7", "C1", "一"}, {"12", "C'2", "二"}, {"0", "", "空"}, {"5", "Z$(x)", "式"}, {"5", "漢字", "五"}, {"9", "表", "ソ"}};
    struct Case {
        std::string column;
        std::string file;
    };
    const Case cases[] = {
        {"番号", "007,N7,七\r\n12,N12,十二\r\n+5,N5,五\r\n13,N13,十三\r\n13,N13b,十三b\r\n７,N7b,七b\r\n-1,N-1,負\r\n"},
        {"得意先コード", "1,C1,壱\r\n2,C'2,弐\r\n3,,無\r\n4,Z$(x),式b\r\n5,漢字,漢\r\n6,C1 ,空白\r\n7,c1,小\r\n"
                         "8,新,新\r\n9,新,再\r\n10,表,表\r\n11,'',引用\r\n12,C1,末\r\n"},
        // Texts whose second byte is a backslash, a text the run adds and then meets again, absent texts.
        {"得意先名", "1,A,ソ\r\n2,B,表\r\n3,C,一\r\n4,D,新\r\n5,E,新\r\n6,F,五 \r\n7,G,ソ\r\n8,H,一二\r\n"},
    };
    for (const Case& c : cases) {
        const KeyedRun prepared = RunKeyed(before, c.column, c.file, Road::Prepared);
        EXPECT_EQ(prepared.errors, 0) << c.column << prepared.log;
        EXPECT_GT(prepared.rows.size(), before.size()) << c.column;
        for (Road road : {Road::Cell, Road::Text}) {
            const KeyedRun bound = RunKeyed(before, c.column, c.file, road);
            EXPECT_EQ(bound.rows, prepared.rows) << c.column << static_cast<int>(road);
            EXPECT_EQ(bound.success, prepared.success) << c.column << static_cast<int>(road);
            EXPECT_EQ(bound.errors, prepared.errors) << c.column << static_cast<int>(road);
        }
    }
    // A command that gives the interpreter a variable of the key's name from the third row on: those rows'
    // conditions quote the variable (empty: the record of the empty key), not the cell.
    const char* file = "1,C1,壱\r\n2,C'2,弐\r\n3,漢字,漢\r\n4,新,新\r\n";
    const char* command = "IF(count() >= 3, var('得意先コード'), '')";
    const KeyedRun prepared = RunKeyed(before, "得意先コード", file, Road::Prepared, command);
    EXPECT_EQ(prepared.errors, 0) << prepared.log;
    const KeyedRun bound = RunKeyed(before, "得意先コード", file, Road::Cell, command);
    EXPECT_EQ(bound.rows, prepared.rows);
    EXPECT_EQ(bound.success, prepared.success);
}

// Only a literal exactly as the quoting helper writes it, of a value that is not empty and holds no "$",
// gives a value to bind; every other text is left to be prepared as a condition.
TEST(ImportKeyBinding, BindsOnlyWhatTheQuotingHelperWrites) {
    const struct {
        const char* literal;
        const char* value;  // null: not bound
    } cases[] = {{"'C1'", "C1"},          {"'C''2'", "C'2"},    {"'a'''", "a'"},      {"'漢字'", "漢字"},
                 {"'\x82'", "\x82"},      {"''", nullptr},      {"'$(x)'", nullptr},  {"'$$(x)'", nullptr},
                 {"'a'b'", nullptr},      {"'a", nullptr},      {"'x' OR 'y'", nullptr}, {"C1", nullptr},
                 {"'a' ", nullptr}};
    for (const auto& c : cases) {
        AnsiString value;
        EXPECT_EQ(CImportKeyBinding::LiteralValue(c.literal, value), c.value != nullptr) << c.literal;
        if (c.value) {
            EXPECT_EQ(value, AnsiString(c.value)) << c.literal;
        }
    }
}

// The row look-ups of one run share one open table: a key the run added is found by a later row, which
// updates it, whether or not the run keeps what it changed for taking back.
TEST_F(ReadingTh, UpdateOrAddFindsWhatTheRunAddedEarlier) {
    for (bool keep : {false, true}) {
        MakeTable("得意先", {{"得意先コード", OxrTypeKeyword}, {"得意先名", OxrTypeString}}, {{"C1", "一"}});
        ReadCsvKeepStored = keep;
        auto w = Worker(Write("twice.csv", "C2,二\r\nC1,壱\r\nC2,弐\r\nC2,貳\r\n"), CReadCsvParam::OpUpdateAdd);
        w->Param->Condition = "'得意先.得意先コード = ' + condstr(得意先コード)";
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 0) << keep << memo.CommaText().str();
        EXPECT_EQ(w->SuccessCount, 4) << keep;
        EXPECT_EQ(Rows(), (std::vector<std::string>{"C1|壱", "C2|貳"})) << keep;
    }
}

// 更新/追加 of source fields that feed some of the table's columns, in another order than the table's: an
// updated record keeps the values of the columns left out, an added one has them empty, a number's new
// text replaces a longer or shorter one, and a row equal to the stored record leaves it as it was.
TEST_F(ReadingTh, UpdateOrAddOfSomeColumnsInAnotherOrderLeavesTheOthers) {
    struct Case {
        const char* name;
        std::vector<const char*> fields;  // the column each source field feeds, in source order
        std::string text;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"name and code", {"得意先名", "得意先コード"}, "壱,C1\r\n二,C2\r\n参,C3\r\n",
         {"1|C1|壱", "123456|C2|二", "|C3|参"}},
        {"name, number and code", {"得意先名", "番号", "得意先コード"}, "壱,123456,C1\r\n二,7,C2\r\n参,-4,C3\r\n",
         {"123456|C1|壱", "7|C2|二", "-4|C3|参"}},
    };
    for (const Case& c : cases) {
        MakeTable("得意先", {{"番号", OxrTypeInt}, {"得意先コード", OxrTypeKeyword}, {"得意先名", OxrTypeString}},
                  {{"1", "C1", "一"}, {"123456", "C2", "二"}});
        auto w = std::make_unique<TReadingTh>(true);
        w->Param->RuleFolder = &folder;
        w->Param->FileName = Write("some.csv", c.text);
        w->Param->Operation = CReadCsvParam::OpUpdateAdd;
        for (size_t i = 0; i < c.fields.size(); ++i)
            w->Param->Columns.AddObject(AnsiString("得意先.") + c.fields[i], reinterpret_cast<void*>(i));
        w->Param->Condition = "'得意先.得意先コード = ' + condstr(得意先コード)";
        w->LogMemo = &memo;
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 0) << c.name << memo.CommaText().str();
        EXPECT_EQ(w->SuccessCount, 3) << c.name;
        EXPECT_EQ(Rows(), c.after) << c.name;
        memo.Clear();
    }
}

// 更新/追加 of seven rows into a table of three, read in batches of 3 and written in chunks of 6 rows (the
// groups' size, not the batches'): the table after the first k rows of the input, for k a chunk boundary.
class ReadingThChunks : public ReadingThGroups {
protected:
    const std::vector<std::pair<std::string, std::string>> before = {{"C1", "一"}, {"C2", "二"}, {"C3", "三"}};
    const std::vector<std::pair<std::string, std::string>> input = {
        {"C1", "壱"}, {"C5", "伍"}, {"C2", "弐"}, {"C6", "陸"}, {"C3", "参"}, {"C7", "漆"}, {"C1", "い"}};
    const std::set<int> chunkEnds{0, 6, 7};
    std::vector<std::string> After(int k) const {
        auto rows = before;
        for (int i = 0; i < k; ++i) {
            auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == input[i].first; });
            if (at != rows.end()) at->second = input[i].second;
            else rows.push_back(input[i]);
        }
        std::vector<std::string> lines;
        for (const auto& r : rows) lines.push_back(r.first + "|" + r.second);
        return lines;
    }
    std::unique_ptr<TReadingTh> ChunkWorker() {
        MakeTable("得意先", {{"得意先コード", OxrTypeKeyword}, {"得意先名", OxrTypeString}},
                  {{"C1", "一"}, {"C2", "二"}, {"C3", "三"}});
        std::string text;
        for (const auto& r : input) text += r.first + "," + r.second + "\r\n";
        auto w = Worker(Write("chunk.csv", text), CReadCsvParam::OpUpdateAdd);
        w->Param->Condition = "'得意先.得意先コード = ' + condstr(得意先コード)";
        return w;
    }
};

// A chunk that cannot be written is taken back whole and its rows leave the count; what came before it
// stands (or, when the run takes back what it stored, nothing does). Every other write of the run fails in
// turn.
TEST_F(ReadingThChunks, AChunkThatCannotBeWrittenCountsNone) {
    FaultFileSystem fs;
    for (bool keep : {true, false}) {
        int failures = 0;
        for (long n = 1; n < 400; n += 2) {
            ReadCsvKeepStored = keep;
            auto w = ChunkWorker();
            FileSystem::SetDefault(&fs);
            fs.Reset();
            fs.FailNthWrite(n);
            Run(*w);
            const long writes = fs.Writes();
            fs.Reset();
            FileSystem::SetDefault(nullptr);
            const std::string log = memo.CommaText().str();
            memo.Clear();
            if (w->ErrorCount == 0) {
                EXPECT_EQ(w->SuccessCount, 7) << n;
                EXPECT_EQ(Rows(), After(7)) << n;
            } else if (keep) {
                ++failures;
                EXPECT_TRUE(chunkEnds.count(w->SuccessCount)) << n << ": " << w->SuccessCount;
                EXPECT_EQ(Rows(), After(w->SuccessCount)) << n << log;
                EXPECT_NE(log.find("表 得意先"), std::string::npos) << n << log;
            } else {
                ++failures;
                EXPECT_EQ(w->SuccessCount, 0) << n;
                EXPECT_EQ(Rows(), After(0)) << n << log;
            }
            if (writes < n) break;  // every write of the run was tried
        }
        EXPECT_GT(failures, 0) << keep;
    }
}

// A crash at any write of the run leaves the table as it was after a whole chunk, and no journal.
TEST_F(ReadingThChunks, ACrashAtAnyWriteLeavesWholeChunksOnly) {
    ReadCsvKeepStored = true;
    std::set<int> seen;
    for (long at = 1;; ++at) {
        auto w = ChunkWorker();
        bool crashed = false;
        {
            FaultFileSystem fs;
            FileSystem::SetDefault(&fs);
            fs.CrashAfterWrites(at, static_cast<FaultFileSystem::CrashKind>(at % 3), static_cast<unsigned>(at));
            Run(*w);
            crashed = fs.Crashed();
            w.reset();  // its handles go while the machine is still down
            FileSystem::SetDefault(nullptr);
        }
        const std::string context = "crash at " + std::to_string(at);
        const auto rows = Rows();
        EXPECT_EQ(COrvex::Check(folder.FileName.c_str()), 0) << context;
        int k = -1;
        for (int end : chunkEnds)
            if (rows == After(end)) k = end;
        EXPECT_GE(k, 0) << context;
        EXPECT_FALSE(FileExists(folder.FileName + ".jnl")) << context;
        seen.insert(k);
        if (!crashed) {
            EXPECT_EQ(k, 7);
            break;
        }
    }
    EXPECT_EQ(seen, chunkEnds);
}

TEST_F(ReadingTh, UpdateOnlyAndDeleteAndTheirTakingBack) {
    const std::vector<std::vector<std::string>> before = {{"C1", "一"}, {"C2", "二"}, {"C3", "三"}};
    MakeTable("得意先", {{"得意先コード", OxrTypeString, oxr::kFlagUnique}, {"得意先名", OxrTypeString}}, before);
    const AnsiString cond = "'得意先.得意先コード = ' + condstr(得意先コード)";
    {
        auto w = Worker(Write("u.csv", "C1,壱\r\nC9,九\r\n"), CReadCsvParam::OpUpdate);
        w->Param->Condition = cond;
        Run(*w);
        EXPECT_EQ(w->SuccessCount, 2);  // C9 matches nothing: a success that stores nothing
        EXPECT_EQ(Rows(), (std::vector<std::string>{"C1|壱", "C2|二", "C3|三"}));
    }
    {
        auto w = Worker(Write("d.csv", "C2\r\n"), CReadCsvParam::OpDelete);
        w->Param->Condition = cond;
        Run(*w);
        EXPECT_EQ(w->SuccessCount, 1);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"C1|壱", "C3|三"}));
    }
    // A run that updates, deletes and adds, then meets a duplicate: all of it is taken back.
    {
        // Keyed by name: C1 becomes C5, C7 is added, then C3 would become C7 as well.
        auto w = Worker(Write("m.csv", "C5,壱\r\nC7,七\r\nC7,三\r\n"), CReadCsvParam::OpUpdateAdd);
        w->Param->Condition = "'得意先.得意先名 = ' + condstr(得意先名)";
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 1);
        EXPECT_TRUE(w->TakenBack) << memo.CommaText().str();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"C1|壱", "C3|三"}));
    }
}

// A run that changed more records than one chunk of kept images holds (about a megabyte), meeting them
// out of the order of their ids, then meets a duplicate: every record is put back as it was.
TEST_F(ReadingTh, TakingBackAnUpdateRunOfManyLongRecordsRestoresEveryOne) {
    std::vector<std::vector<std::string>> before;
    std::string text;
    for (int i = 0; i < 600; ++i) {
        const std::string name = std::to_string(i) + std::string(2000, static_cast<char>('a' + i % 26));
        before.push_back({"C" + std::to_string(i), name});
        const int k = i * 7 % 600;  // every key once, scattered
        text += "C" + std::to_string(k) + ",新" + std::to_string(k) + "\r\n";
    }
    text += "C0,新1\r\n";  // the name C1 has by now: refused
    MakeTable("得意先", {{"得意先コード", OxrTypeKeyword}, {"得意先名", OxrTypeString, oxr::kFlagUnique}}, before);
    ReadCsvKeepStored = false;
    auto w = Worker(Write("long.csv", text), CReadCsvParam::OpUpdateAdd);
    w->Param->Condition = "'得意先.得意先コード = ' + condstr(得意先コード)";
    Run(*w);
    EXPECT_EQ(w->ErrorCount, 1);
    EXPECT_TRUE(w->TakenBack) << memo.CommaText().str();
    EXPECT_EQ(w->TakenBackRestored, 600);
    std::vector<std::string> expected;
    for (const auto& r : before) expected.push_back(r[0] + "|" + r[1]);
    EXPECT_EQ(Rows(), expected);
}

// A run that changed records of every kind of value, then meets a duplicate, puts each back as it was: a
// number whose text is not its plain form, empty values, a keyword list, a text so long that its body goes
// on in continuation records.
TEST_F(ReadingTh, TakingBackRestoresEveryKindOfValueAsItWas) {
    std::mt19937 g(11);
    std::string noise;
    while (noise.size() < 40000) noise.push_back("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[g() % 62]);
    MakeTable("得意先",
              {{"得意先コード", OxrTypeKeyword},
               {"率", OxrTypeReal},
               {"数", OxrTypeInt},
               {"得意先名", OxrTypeString, oxr::kFlagUnique},
               {"分類", OxrTypeKeyword}},
              {{"C1", "1.50", "007", "一", "x,y"}, {"C2", "", "", "二", ""}, {"C3", "-2e3", "-5", noise, "z"}});
    // Rows as they are shown, the long one by its length and hash, so that a mismatch prints legibly.
    const auto shown = [this] {
        std::vector<std::string> rows = Rows();
        for (std::string& row : rows)
            if (row.size() > 200) row = std::to_string(row.size()) + "#" + std::to_string(std::hash<std::string>()(row));
        return rows;
    };
    const std::vector<std::string> before = shown();
    ReadCsvKeepStored = false;
    auto w = Worker(Write("kinds.csv", "C1,2.5,8,壱,a\r\nC2,3,9,弐,b\r\nC3,4,10,参,c\r\nC1,5,11,弐,d\r\n"),
                    CReadCsvParam::OpUpdateAdd);
    w->Param->Condition = "'得意先.得意先コード = ' + condstr(得意先コード)";
    Run(*w);
    EXPECT_EQ(w->ErrorCount, 1);
    EXPECT_TRUE(w->TakenBack) << memo.CommaText().str();
    EXPECT_EQ(w->TakenBackRestored, 3);
    EXPECT_EQ(shown(), before);
}

TEST_F(ReadingTh, RowLimitSkipRowsFlagsAndFolderCondition) {
    MakeSales();
    {
        std::string text;
        for (int i = 1; i <= 40; ++i) text += std::to_string(i) + ",C," + std::to_string(i) + "\r\n";
        auto w = Worker(Write("lim.csv", text));
        w->Param->ReadCount = 10;
        w->Param->StartRow = 2;
        Run(*w);
        EXPECT_EQ(w->SuccessCount, 10);
        const auto rows = Rows();
        ASSERT_EQ(rows.size(), 10u);
        EXPECT_EQ(rows.front(), "3|C|3");
        EXPECT_EQ(rows.back(), "12|C|12");
    }
    MakeSales();
    {
        // Field 2 flags: 8 fills an empty field from the row before, 2 then skips the row all the same.
        auto w = Worker(Write("flags.csv", "1,A,5\r\n2,,6\r\n3,B,7\r\n"));
        w->Param->CsvDefList.Add("heading");
        TStringList options;
        for (const char* item : {"\bOptions\b", "0", "10", "0"}) options.Add(item);
        w->Param->CsvDefList.Add(options.CommaText());
        Run(*w);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"1|A|5", "3|B|7"}));
    }
    MakeSales();
    {
        auto w = Worker(Write("cond.csv", "1,A,5\r\n2,B,60\r\n3,C,70\r\n"));
        w->FolderCond = u"売上.金額 >= 60";
        Run(*w);
        EXPECT_EQ(w->SuccessCount, 2);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"2|B|60", "3|C|70"}));
    }
}

// A user logged in without a user database: his ids are what the owner columns receive.
struct LoggedInUser : CQvUser {
    LoggedInUser() {
        Valid = true;
        UserId = "5";
        GroupId = "7";
    }
};

TEST_F(ReadingTh, RowsAddedForALoggedInUserCarryHisOwnerIds) {
    MakeTable("売上", {{"伝票番号", OxrTypeInt}, {"__PU_OWNER_ID__", OxrTypeInt}, {"__PU_GROUP_ID__", OxrTypeInt}});
    names.resize(1);  // the file feeds only the number
    LoggedInUser user;
    SetDbUserModel(&user);
    RthRecsCountMax = 2;
    auto w = Worker(Write("own.csv", "1\r\n2\r\n3\r\n"));
    Run(*w);
    names = {"伝票番号", "__PU_OWNER_ID__", "__PU_GROUP_ID__"};
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|5|7", "2|5|7", "3|5|7"}));
    SetDbUserModel(nullptr);
}

// A record the logged-in user may not change, met through the bound key, fails its row as it does
// through the condition prepared for the row: nothing is added in its place, and what came before stays
// when the run keeps what it stored.
struct UserWhoMayNotChangeFixed : LoggedInUser {
    bool RecSelFetch(CRecSelect* select, int purpose) override {
        AnsiString name;
        return purpose != 2 || !select->GetTableValue("得意先", "得意先名", name) || name != "固";
    }
};

TEST_F(ReadingTh, ARecordTheUserMayNotChangeFailsItsRowThroughTheBoundKey) {
    UserWhoMayNotChangeFixed user;
    SetDbUserModel(&user);
    ReadCsvKeepStored = true;
    const std::vector<std::vector<std::string>> before = {{"1", "C1", "一"}, {"2", "C2", "固"}};
    const std::string file = "1,C1,壱\r\n3,C3,参\r\n2,C2,弐\r\n4,C4,肆\r\n";
    const KeyedRun bound = RunKeyed(before, "得意先コード", file, Road::Cell);
    const KeyedRun prepared = RunKeyed(before, "得意先コード", file, Road::Prepared);
    SetDbUserModel(nullptr);
    EXPECT_EQ(bound.rows, (std::vector<std::string>{"1|C1|壱", "2|C2|固", "3|C3|参"}));
    EXPECT_EQ(bound.errors, 1);
    EXPECT_NE(bound.log.find("3 件目を更新できません"), std::string::npos) << bound.log;
    EXPECT_EQ(prepared.rows, bound.rows);
    EXPECT_EQ(prepared.success, bound.success);
    EXPECT_EQ(prepared.errors, bound.errors);
}

TEST_F(ReadingTh, ADescriptorBeyondTheFieldsGetsAnEmptyValue) {
    MakeSales();
    auto w = Worker(Write("short.csv", "1,A\r\n"));
    Run(*w);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1|A|"}));
}

TEST_F(ReadingTh, TheLogMemoKeepsAtMostFiveThousandLines) {
    MakeSales();
    for (int i = 0; i < 5001; ++i) memo.Add("old");
    TReadingTh w(true);
    w.LogMemo = &memo;
    w.PrintLog("%s", "new");
    EXPECT_EQ(memo.Count(), 4992);
    EXPECT_NE(memo[memo.Count() - 1].str().find(">new"), std::string::npos);
}

TEST_F(ReadingTh, TheIteratorDeliversEveryFileAndStopsAtTheLimit) {
    MakeSales();
    Write("it/a.csv", "1,A,1\r\n2,B,2\r\n");
    Write("it/b.csv", "3,C,3\r\n");
    auto w = Worker(AnsiString(dir_ + "/it/*.csv"), CReadCsvParam::OpSummary);
    ASSERT_TRUE(w->ListStart());
    std::vector<int> results;
    for (int r; (r = w->ListNext()) >= 0;) results.push_back(r);
    EXPECT_EQ(results, (std::vector<int>{1, 1, 0, 1, 0}));
    EXPECT_EQ(w->ProcessedCount, 3);
    ASSERT_TRUE(w->ListStart());
    w->Param->ReadCount = 2;
    EXPECT_EQ(w->ListNext(), 1);
    EXPECT_EQ(w->CurrentRow()->Strings(w->Caps()->GetByDbName("売上.伝票番号")).str(), "1");
    EXPECT_EQ(w->ListNext(), 1);
    EXPECT_EQ(w->ListNext(), -1);
    w->ListEnd();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(ReadingTh, TheDialogCopiesTheCountsWithAndWithoutShowing) {
    MakeSales();
    const AnsiString file = Write("dlg.csv", "1,A,1\r\n2,B,2\r\n");
    for (bool show : {true, false}) {
        TReadingDlg dialog;
        TReadingTh* w = dialog.Worker();
        Aim(*w, file);
        if (show)
            dialog.ShowModal();
        else
            dialog.RunWithoutShowing();
        EXPECT_TRUE(dialog.Done());
        EXPECT_EQ(dialog.SuccessCount, 2);
        EXPECT_EQ(dialog.ErrorCount, 0);
        ASSERT_EQ(dialog.Timings.size(), 1u);
    }
    EXPECT_EQ(Rows().size(), 4u);
}

}  // namespace
