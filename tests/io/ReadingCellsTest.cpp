// Import definitions and the cell functions: cell references, lines and cell, setcsv with repetition and
// the column option flags, insertcsv, and operation 定義実行 over a sheet-like source.
#include <gtest/gtest.h>

#include "ImportTestUtil.h"

namespace {

class ReadingCells : public importtest::Fixture {
protected:
    // A worker whose reader is open on text, its target the table 明細 (品名 string, 数量 int).
    std::unique_ptr<TReadingTh> Open(const std::string& text) {
        MakeTable("明細", {{"品名", OxrTypeString}, {"数量", OxrTypeInt}});
        auto w = Worker(Write("sheet.csv", text));
        EXPECT_TRUE(w->ExeCsvInit());
        EXPECT_EQ(w->NewCsvFile(w->Param->FileName), 0);
        return w;
    }
    static AnsiString Call(TReadingTh& w, const char* name, std::vector<std::string> args) {
        TStringList list;
        for (const auto& a : args) list.Add(AnsiString(a));
        const AnsiString n = name;
        return n == "lines" || n == "cell" ? w.CsvGetLines(nullptr, n, &list) : w.CsvFunc(nullptr, n, &list);
    }
    // The mapped values of the target row ("品名|数量").
    static std::string Mapped(TReadingTh& w) {
        std::string out;
        for (size_t i = 0; i < w.MappedPos.size(); ++i) out += (i ? "|" : "") + w.TgtRow[w.MappedPos[i]].str();
        return out;
    }
};

TEST_F(ReadingCells, CellReferencesParse) {
    struct Case {
        const char* text;
        int l, t, r, b;
    };
    for (const Case& c : std::vector<Case>{{"2:3", 1, 2, 1, 2},
                                           {"2:3;2:14", 1, 2, 1, 13},
                                           {"", -1, -1, -1, -1},
                                           {"品名", -1, -1, -1, -1},
                                           {"2:3;4", -1, -1, -1, -1},
                                           {"0:1", -1, -1, -1, -1}}) {
        const TReadingRect r = TReadingTh::ParseCellRef(c.text);
        EXPECT_EQ((std::vector<int>{r.Left, r.Top, r.Right, r.Bottom}), (std::vector<int>{c.l, c.t, c.r, c.b})) << c.text;
    }
}

TEST_F(ReadingCells, LinesAndCellReadAnyCellOfTheSource) {
    std::string text;
    for (int r = 1; r <= 8; ++r) {
        for (int c = 1; c <= 30; ++c) text += (c > 1 ? "," : "") + std::to_string(r) + "-" + std::to_string(c);
        text += "\r\n";
    }
    text += "short\r\n";
    auto w = Open(text);
    EXPECT_EQ(Call(*w, "lines", {"2", "3"}), "2-3");
    EXPECT_EQ(Call(*w, "lines", {"2"}), "");
    EXPECT_EQ(Call(*w, "cell", {"3", "2"}), "2-3");
    EXPECT_EQ(Call(*w, "cell", {"AB7"}), "7-28");
    EXPECT_EQ(Call(*w, "cell", {"ab7"}), "7-28");
    EXPECT_EQ(Call(*w, "cell", {"7"}), "");
    EXPECT_EQ(Call(*w, "cell", {"B"}), "");
    EXPECT_EQ(Call(*w, "cell", {"C9"}), "");  // a short record is padded with empty cells
    EXPECT_EQ(Call(*w, "cell", {"A99"}), "");
    EXPECT_EQ(Call(*w, "lines", {"x", "1"}), "");
}

TEST_F(ReadingCells, SetcsvRepeatsDownARangeWithTheOptionFlags) {
    // Column 1 names, column 2 counts; records 3 to 14 are the table, record 1 the heading.
    std::string text = "見出し,\r\n,\r\n";
    for (int r = 3; r <= 14; ++r) text += (r == 5 ? std::string("") : "品" + std::to_string(r)) + "," + std::to_string(r) + "\r\n";
    text += "後,15\r\n";
    auto w = Open(text);
    w->Param->CsvDefList.Add("品名,数量");
    w->Param->CsvDefList.Add("1:3;1:14,2:3;2:14");
    w->Param->CsvDefList.Add("1:1,2:2");
    EXPECT_EQ(Call(*w, "setcsv", {"1", "1"}), "");
    EXPECT_EQ(Mapped(*w), "品3|3");
    EXPECT_EQ(Call(*w, "setcsv", {"1", "5"}), "");
    EXPECT_EQ(Mapped(*w), "品7|7");
    EXPECT_EQ(w->RepeatMax, 12);
    // Beyond the range: read as it stands without flag 1, out of range with it.
    EXPECT_EQ(Call(*w, "setcsv", {"1", "13"}), "");
    EXPECT_EQ(Mapped(*w), "後|15");
    w->Param->ColFlags = {1, 1};
    EXPECT_EQ(Call(*w, "setcsv", {"1", "13"}), "範囲外の数=2");
    // Record 5 has no name: flag 8 takes the one above, flag 2 alone makes it out of range.
    w->Param->ColFlags = {8, 0};
    EXPECT_EQ(Call(*w, "setcsv", {"1", "3"}), "");
    EXPECT_EQ(Mapped(*w), "品4|5");
    w->Param->ColFlags = {2, 0};
    EXPECT_EQ(Call(*w, "setcsv", {"1", "3"}), "範囲外の数=1");
    // Never above the range's top.
    w->Param->CsvDefList.Put(1, "1:5;1:14,2:5;2:14");
    w->Param->ColFlags = {8, 0};
    EXPECT_EQ(Call(*w, "setcsv", {"1", "1"}), "範囲外の数=1");
    // Single cells do not repeat; the heading row is no definition of cells; numbers are checked.
    w->Param->ColFlags.clear();
    EXPECT_EQ(Call(*w, "setcsv", {"2", "1"}), "");
    EXPECT_EQ(Call(*w, "setcsv", {"2", "2"}), "繰り返しの指定無し");
    EXPECT_EQ(Call(*w, "setcsv", {"0", "1"}), "");
    EXPECT_EQ(Mapped(*w), "|");
    EXPECT_EQ(Call(*w, "setcsv", {"3"}), "setcsv()の定義番号 3 のエラー");
    EXPECT_EQ(Call(*w, "setcsv", {"-1"}), "setcsv()の定義番号 -1 のエラー");
    // insertcsv stores the row built last (record 6 of the range that starts at record 5), and refuses one
    // whose count is no number.
    EXPECT_EQ(Call(*w, "setcsv", {"1", "2"}), "");
    EXPECT_EQ(Call(*w, "insertcsv", {}), "");
    EXPECT_EQ(Call(*w, "setcsv", {"2", "1"}), "");  // 見出し and an empty count
    EXPECT_EQ(Call(*w, "insertcsv", {}), "");
    w->Param->CsvDefList.Put(2, "1:1,1:1");
    EXPECT_EQ(Call(*w, "setcsv", {"2", "1"}), "");
    EXPECT_EQ(Call(*w, "insertcsv", {}), "insertcsv()のエラー");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"品6|6", "見出し|"}));
}

TEST_F(ReadingCells, DefinitionRunsRepeatOverTheRangeAndCommandsRepeatToo) {
    std::string text = "伝票,A-1\r\n";
    for (int r = 2; r <= 5; ++r) text += "品" + std::to_string(r) + "," + std::to_string(r * 10) + "\r\n";
    for (int op : {CReadCsvParam::OpDefinitions, CReadCsvParam::OpNone}) {
        MakeTable("明細", {{"品名", OxrTypeString}, {"数量", OxrTypeInt}});
        auto w = Worker(Write("def.csv", text), op);
        w->Param->CsvDefList.Add("品名,数量");
        w->Param->CsvDefList.Add("1:2;1:5,2:2;2:5");
        if (op == CReadCsvParam::OpNone)  // the command the import dialog offers for definitions
            w->Param->Command = "if(setcsv(1, count()) != '', exit(), insertcsv())";
        Run(*w);
        EXPECT_EQ(w->ErrorCount, 0) << op << memo.CommaText().str();
        EXPECT_EQ(Rows(), (std::vector<std::string>{"品2|20", "品3|30", "品4|40", "品5|50"})) << op;
    }
}

}  // namespace
