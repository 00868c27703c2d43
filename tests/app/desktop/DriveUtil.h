// What the desktop checks of the real program share: their pass and fail report, the sample's sales as
// its text file has them, the tree's nodes found and clicked with QTest, the grid's rows as the user sees
// them, and a script of steps run from the message loop, each when its wait condition holds.
#pragma once
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "rtl/CodePage.h"
#include "vcl/QtText.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

namespace drive {
inline int g_failures = 0;
inline int g_passed = 0;
inline const char* g_program = "drive";  // the name each report line starts with

// A literal of this source (the system's own text) as UTF-8, the form the sample's text files have.
inline std::string U(const char* text) { return Cp932ToUtf8(AnsiString(text)); }

inline void Check(bool ok, const std::string& what) {
    std::printf("%s: %s %s\n", g_program, ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    (ok ? g_passed : g_failures)++;
}

// The sample's sales as the text file has them: one row of cells per record (UTF-8), and the headings.
struct Sales {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};

inline Sales ReadSales(const QString& file) {
    Sales s;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return s;
    QTextStream in(&f);
    in.readLine();  // the table's name
    for (const QString& h : in.readLine().split(',')) s.headings.push_back(h.section(':', 0, 0).toStdString());
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty()) continue;
        std::vector<std::string> row;
        for (const QString& c : line.split(',')) row.push_back(c.toStdString());
        s.rows.push_back(row);
    }
    return s;
}

// The sample's tables and tree file copied into work.
inline bool CopySample(const QString& dataDir, const QString& work) {
    const QDir data(dataDir);
    const QStringList files = data.entryList({"*.oxr", "talvenor-sample.fld"}, QDir::Files);
    if (!files.contains("talvenor-sample.fld")) return false;
    for (const QString& name : files)
        if (!QFile::copy(data.filePath(name), QDir(work).filePath(name))) return false;
    return true;
}

inline TTreeNode* FindNode(TTreeNode* node, const AnsiString& text) {
    if (!node) return nullptr;
    if (node->Text() == text) return node;
    for (int i = 0; i < node->Count(); ++i)
        if (TTreeNode* found = FindNode(node->Item(i), text)) return found;
    return nullptr;
}

inline void Click(TTreeView* tree, TTreeNode* node) {
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(node).center());
}

// Every data row of the grid as the user sees it, scrolled into view page by page; the headings first.
inline std::vector<std::vector<std::string>> GridRows(TStringGridEx* grid) {
    std::vector<std::vector<std::string>> rows;
    const int first = grid->FixedRows(), left = grid->FixedCols();
    std::vector<std::string> headings;
    for (int c = left; c < grid->ColCount(); ++c) headings.push_back(Cp932ToUtf8(grid->Cells(c, 0)));
    rows.push_back(headings);
    for (int r = first; r < grid->RowCount(); ++r) {
        if (r >= grid->TopRow() + grid->VisibleRowCount()) grid->SetTopRow(r);
        QApplication::processEvents();
        std::vector<std::string> row;
        for (int c = left; c < grid->ColCount(); ++c) row.push_back(Cp932ToUtf8(grid->Cells(c, r)));
        rows.push_back(row);
    }
    return rows;
}

// The grid's rows as records keyed by the slip number, each the cells under the headings the table has.
inline std::map<std::string, std::vector<std::string>> ByNumber(const std::vector<std::vector<std::string>>& grid,
                                                         const std::vector<std::string>& headings) {
    std::map<std::string, std::vector<std::string>> out;
    if (grid.empty()) return out;
    std::vector<int> at;
    for (const std::string& h : headings) {
        int found = -1;
        for (size_t c = 0; c < grid[0].size(); ++c)
            if (grid[0][c] == h) found = static_cast<int>(c);
        at.push_back(found);
    }
    for (size_t r = 1; r < grid.size(); ++r) {
        std::vector<std::string> rec;
        for (int c : at) {
            std::string cell = c >= 0 && c < static_cast<int>(grid[r].size()) ? grid[r][c] : "?";
            std::string plain;
            for (char ch : cell)
                if (ch != ',') plain += ch;  // numbers may be shown with thousands separators
            rec.push_back(plain);
        }
        out[rec[0]] = rec;
    }
    return out;
}

// Runs step after step from the message loop, each when its wait condition holds (or gives up after 20 s).
struct Script {
    struct Step {
        std::function<bool()> ready;
        std::function<void()> run;
        std::string what;
    };
    std::vector<Step> steps;
    size_t next = 0;
    int waited = 0;
    QTimer timer;
    void Start() {
        QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
        timer.start(100);
    }
    void Tick() {
        if (next >= steps.size()) return;
        Step& s = steps[next];
        if (!s.ready()) {
            if (++waited < 200) return;
            Check(false, "timed out waiting: " + s.what);
            next = steps.size();
            QApplication::closeAllWindows();
            QApplication::exit(1);
            return;
        }
        waited = 0;
        ++next;
        s.run();
    }
};
}  // namespace drive
