// The sample's sales summarised by 担当者 and 得意先コード (the sum of 金額), laid into a summary grid as the
// main window lays it, in a table folder; and a collector of the message boxes shown.
#pragma once
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CodePage.h"
#include "rtl/Color.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"
#include "summary/SummaryMod.h"
#include "views/GridUtil.h"
#include "views/StringGridEx.h"

namespace sumcard {

inline std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}
struct BoxCapture {
    BoxCapture() {
        Boxes().clear();
        SetMessageBoxHook([](const AnsiString& text, const AnsiString& caption, int) {
            Boxes().push_back(caption.str() + "|" + text.str());
            return IDOK;
        });
    }
    ~BoxCapture() { SetMessageBoxHook(nullptr); }
};

class Folder : public CRuleFolder {
public:
    explicit Folder(CRuleFolder* parent = nullptr) : CRuleFolder(parent) { Type = TypeHeading; }
    AnsiString GetClassNameW() const override { return "table"; }
    AnsiString GetTableName(int) const override { return "売上"; }
};

// The sales rows of the sample ("売上"), cells as Shift_JIS text in file order (the file is UTF-8).
struct Sales {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

inline std::vector<std::string> SplitComma(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',') out.emplace_back();
        else if (c != '\r') out.back() += c;
    }
    return out;
}

inline Sales ReadSales() {
    Sales s;
    std::ifstream in(std::string(TALVENOR_SAMPLE_TABLES) + "/sales.csv");
    std::string line;
    std::getline(in, line);  // table name
    std::getline(in, line);
    for (const std::string& c : SplitComma(Utf8ToCp932(line).str())) s.columns.push_back(c.substr(0, c.find(':')));
    while (std::getline(in, line))
        if (!line.empty()) s.rows.push_back(SplitComma(Utf8ToCp932(line).str()));
    return s;
}

// The source columns of the sales and the summary definition: the viewpoints, then the sum of 金額
// (SumCardFixture.cpp, apart from the window headers).
void BuildCapsFrom(const std::vector<std::string>& columns, const std::vector<std::string>& viewpoints,
                   CCapInfoList& src, CCapInfoList& caps);
// One shown descriptor per source column, for a record card of the sales (cell index: its place).
void BuildCardCaps(const std::vector<std::string>& columns, CCapInfoList& caps);

// A folder node over a folder definition, as the main window binds a card window.
struct Node : CDbFolder {
    explicit Node(CRuleFolder* def) : CDbFolder(nullptr) { RuleFolder = def; }
};

// Whether a layout line is of the kind ("Memo", "StrGrid", "QvCardBox", ...).
inline bool IsKind(const AnsiString& line, const char* kind) { return line.str().rfind(std::string(kind) + "|", 0) == 0; }

// The window line and the card box line as the card window writes them.
inline AnsiString FormLine(int width, int height) {
    return AnsiString("Form|0|0|" + std::to_string(width) + "|" + std::to_string(height) +
                      "|||0|-16777211|-16777211|-16777211");
}
inline AnsiString CardBoxLine(TColor color) {
    const int c = static_cast<int>(static_cast<uint32_t>(color));
    return AnsiString("QvCardBox|0|0|64|24|||0|" + std::to_string(c) + "|-16777211|-16777211");
}

struct Fixture {
    Folder folder;
    Node node{&folder};
    CCapInfoList src;
    CCapInfoList caps;
    std::vector<std::unique_ptr<TStringList>> records;
    CSummaryMod sum;
    TStringGridEx grid;
    CGridUtil util;
    Sales sales = ReadSales();

    // viewpoints: the source columns grouped by, in order; then the sum of 金額.
    explicit Fixture(const std::vector<std::string>& viewpoints) {
        BuildCapsFrom(sales.columns, viewpoints, src, caps);
        sum.SetRuleFolder(&folder, UnicodeString());
        sum.Reset(nullptr, &caps, &src);
        sum.SetSrcListValid(true);
        for (const auto& row : sales.rows) {
            auto record = std::make_unique<TStringList>();
            for (const std::string& cell : row) record->Add(AnsiString(cell));
            sum.AddSource(record.get());
            records.push_back(std::move(record));
        }
        sum.Sort();
        sum.PostSort();
        util.Grid = &grid;
        util.Summary = &sum;
        util.SetListViewData(gcfSummary, sum.GetGridCaps(), sum.GetGridData());
    }
    // Distinct values of a sales column, in first-seen order.
    std::vector<std::string> Distinct(const std::string& column, const std::string& whereColumn = "",
                                      const std::string& whereValue = "") const {
        size_t c = 0, w = 0;
        for (size_t i = 0; i < sales.columns.size(); ++i) {
            if (sales.columns[i] == column) c = i;
            if (sales.columns[i] == whereColumn) w = i;
        }
        std::vector<std::string> out;
        for (const auto& row : sales.rows) {
            if (!whereColumn.empty() && row[w] != whereValue) continue;
            if (std::find(out.begin(), out.end(), row[c]) == out.end()) out.push_back(row[c]);
        }
        return out;
    }
};
}  // namespace sumcard
