// CCsvFile over workbooks: which product opens which extension, rows delivered through the record
// sequence, and sheet selection, with a fake product registered in place of Excel and Calc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CsvTestUtil.h"
#include "io/CsvFile.h"
#include "io/SheetReader.h"
#include "rtl/CodePage.h"

namespace {
// A workbook of two sheets: "一" with rows a / (blank) / b and "二" with the row z.
class FakeSheets : public CSheetReader {
public:
    explicit FakeSheets(const char* product) : product_(product) {}
    // Notes product and path and touches no file, so the tests can open workbooks that do not
    // exist on disk.
    bool Open(const UnicodeString& path) override {
        opened.push_back(product_ + ":" + Utf16ToUtf8(path));
        return true;
    }
    int GetRowCount() override { return static_cast<int>(Rows().size()); }
    // Appends to the row without clearing it. The index is not checked and must be below
    // GetRowCount() of the active sheet.
    bool GetRow(int index, TStringList& row) override {
        auto rows = Rows();
        for (const char* cell : rows[static_cast<size_t>(index)]) row.Add(cell);
        return true;
    }
    int GetSheetCount() override { return 2; }
    UnicodeString GetSheetName(int index) override { return index == 0 ? u"一" : u"二"; }
    bool SetActiveSheet(const UnicodeString& name) override {
        // An unknown name becomes -1, which the overload by index refuses, leaving the active
        // sheet as it was.
        return SetActiveSheet(name == u"二" ? 1 : name == u"一" ? 0 : -1);
    }
    bool SetActiveSheet(int index) override {
        if (index < 0 || index > 1) return false;
        sheet_ = index;
        return true;
    }

    // Static because CCsvFile makes the readers itself and a test has no access to them: the log,
    // the installed flags and the counter are shared by all fakes.
    static std::vector<std::string> opened;
    static bool excelInstalled, calcInstalled;
    static int asked;  // how often a product was asked whether it is installed

private:
    std::vector<std::vector<const char*>> Rows() const {
        if (sheet_ == 1) return {{"z"}};
        // The middle row has two empty cells, which the record sequence delivers as a record
        // without fields.
        return {{"a", "1"}, {"", ""}, {"b", "2"}};
    }
    std::string product_;
    int sheet_ = 0;
};
std::vector<std::string> FakeSheets::opened;
bool FakeSheets::excelInstalled, FakeSheets::calcInstalled;
int FakeSheets::asked;

// The comma operator counts the question before answering it. The factory is registered by
// address, so it lives at file scope and outlasts each test.
const CSheetReader::Factory kExcel = {[] { return ++FakeSheets::asked, FakeSheets::excelInstalled; },
                                      []() -> CSheetReader* { return new FakeSheets("excel"); }};
const CSheetReader::Factory kCalc = {[] { return ++FakeSheets::asked, FakeSheets::calcInstalled; },
                                     []() -> CSheetReader* { return new FakeSheets("calc"); }};

class CsvSheet : public CsvDirTest {
protected:
    // The flags are set before the factories are registered. An answer is asked for once and then
    // kept, so registering again has to renew it for cases that change the flags. The log and
    // counter are reset last, so they cover only what the test does next.
    void Install(bool excel, bool calc) {
        FakeSheets::excelInstalled = excel;
        FakeSheets::calcInstalled = calc;
        CSheetReader::SetFactory(CSheetReader::ProductExcel, &kExcel);
        CSheetReader::SetFactory(CSheetReader::ProductCalc, &kCalc);
        FakeSheets::opened.clear();
        FakeSheets::asked = 0;
    }
    // Takes the fakes out again, so that tests running later in the same process do not find them.
    void TearDown() override {
        CSheetReader::SetFactory(CSheetReader::ProductExcel, nullptr);
        CSheetReader::SetFactory(CSheetReader::ProductCalc, nullptr);
        CsvDirTest::TearDown();
    }
};
}  // namespace

// Excel's extensions prefer Excel and the OpenDocument ones prefer Calc, each falling back on the
// other product: b.ots opens in Excel when Calc is absent. With neither installed, Open fails.
TEST_F(CsvSheet, ExtensionsChooseTheProduct) {
    struct Case {
        bool excel, calc;
        const char* name;
        const char* product;  // null: not opened
    } cases[] = {
        {true, true, "b.XLSX", "excel"}, {false, true, "b.xlsm", "calc"}, {true, true, "b.ods", "calc"},
        {true, false, "b.ots", "excel"}, {false, false, "b.xls", nullptr},
    };
    for (const Case& c : cases) {
        Install(c.excel, c.calc);
        CCsvFile csv;
        AnsiString path = AnsiString(dir_ + "/") + c.name;
        EXPECT_EQ(csv.Open(path, "rb"), c.product != nullptr) << c.name;
        if (c.product) {
            ASSERT_EQ(FakeSheets::opened.size(), 1u);
            EXPECT_EQ(FakeSheets::opened[0], std::string(c.product) + ":" + path.str());
        }
    }
    // Each product is asked once whether it is installed, however many workbooks open.
    Install(false, true);
    // Excel is asked first and says no, then Calc says yes. Three opens therefore cost 2
    // questions, not 6.
    for (int i = 0; i < 3; ++i) {
        CCsvFile csv;
        EXPECT_TRUE(csv.Open(AnsiString(dir_ + "/c.xls"), "rb"));
    }
    EXPECT_EQ(FakeSheets::asked, 2);
    // Any other extension is a text file, whatever is installed.
    Install(true, true);
    CCsvFile text;
    EXPECT_TRUE(text.Open(Write("b.xl", "x"), "rb"));
    EXPECT_TRUE(FakeSheets::opened.empty());
}

TEST_F(CsvSheet, RowsAndSheetsOfAnExcelWorkbook) {
    Install(true, false);
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(AnsiString(dir_ + "/book.xls"), "rb"));
    EXPECT_EQ(ReadAll(csv), (Records{{"a", "1"}, {}, {"b", "2"}}));
    TStringList names;
    csv.GetSubNames(names);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names[1], "二");
    // The first sheet has been read to its end, and choosing a sheet makes reading start at the
    // top of the new one.
    EXPECT_TRUE(csv.SetSubName(u"二"));
    EXPECT_EQ(ReadAll(csv), (Records{{"z"}}));
    EXPECT_TRUE(csv.SetSubName(0));
    EXPECT_EQ(ReadAll(csv).size(), 3u);
    EXPECT_FALSE(csv.SetSubName(-1));
    EXPECT_FALSE(csv.SetSubName(u"三"));
}

// The fake Calc reader does report two sheets, but CCsvFile does not offer them: the list comes
// back emptied of its old entry and the selection is refused.
TEST_F(CsvSheet, SheetSelectionNeedsAnExcelWorkbook) {
    Install(false, true);
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(AnsiString(dir_ + "/book.ods"), "rb"));
    TStringList names;
    names.Add("old");
    csv.GetSubNames(names);
    EXPECT_EQ(names.Count(), 0);
    EXPECT_FALSE(csv.SetSubName(1));
    // Still the three rows of the first sheet; had the refused choice taken effect, there would be
    // one.
    EXPECT_EQ(ReadAll(csv).size(), 3u);
}
