// The desktop check of the search road on the real program: under a virtual X display, runs talvenor's
// own start-up over the bundled sample's tables with a folder tree of a table folder and a condition folder
// under it, clicks the folders in the tree with QTest as a user would, and checks that the grid shows the
// records of the table (all of them for the table folder, the matching ones for the condition folder),
// that the status bar reports the count, and that the summary tab shows the summary of those records, then
// a folder whose summary is a cross table: its headings over two rows and its cells the sums of the
// table, and a folder's total view: its group rows with their totals, one opened by a click on its row
// label. Pictures of the window are saved when a folder is named for them.
//
//   search_drive <sample-data folder> <sample sales.csv> [picture folder]
#include <QApplication>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main/MainForm.h"
#include "app/main/ProgramMain.h"
#include "app/tree/TreeNodeData.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/CodePage.h"
#include "tests/app/desktop/CrossFolder.h"
#include "tests/app/desktop/DriveUtil.h"
#include "vcl/QtText.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/TabControl.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

using namespace drive;

namespace {
// The folder tree the check works on, written as the program's tree file beside copies of the tables.
bool WriteTree(const QString& dataDir, const QString& workDir) {
    // QFile::copy refuses to overwrite, so workDir has to be free of these files beforehand. The
    // copies leave the sample folder out of all that the run writes.
    for (const QString& name : QDir(dataDir).entryList({"*.oxr"}, QDir::Files))
        if (!QFile::copy(QDir(dataDir).filePath(name), QDir(workDir).filePath(name))) return false;
    CTopRuleFolder top;
    top.Name = "サンプル";
    // The name drive.fld must keep the same stem as the base path that main hands to the program,
    // `<work>/drive`. File names go into the folders as CP932 bytes, while Qt works with Unicode,
    // hence the trip through UTF-8.
    top.WriteFileName = Utf8ToCp932(QDir(workDir).filePath("drive.fld").toStdString());
    auto* sales = new CRuleFolderTbl(nullptr);
    sales->Name = "売上表";
    sales->TableName = "売上";
    // The names are the system's own text: the folder's part is converted, the table's is written as such.
    sales->FileName = Utf8ToCp932(workDir.toStdString()) + "/売上.oxr";
    top.AddChild(sales);
    auto* sato = new CRuleFolder(nullptr);
    sato->Name = "佐藤";
    sato->Type = CRuleFolder::TypeCondition;
    sato->Cond = "担当者 = '佐藤 一郎'";
    // The condition folder hangs under the table folder, not under the top. It names no table of
    // its own, and it is not among the top folders counted after reading back.
    sales->AddChild(sato);
    AddCrossFolder(top, sales->FileName.str());
    AddTotalFolder(top, sales->FileName.str());
    if (!top.WriteToFile()) return false;
    // Read back, the table folder reaches its table and takes the table's columns, which its descendants
    // inherit; the tree is saved with them.
    CTopRuleFolder read;
    // Both names are set because the same object reads the tree and later writes it over the same
    // file.
    read.ReadFileName = read.WriteFileName = top.WriteFileName;
    // Three folders stand directly under the top: 売上表, the cross folder and the total folder. 佐藤
    // is a grandchild and does not count, so adding another top folder to the tree means raising
    // this number.
    if (!read.ReadFromFile() || read.Children.Count() != 3) {
        std::printf("search_drive: the tree file does not read back (%d folders)\n", read.Children.Count());
        return false;
    }
    for (int i = 0; i < read.Children.Count(); ++i) {
        CRuleFolder* table = read.Children.Get(i);
        // The columns have to be fetched before the tree is written again. A folder without
        // columns stops the preparation here, so it does not turn up later as an empty grid. In
        // the printed line, -1 means no list at all and 0 an empty one.
        table->UpdateCapInfoList();
        std::printf("search_drive: the table folder shows %d columns\n", table->CapInfoList ? table->CapInfoList->Count() : -1);
        if (!table->CapInfoList || table->CapInfoList->Count() == 0) return false;
    }
    // This second write replaces the first file, so the program opens the tree with its columns
    // filled in.
    return read.WriteToFile();
}

}  // namespace

