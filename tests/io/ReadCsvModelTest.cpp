// The import dialog's decisions without windows: column guesses, the order of the start checks, and the
// import definitions stored and put back under changed headings.
#include <gtest/gtest.h>

#include <memory>

#include "folders/columns/CapInfo.h"
#include "io/ReadCsvModel.h"

namespace {

// Each case gives one column's cells, the type they must yield and whether the callback must be
// consulted. An empty cell among numbers doesn't spoil the guess, so 9, 0.5, "" and 12 still make
// a real, but a column with nothing except an empty cell is text.
TEST(ReadCsvModel, AColumnIsGuessedFromItsCells) {
    struct Case {
        std::vector<AnsiString> values;
        int type;
        bool asked;
    } cases[] = {
        {{"9", "-40", "12"}, CCapInfo::TypeInteger, false},
        {{"9", "0.5", "", "12"}, CCapInfo::TypeReal, false},
        {{"9", "B-2"}, CCapInfo::TypeText, false},
        {{"1-2-3"}, CCapInfo::TypeText, true},  // two signs: no number, but a date
        {{"2024/03/13", "2024/4/1"}, CCapInfo::TypeText, true},
        {{""}, CCapInfo::TypeText, false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // The caller owns the returned object, hence the unique_ptr. The callback gets the heading
        // as DbNameStr converts it, not the raw text, and its answer of true is what the date-like
        // cases carry into ColDefFlags below.
        std::unique_ptr<CCapInfo> cap(CReadCsvModel::GuessColumn("金額 (円)", c.values, [&](const AnsiString& name) {
            asked = true;
            EXPECT_EQ(name, CCapInfo::DbNameStr("金額 (円)"));
            return true;
        }));
        ASSERT_TRUE(cap);
        EXPECT_EQ(cap->Type, c.type) << c.values[0].c_str();
        EXPECT_EQ(asked, c.asked) << c.values[0].c_str();
        const bool number = c.type != CCapInfo::TypeText;
        EXPECT_EQ(cap->Align, number ? 2 : 0);
        EXPECT_EQ((cap->Flags & CCapInfo::FlagComma) != 0, number);
        EXPECT_EQ(cap->ColDefFlags, c.asked ? 26u : 0u);
    }
    // An empty heading yields no column even with a numeric cell, and the null callback is not
    // needed on this path.
    EXPECT_EQ(CReadCsvModel::GuessColumn("", {"1"}, nullptr), nullptr);
}

TEST(ReadCsvModel, StartChecksComeInTheirOrder) {
    const auto all = [](int) { return true; };
    // Grants the right 0x08 alone: operation 1 is then refused for want of the add right, while
    // operation 2 passes.
    const auto changeOnly = [](int mask) { return mask == 0x08; };
    struct Case {
        bool continuous;
        const char* file;
        const char* table;
        int op;
        const char* cond;
        const char* patterns;
        bool changeRightOnly;
        const char* message;
    } cases[] = {
        {false, "", "", 0, "", "", false, "ファイル名が指定されていません。"},
        {false, "a.csv", "", 0, "", "", false, "表が指定されていません。"},
        {false, "a.csv", "t", 1, "x", "", true, "追加するアクセス権がありません。"},
        {false, "a.csv", "t", 2, " ", "", false, "更新の条件が指定されていません。"},
        {false, "a.csv", "t", 3, "", "", false, "削除の条件が指定されていません。"},
        {true, "", "t", 5, "", "*.csv", false, "連続で集計はできません。"},
        {true, "", "t", 0, "", "\r\n", false, "ファイル選択パターンが指定されていません。"},
        {false, "a.csv", "t", 2, "x", "", true, ""},
        {true, "", "t", 0, "", "*.csv", false, ""},
    };
    for (const Case& c : cases) {
        const CReadCsvModel::Check check = CReadCsvModel::CheckStart(
            c.continuous, c.file, c.table, c.op, c.cond, c.patterns,
            c.changeRightOnly ? std::function<bool(int)>(changeOnly) : std::function<bool(int)>(all));
        // An empty message marks a case that must pass. The first case lacks both file and table
        // yet reports the file, which fixes the order; a blank condition or a pattern list of bare
        // line breaks counts as missing.
        EXPECT_EQ(check.ok, *c.message == 0) << c.message;
        EXPECT_EQ(check.message, c.message);
    }
    EXPECT_EQ(CReadCsvModel::ConfirmText(true, 1), "連続取込「更新/追加」操作を開始します。よろしいですか？");
    EXPECT_EQ(CReadCsvModel::ConfirmText(false, 6), "取込定義に従って追加操作を開始します。よろしいですか？");
}

TEST(ReadCsvModel, DefinitionsFollowTheirHeadings) {
    // Stored under A, B, C; the table lost B and gained D.
    const CImportCells defs = {{"A", "B", "C"}, {"1:1", "2:1", "3:1;3:4"}, {"", "", ""}};
    TStringList stored;
    CReadCsvModel::MakeCsvDefList(defs, {1, 0, 10}, stored);
    ASSERT_EQ(stored.Count(), 3);  // the empty row is left out; the options come last
    CImportCells back;
    std::vector<uint32_t> flags;
    // Cells and flags follow the heading, not the position: C brings 3:1;3:4 and 10 to the front,
    // D starts empty with 0, A brings 1:1 and 1, and what stood under B is dropped.
    CReadCsvModel::RestoreCsvDefs(stored, {"C", "D", "A"}, back, flags);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1], (std::vector<AnsiString>{"3:1;3:4", "", "1:1"}));
    EXPECT_EQ(flags, (std::vector<uint32_t>{10, 0, 1}));
    EXPECT_TRUE(CReadCsvModel::HasDefinitions(back, flags));
    // A heading row alone doesn't count: with blank cells below it and zero flags there is nothing
    // defined.
    EXPECT_FALSE(CReadCsvModel::HasDefinitions({{"A"}, {""}}, {0}));

    // Arguments count from 0 and the text from 1, so 1, 2, 3, 4 becomes 2:3;4:5; equal corners
    // shorten to a single cell.
    EXPECT_EQ(CReadCsvModel::CellRef(0, 0, 0, 0), "1:1");
    EXPECT_EQ(CReadCsvModel::CellRef(1, 2, 3, 4), "2:3;4:5");
    // The options definition reads back as comma text with its mark whole, as the worker reads it.
    TStringList items;
    items.SetCommaText(stored[2]);
    EXPECT_EQ(items.CommaText(), stored[2]);
    EXPECT_EQ(items[0], CReadCsvModel::DefOptMark());
}

}  // namespace
