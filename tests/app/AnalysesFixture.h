// Summaries and a folder tree over a real table for the analysis windows' tests, behind an interface that
// does not show the column descriptor's class (the window headers and the model's font do not meet in one
// unit).
#pragma once
#include <memory>
#include <string>
#include <vector>

class CCapInfoList;
class CRuleFolder;
class CStringsList;
class CSummaryMod;

class AnalysesFixture {
public:
    AnalysesFixture();
    ~AnalysesFixture();
    // The summary's folder, under the table folder of 売上 in the tree.
    CRuleFolder* Folder();
    // A summary of shops (店) with their sales (売上) over records {shop, amount}; one block per list.
    CSummaryMod* Shops(const std::vector<std::vector<std::vector<std::string>>>& blocks);
    // The first cells of the summary's rows in view.
    std::vector<std::string> Visible();
    // Two shown source columns T.伝票 and T.商品.
    CCapInfoList* BasketCaps();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
