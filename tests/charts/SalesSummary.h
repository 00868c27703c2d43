// A small summary of sales by person, belonging to a folder under a top folder, for the chart window's
// tests. Built in its own file: the summary's headers and the window library's font headers do not mix.
#pragma once
#include <memory>

class CSummaryMod;
class CRuleFolder;

struct SalesSummary {
    // rows: how many of the three persons (佐藤 30/3, 鈴木 10/1, 田中 60/5) are added.
    explicit SalesSummary(int rows = 3);
    // Sales by region and shop (東 A 10, 東 B 20, 西 C 30, 西 D 40) for drilling from regions into shops.
    struct Regions {};
    explicit SalesSummary(Regions);
    // Sales of five persons in the millions with their counts, as the bundled sample sums them by person:
    // 売上 (金額) and 件数, eight-digit totals.
    struct Millions {};
    explicit SalesSummary(Millions);
    ~SalesSummary();
    CSummaryMod* sum;
    CRuleFolder *top, *folder;
    // A new folder under top (owned by this fixture).
    CRuleFolder* Sibling();
    void SetChartStyle(CRuleFolder* folder, const char* style);

private:
    // Sorts the fixture's summary and binds it to the folder.
    void Finish();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
