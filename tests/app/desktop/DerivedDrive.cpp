// The desktop check of the derived searches on the real program: under a virtual X display, runs talvenor
// on a copy of the bundled sample (its tables and its own folder tree), opens the sales folder and clicks
// the folder of the customers with many sales, whose condition compares the sales summary's count, then
// its child comparing the summary's total, as a user would; each time the grid must show exactly the
// sales of the customers that pass, as counted from the sample's text file, with the count and total of
// each customer beside its records.
//
//   derived_drive <sample-data folder> <sample sales.csv>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main/MainForm.h"
#include "app/main/ProgramMain.h"
#include "tests/app/desktop/DriveUtil.h"
#include "vcl/controls/StatusBar.h"

using namespace drive;

namespace {

constexpr int kMinSales = 15;            // the sample folder's count condition
constexpr long long kMinTotal = 1900000;  // its child's total condition

// Per customer code: the number of sales and their total.
std::map<std::string, std::pair<int, long long>> Groups(const Sales& sales) {
    int customer = -1, amount = -1;
    for (size_t c = 0; c < sales.headings.size(); ++c) {
        if (sales.headings[c] == U("得意先コード")) customer = static_cast<int>(c);
        if (sales.headings[c] == U("金額")) amount = static_cast<int>(c);
    }
    std::map<std::string, std::pair<int, long long>> groups;
    for (const auto& rec : sales.rows) {
        if (customer < 0 || amount < 0 || rec.size() != sales.headings.size()) continue;
        ++groups[rec[customer]].first;
        groups[rec[customer]].second += std::atoll(rec[amount].c_str());
    }
    return groups;
}

// The slip numbers of the sales whose customer's group passes keep.
std::set<std::string> Expected(const Sales& sales, const std::function<bool(const std::pair<int, long long>&)>& keep) {
    const auto groups = Groups(sales);
    int customer = -1;
    for (size_t c = 0; c < sales.headings.size(); ++c)
        if (sales.headings[c] == U("得意先コード")) customer = static_cast<int>(c);
    std::set<std::string> numbers;
    for (const auto& rec : sales.rows)
        if (customer >= 0 && rec.size() == sales.headings.size() && keep(groups.at(rec[customer])))
            numbers.insert(rec[0]);
    return numbers;
}

// Checks the grid against the expected slip numbers, and each row's count and total against its customer's.
void CheckGrid(TFormMain* form, const Sales& sales, const std::set<std::string>& expected, const std::string& what) {
    const auto grid = GridRows(form->StringGridEx1);
    const auto shown = ByNumber(grid, sales.headings);
    std::set<std::string> got;
    for (const auto& [number, rec] : shown) got.insert(number);
    Check(!expected.empty() && got == expected, what + " (" + std::to_string(got.size()) + " of " +
                                                    std::to_string(expected.size()) + ")");
    const auto groups = Groups(sales);
    const auto values = ByNumber(grid, {sales.headings[0], U("得意先コード"), U("件数"), U("合計")});
    int right = 0;
    for (const auto& [number, rec] : values) {
        const auto found = groups.find(rec[1]);
        right += found != groups.end() && rec[2] == std::to_string(found->second.first) &&
                 rec[3] == std::to_string(found->second.second);
    }
    Check(right == static_cast<int>(values.size()) && right > 0,
          U("each row shows its customer's count and total (") + std::to_string(right) + " of " +
              std::to_string(values.size()) + ")");
}

}  // namespace

int main(int argc, char** argv) {
    g_program = "derived_drive";
    if (argc < 3) {
        std::printf("usage: derived_drive <sample-data folder> <sales.csv>\n0 passed, 1 failed\n");
        return 1;
    }
    const Sales sales = ReadSales(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir work;
    if (sales.rows.empty() || !work.isValid() || !CopySample(QString::fromLocal8Bit(argv[1]), work.path())) {
        std::printf("derived_drive: the sample cannot be prepared\n0 passed, 1 failed\n");
        return 1;
    }
    const std::set<std::string> many = Expected(sales, [](const auto& g) { return g.first >= kMinSales; });
    const std::set<std::string> big =
        Expected(sales, [](const auto& g) { return g.first >= kMinSales && g.second >= kMinTotal; });
    std::string base = QDir(work.path()).filePath("talvenor-sample").toStdString();
    std::vector<char*> args = {argv[0], base.data()};
    int programArgc = static_cast<int>(args.size());
    Script script;

    RunTalvenor(programArgc, args.data(), [&](TFormMain* form) {
        TTreeView* tree = form->TreeView1;
        auto node = [tree](const char* text) { return FindNode(tree->Items()->GetFirstNode(), text); };
        auto counted = [form] { return form->StatusBar1->PanelText(1).Pos("件数:") == 1; };
        auto& steps = script.steps;
        steps.push_back({[=] { return node("売上") != nullptr; }, [=] { node("売上")->Expand(false); },
                         "the tree shows the sales folder"});
        steps.push_back({[=] { return node("売上15件以上の得意先") != nullptr; },
                         [=] {
                             form->StatusBar1->SetPanelText(1, AnsiString());
                             Click(tree, node("売上15件以上の得意先"));
                         },
                         "the folder of the customers with many sales"});
        steps.push_back({counted,
                         [=] {
                             CheckGrid(form, sales, many,
                                       U("the folder shows exactly the sales of the customers with 15 or more"));
                             node("売上15件以上の得意先")->Expand(false);
                         },
                         "its records"});
        steps.push_back({[=] { return node("売上合計190万円以上") != nullptr; },
                         [=] {
                             form->StatusBar1->SetPanelText(1, AnsiString());
                             Click(tree, node("売上合計190万円以上"));
                         },
                         "its child comparing the summary's total"});
        steps.push_back({counted,
                         [=] {
                             CheckGrid(form, sales, big,
                                       U("the child shows exactly the sales of those customers totalling 1,900,000 or more"));
                             form->Close();
                         },
                         "the child's records"});
        script.Start();
    });
    std::printf("%d passed, %d failed\n", g_passed, g_failures + (script.next < script.steps.size() ? 1 : 0));
    return g_failures == 0 && script.next >= script.steps.size() ? 0 : 1;
}
