// The folders that the folder set-up assistant builds for a table, made without any window: a base folder
// that classifies by the chosen columns and totals the chosen numeric ones, with a "伸縮" subtree (every
// order of the classifications), a "グラフのドリルダウン" subtree, a "パレート図" subtree and one folder per
// classification with its cyclic chain of enumeration folders. Every folder is added as the last child of
// its parent when it is made, so children keep the order of creation.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class CRuleFolder;
class TStringList;

namespace AssistFols {

// The most classification columns the assistant builds for: the "伸縮" subtree grows with the factorial
// of their number (7 make 13699 folders there; 10 would make nearly ten million).
constexpr int MaxClassifications = 7;
// From this many "伸縮" folders on, the assistant asks before building.
constexpr long long AskFolderCount = 100;

// Folders in the "伸縮" subtree for n classification columns: n + n(n-1) + ... + n!.
long long TotalFolCount(int n);

// The name a column is shown by under the parent's first table: the column part alone for a column of
// that table or of the computed and summary pseudo tables, else the whole stored name.
AnsiString DispName(const AnsiString& table, const AnsiString& source);

// The columns the assistant offers from folder's display list, in list order: text and keyword columns
// for classification, else integer and real ones; each with its display name under the folder's table.
struct Offer {
    AnsiString name;
    CCapInfo* column;  // borrowed from the folder's display list
};
std::vector<Offer> Offered(CRuleFolder* folder, bool classification);

// Builds the whole subtree under parent and returns the base folder (owned by parent). classifications and
// totals are descriptors of parent's display column list, in the chosen order (the caller keeps them).
// Null, nothing made, without a parent, with an empty name, without classifications or with more than
// MaxClassifications of them.
CRuleFolder* MakeFols(CRuleFolder* parent, const AnsiString& name, const std::vector<CCapInfo*>& classifications,
                      const std::vector<CCapInfo*>& totals, bool count);

// One level of the "伸縮" subtree below folder: for each column of rest, a folder summarising path and
// that column, then the same below it for the remaining columns. totals are the base's count and sum
// columns (copied).
void MkTotalFolHir(CRuleFolder* folder, const AnsiString& table, const std::vector<const CCapInfo*>& path,
                   const std::vector<const CCapInfo*>& rest, const CCapInfoList& totals);
// The drill-down rearrangement of folder and its subtree: in each own summary list, every viewpoint takes
// its position as sort key and a copy of the columns after the last viewpoint follows every viewpoint
// that another viewpoint follows.
void ModGraphDDHir(CRuleFolder* folder);
// The enumeration chain below folder from depth on: the folder at depth d enumerates column (start + d)
// and summarises by column (start + d + 1), both cyclic, until depth n - 1.
void MkEnumFolHir(CRuleFolder* folder, const AnsiString& table, const std::vector<const CCapInfo*>& columns,
                  const std::vector<const CCapInfo*>& viewpoints, int start, int depth,
                  const CCapInfoList& totals);

// Card layout lines of the "伸縮" folders (layout A) and the Pareto folders (layout B).
void LayoutA(TStringList* lines);
void LayoutB(TStringList* lines);

}  // namespace AssistFols
