// A folder for the formula editors' tests, made where the column descriptor's header may be seen: two table
// folders (出荷, then the folder's own 在庫) whose handle lists columns, extension columns p, q, r, s, a
// search-time and a summary-time script and a card layout with one button frame.
#pragma once
#include <memory>

class CRuleFolder;

struct FormulaFolder {
    FormulaFolder();
    ~FormulaFolder();
    CRuleFolder* Folder();
    struct Impl;
    std::unique_ptr<Impl> impl;
};