// Each way out of main prints a last line of the form "n passed, m failed" and returns 0 only when
// no check failed and no step was left over.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: search_drive <sample-data folder> <sales.csv> [picture folder]\n0 passed, 1 failed\n");
        return 1;
    }
    g_program = "search_drive";
    const QString dataDir = QString::fromLocal8Bit(argv[1]);
    // The expected values come from the csv text, while the program reads the .oxr tables, so the
    // two must hold the same records.
    const Sales sales = ReadSales(QString::fromLocal8Bit(argv[2]));
    const QString pictures = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    // The folder is deleted when this object goes out of scope, so it has to live until
    // RunTalvenor has returned.
    QTemporaryDir work;
    // The order matters: the tree is written only once the temporary folder is known to exist. An
    // empty csv is turned down because comparisons with no records would prove nothing.
    if (sales.rows.empty() || !work.isValid() || !WriteTree(dataDir, work.path())) {
        std::printf("search_drive: the sample or the tree file cannot be prepared\n0 passed, 1 failed\n");
        return 1;
    }
    int satoCount = 0;
    // The person is taken from the last column here, so 担当者 must stay the last heading of the csv.
    // The size test comes first and keeps incomplete rows out of the count.
    for (const auto& rec : sales.rows) satoCount += rec.size() == sales.headings.size() && rec.back() == U("佐藤 一郎");
    std::string base = QDir(work.path()).filePath("drive").toStdString();
    // The arguments point straight into base's buffer, so base must be neither changed nor
    // destroyed while the program runs.
    std::vector<char*> args = {argv[0], base.data()};
    int programArgc = static_cast<int>(args.size());
    // The script is declared outside the callback because its steps run after the callback has
    // returned, and its position is read once more for the final tally.
    Script script;

    RunTalvenor(programArgc, args.data(), [&](TFormMain* form) {
        TTreeView* tree = form->TreeView1;
        // The node is searched for at each call instead of being kept as a pointer, so a step sees
        // the tree as it stands at that moment. Null means not found, which the steps use as their
        // "not yet".
        auto node = [tree](const char* text) { return FindNode(tree->Items()->GetFirstNode(), text); };
        // Pos counts from 1, so the value 1 means the panel begins with 件数:. This works as a
        // signal only because each click on a folder is preceded by clearing the panel; otherwise
        // the count of the folder before would satisfy it at once.
        auto counted = [form] { return form->StatusBar1->PanelText(1).Pos("件数:") == 1; };
        auto& steps = script.steps;
        // A step holds a condition, an action and a label. An action ends by clicking something,
        // and the condition of the next step waits for the effect, so the steps cannot be
        // reordered. The lambdas capture by copy since the callback's locals are gone when they
        // run.
        steps.push_back({[=] { return node("売上表") != nullptr; },
                         [=] {
                             form->StatusBar1->SetPanelText(1, AnsiString());
                             Click(tree, node("売上表"));
                         },
                         "the tree shows the table folder"});
        steps.push_back({counted,
                         [=] {
                             // ByNumber keys the grid's records by their first field, with the
                             // values put in the order of the csv headings, so whole records can
                             // be compared.
                             const auto shown = ByNumber(GridRows(form->StringGridEx1), sales.headings);
                             // Equal sizes together with every csv record being found rule out
                             // both missing and extra rows. This needs record numbers that are
                             // unique in the csv, as two equal ones would fall together under one
                             // key.
                             bool same = shown.size() == sales.rows.size();
                             // The count test must come before at, which throws for a key that is
                             // not there.
                             for (const auto& rec : sales.rows) same = same && shown.count(rec[0]) && shown.at(rec[0]) == rec;
                             Check(same, U("the table folder's grid shows every record of 売上 with its values (") +
                                             std::to_string(shown.size()) + " of " + std::to_string(sales.rows.size()) + ")");
                             Check(form->StatusBar1->PanelText(1).Pos(AnsiString(("件数:" + std::to_string(sales.rows.size())).c_str())) == 1,
                                   "the status bar counts them: " + Cp932ToUtf8(form->StatusBar1->PanelText(1)));
                             tree->Items()->GetFirstNode();
                             // With false only this level opens, not the levels below it. The next
                             // step then waits until 佐藤 can be found.
                             node("売上表")->Expand(false);
                         },
                         "the table folder's records"});
        steps.push_back({[=] { return node("佐藤") != nullptr; },
                         [=] {
                             form->StatusBar1->SetPanelText(1, AnsiString());
                             Click(tree, node("佐藤"));
                         },
                         "the condition folder under the table folder"});
        steps.push_back({counted,
                         [=] {
                             std::set<std::string> expected;
                             // If the heading is missing, at stays -1 and nothing is expected,
                             // which the check below reports as a failure because it demands a
                             // non-empty set.
                             int at = -1;
                             for (size_t c = 0; c < sales.headings.size(); ++c)
                                 if (sales.headings[c] == U("担当者")) at = static_cast<int>(c);
                             for (const auto& rec : sales.rows)
                                 if (at >= 0 && rec[at] == U("佐藤 一郎")) expected.insert(rec[0]);
                             const auto shown = ByNumber(GridRows(form->StringGridEx1), sales.headings);
                             std::set<std::string> got;
                             for (const auto& [number, rec] : shown) got.insert(number);
                             // Comparing the sets as a whole catches a record left out as well as
                             // one wrongly let through by the condition.
                             Check(!expected.empty() && got == expected,
                                   U("the condition folder shows exactly the records of 佐藤 一郎 (") +
                                       std::to_string(got.size()) + " of " + std::to_string(expected.size()) + ")");
                             QTabBar* bar = form->TabControl1->findChild<QTabBar*>();
                             // The click goes to the Qt tab bar inside the control, in the bar's
                             // own coordinates. Tabs count from 0: 1 is the summary and 2 the
                             // total view used further on.
                             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
                         },
                         "the condition folder's records"});
        steps.push_back({[=] { return form->TabControl1->TabIndex() == 1; },
                         [=] {
                             // The tab index can change before the events it sets off are done, so
                             // they are run before the grid is read.
                             QApplication::processEvents();
                             const auto grid = GridRows(form->StringGridEx1);
                             // The folder's summary counts its records.
                             int counted = -1;
                             // Row 0 holds the headings. The local counted hides the status bar
                             // lambda of the same name; it stays -1 when there is no 件数 column,
                             // which no real count can equal. The rows are added up, so a total
                             // row in this view would count the records twice.
                             for (size_t c = 0; c < (grid.empty() ? 0 : grid[0].size()); ++c)
                                 if (grid[0][c] == U("件数")) {
                                     counted = 0;
                                     for (size_t r = 1; r < grid.size(); ++r) counted += std::atoi(grid[r][c].c_str());
                                 }
                             Check(counted == satoCount, U("the summary tab counts the folder's records: ") +
                                                             std::to_string(counted) + " of " + std::to_string(satoCount));
                             if (!pictures.isEmpty())
                                 form->grab().save(QDir(pictures).filePath("talvenor-search.png"));
                             form->StatusBar1->SetPanelText(1, AnsiString());
                             Click(tree, node("売上クロス"));
                         },
                         "the summary tab"});
        // The status bar's count alone does not show that the cross table is in the grid; its two
        // heading rows do.
        steps.push_back({[=] { return counted() && form->StringGridEx1->FixedRows() == 2; },
                         [=] {
                             QApplication::processEvents();
                             // The sums of 金額 by 担当者 and 商品コード, from the table's text.
                             std::map<std::string, long long> sums;
                             // A std::set keeps the products sorted by their bytes, and the check
                             // of the headings below relies on that order.
                             std::set<std::string> products;
                             int person = -1, product = -1, amount = -1;
                             for (size_t c = 0; c < sales.headings.size(); ++c) {
                                 if (sales.headings[c] == U("担当者")) person = static_cast<int>(c);
                                 if (sales.headings[c] == U("商品コード")) product = static_cast<int>(c);
                                 if (sales.headings[c] == U("金額")) amount = static_cast<int>(c);
                             }
                             for (const auto& rec : sales.rows) {
                                 // Without all three columns nothing is summed, and a row of the
                                 // wrong length is passed over before it is indexed.
                                 if (person < 0 || product < 0 || amount < 0 || rec.size() != sales.headings.size()) continue;
                                 sums[rec[person] + "|" + rec[product]] += std::atoll(rec[amount].c_str());
                                 products.insert(rec[product]);
                             }
                             TStringGridEx* grid = form->StringGridEx1;
                             const int left = grid->FixedCols();
                             // Past the fixed columns come one column for the person and one per
                             // product. With 4 products that makes 5 columns, and the 金額 heading
                             // must span 4 of them.
                             Check(grid->ColCount() - left == 1 + static_cast<int>(products.size()) &&
                                       Cp932ToUtf8(grid->Cells(left + 1, 0)) == U("金額") &&
                                       grid->GetColSpan(left + 1, 0) == static_cast<int>(products.size()),
                                   U("the cross table heads one 金額 over a column per product: ") +
                                       std::to_string(grid->ColCount() - left - 1) + " of " + std::to_string(products.size()));
                             std::vector<std::string> heads;
                             for (int c = left + 1; c < grid->ColCount(); ++c) heads.push_back(Cp932ToUtf8(grid->Cells(c, 1)));
                             Check(heads == std::vector<std::string>(products.begin(), products.end()),
                                   "the products head the columns in their order");
                             const auto rows = GridRows(grid);
                             int cells = 0, right = 0;
                             // In each row, field 0 is the person and field c belongs to heads[c -
                             // 1]. Starting c at 1 keeps the unsigned c - 1 from wrapping round.
                             for (size_t r = 1; r < rows.size(); ++r)
                                 for (size_t c = 1; c < rows[r].size() && c - 1 < heads.size(); ++c) {
                                     // A cell's text after its style escape (the bold total row), without separators.
                                     const std::string& cell = rows[r][c];
                                     // The escape ends after the second '!'. In ESC a!b!1,200 the
                                     // marks stand at 2 and 4, so the text is taken from 5 and
                                     // becomes 1200 without its comma. If a mark is missing, npos
                                     // + 1 wraps to 0 and the cell is kept whole.
                                     const size_t escape = cell.empty() || cell[0] != '\x1b' ? 0 : cell.find('!', cell.find('!') + 1) + 1;
                                     std::string shown;
                                     for (char ch : cell.substr(escape))
                                         if (ch != ',') shown += ch;
                                     long long expected = 0;
                                     bool any = false;
                                     // The label is searched rather than compared because it may
                                     // carry a style escape in front.
                                     const bool total = rows[r][0].find(U("総計")) != std::string::npos;
                                     // A person's row takes the one key person|product. The total
                                     // row takes every key that ends in |product: for 佐藤 一郎|A01
                                     // and the heading A01, the last four characters are compared.
                                     // Including the bar stops A01 from matching BA01, and the
                                     // length test keeps the subtraction from wrapping.
                                     for (const auto& [key, value] : sums)
                                         if (key == rows[r][0] + "|" + heads[c - 1] ||
                                             (total && key.size() > heads[c - 1].size() &&
                                              key.compare(key.size() - heads[c - 1].size() - 1, std::string::npos, "|" + heads[c - 1]) == 0)) {
                                             expected += value;
                                             any = true;
                                         }
                                     ++cells;
                                     // A person without records for a product must have a blank
                                     // cell, not a 0; any tells this case from records that add up
                                     // to zero.
                                     right += shown == (any ? std::to_string(expected) : std::string());
                                 }
                             Check(cells > 0 && cells == right, "every cross cell (the total row's too) is the sum of its records: " +
                                                                    std::to_string(right) + " of " + std::to_string(cells));
                             // As drawn: one 金額 cell over the products (no column line inside it), the products'
                             // cells below it parted by lines.
                             grid->SetTopRow(grid->FixedRows());
                             grid->SetLeftCol(grid->FixedCols());
                             QApplication::processEvents();
                             // The viewport is taken, not the whole grid, so that cell coordinates
                             // serve directly as picture coordinates. This supposes a device pixel
                             // ratio of 1.
                             const QImage shot = grid->viewport()->grab().toImage();
                             // Pixels of a column of the picture darker than the headings' background (lines, text).
                             auto marked = [&](int x, int top, int bottom) {
                                 int n = 0;
                                 for (int y = top; y <= bottom; ++y) n += qGray(shot.pixel(x, y)) < 200;
                                 return n;
                             };
                             const TRect head = grid->CellRect(left + 1, 0), below = grid->CellRect(left + 1, 1);
                             int ink = 0;
                             // The heading's text may stand anywhere across the merged cell, so
                             // the search runs from the first product column to the picture's
                             // right edge. Two pixel rows are left out at top and bottom to keep
                             // clear of the borders.
                             for (int y = head.Top + 2; y < head.Bottom - 2; ++y)
                                 for (int x = head.Left; x < shot.width(); ++x) ink += qGray(shot.pixel(x, y)) < 110;
                             // Right is one past the cell, so Right - 1 is its last pixel column,
                             // where the line between the first two products is looked for. The
                             // cap keeps x inside the picture.
                             const int boundary = std::min(below.Right - 1, shot.width() - 1);
                             // Heading text crossing this pixel column would count as a mark too,
                             // so the check needs the text clear of it.
                             const int inHead = marked(boundary, head.Top + 3, head.Bottom - 4);
                             const int inBelow = marked(boundary, below.Top + 3, below.Bottom - 4);
                             Check(ink > 20 && inHead == 0 && inBelow > 0,
                                   U("the 金額 heading is drawn as one cell over the product columns, which lines part below it (") +
                                       std::to_string(ink) + ", " + std::to_string(inHead) + ", " + std::to_string(inBelow) + ")");
                             if (!pictures.isEmpty()) form->grab().save(QDir(pictures).filePath("talvenor-cross.png"));
                             form->StatusBar1->SetPanelText(1, AnsiString());
                             Click(tree, node("売上伸縮"));
                         },
                         "the cross table"});
        // The total view: 総合計 over one row per person, each opened by a click on its row label.
        auto plain = [](const std::string& cell) {
            // This is the same cut as for the cross cells: the text after the second '!' of an
            // escape, or the whole cell without one. It is applied to names as well, so persons
            // and products must contain no comma to match the csv.
            const size_t escape = cell.empty() || cell[0] != '\x1b' ? 0 : cell.find('!', cell.find('!') + 1) + 1;
            std::string shown;
            for (char ch : cell.substr(escape))
                if (ch != ',') shown += ch;
            return shown;
        };
        // The reference to sales stays good because it belongs to main and outlives the run. The
        // result is used directly as an index, so the headings asked for must be in the csv.
        auto column = [&sales](const char* heading) {
            for (size_t c = 0; c < sales.headings.size(); ++c)
                if (sales.headings[c] == U(heading)) return static_cast<int>(c);
            return -1;
        };
        // An empty person or product leaves that column unfiltered: both empty give the grand
        // total, the product alone empty gives a person's total. The sum comes back as text, to be
        // compared with a cell after plain.
        auto sumOf = [&sales, column](const std::string& person, const std::string& product) {
            const int p = column("担当者"), g = column("商品コード"), a = column("金額");
            long long total = 0;
            for (const auto& rec : sales.rows)
                if (rec.size() == sales.headings.size() && (person.empty() || rec[p] == person) &&
                    (product.empty() || rec[g] == product))
                    total += std::atoll(rec[a].c_str());
            return std::to_string(total);
        };
        steps.push_back({counted,
                         [=] {
                             QTabBar* bar = form->TabControl1->findChild<QTabBar*>();
                             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
                         },
                         "the summary folder"});
        steps.push_back({[=] { return form->TabControl1->TabIndex() == 2; },
                         [=] {
                             QApplication::processEvents();
                             TStringGridEx* grid = form->StringGridEx1;
                             // The first row under the headings is 総合計 and the persons start one
                             // below. From the fixed columns on, the columns are person, product
                             // and amount, with the opening sign in column 0.
                             const int first = grid->FixedRows(), left = grid->FixedCols();
                             std::set<std::string> people;
                             const int p = column("担当者");
                             for (const auto& rec : sales.rows)
                                 if (rec.size() == sales.headings.size()) people.insert(rec[p]);
                             bool sums = true;
                             // Each closed group must show ＋ and the total of the person named in
                             // its own row, so the order of the persons does not matter.
                             for (int r = first + 1; r < grid->RowCount(); ++r)
                                 sums = sums && Cp932ToUtf8(grid->Cells(0, r)) == U("＋") &&
                                        plain(Cp932ToUtf8(grid->Cells(left + 2, r))) ==
                                            sumOf(plain(Cp932ToUtf8(grid->Cells(left, r))), "");
                             // With 3 persons there must be exactly 4 rows; a group that was
                             // already open would add its product rows and fail here.
                             Check(plain(Cp932ToUtf8(grid->Cells(left, first))) == U("総合計") &&
                                       plain(Cp932ToUtf8(grid->Cells(left + 2, first))) == sumOf("", "") &&
                                       grid->RowCount() - first == 1 + static_cast<int>(people.size()) && sums,
                                   U("the total view shows 総合計 and one closed row per person with the person's "
                                     "total: ") + std::to_string(grid->RowCount() - first) + " rows");
                             // CellRect gives viewport coordinates, so the click is sent to the
                             // viewport and not to the grid around it.
                             const TRect label = grid->CellRect(0, first + 1);
                             QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                               QPoint((label.Left + label.Right) / 2, (label.Top + label.Bottom) / 2));
                         },
                         "the total view"});
        // The sign of the clicked row changes from ＋ to － once the group is open, which is what
        // this step waits for.
        steps.push_back({[=] { return Cp932ToUtf8(form->StringGridEx1->Cells(0, form->StringGridEx1->FixedRows() + 1)) == U("－"); },
                         [=] {
                             QApplication::processEvents();
                             TStringGridEx* grid = form->StringGridEx1;
                             const int first = grid->FixedRows(), left = grid->FixedCols();
                             // The name is read from the grid, so the check holds whichever person
                             // comes first.
                             const std::string person = plain(Cp932ToUtf8(grid->Cells(left, first + 1)));
                             const int p = column("担当者"), g = column("商品コード");
                             std::set<std::string> products;
                             for (const auto& rec : sales.rows)
                                 if (rec.size() == sales.headings.size() && rec[p] == person) products.insert(rec[g]);
                             int right = 0, shown = 0;
                             // Product rows have an empty label, so the run ends at the next
                             // person's sign or at the last row.
                             for (int r = first + 2; r < grid->RowCount() && grid->Cells(0, r).IsEmpty(); ++r, ++shown) {
                                 const std::string product = plain(Cp932ToUtf8(grid->Cells(left + 1, r)));
                                 right += products.count(product) &&
                                          plain(Cp932ToUtf8(grid->Cells(left + 2, r))) == sumOf(person, product);
                             }
                             // The number of rows is compared as well as their values, so a
                             // product left out is noticed even if all the rows shown are right.
                             Check(shown == static_cast<int>(products.size()) && right == shown,
                                   "the opened person shows each of its products with its sum: " + std::to_string(right) +
                                       " of " + std::to_string(products.size()));
                             if (!pictures.isEmpty()) form->grab().save(QDir(pictures).filePath("talvenor-total.png"));
                             // Closing the main window ends the program's run and lets main go on
                             // to the tally, so this has to stay the last action.
                             form->Close();
                         },
                         "an opened group of the total view"});
        // The script is started only when all its steps are in place.
        script.Start();
    });
    // Steps left over mean that a condition never came true. They count as one failure together,
    // so a run that stops halfway with 5 good checks prints "5 passed, 1 failed".
    std::printf("%d passed, %d failed\n", g_passed, g_failures + (script.next < script.steps.size() ? 1 : 0));
    return g_failures == 0 && script.next >= script.steps.size() ? 0 : 1;
}
