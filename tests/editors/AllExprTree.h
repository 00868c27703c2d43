// The small table folder tree of the bulk formula editor's tests: 受注 (a search script, an extension
// column, a CSV import command) with 東京 (a summary script, the same extension column inherited, a button
// of two script lines and one of a caption alone), 秘密 (hidden, with a child) and 大阪 (not to be changed).
// Kept apart from the window headers, whose font names clash with the column descriptors'.
#pragma once
#include <memory>

#include "rtl/AnsiString.h"

class CRuleFolder;
class CRuleFolderTbl;
class CTopRuleFolder;

struct TAllExprTree {
    TAllExprTree();
    ~TAllExprTree();
    std::unique_ptr<CTopRuleFolder> Root;  // keeps the change count
    CRuleFolderTbl* Table = nullptr;
    CRuleFolder* Child = nullptr;
    CRuleFolder* Hidden = nullptr;
    CRuleFolder* Locked = nullptr;
    // The formula of the table folder's own extension column.
    AnsiString TableExtensionFormula() const;
    // The tree's change count.
    int ModCount() const;
};
