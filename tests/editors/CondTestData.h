// Column descriptors and folders for the condition windows' tests, made where the descriptor's header may
// be seen (it never meets the window layer's headers in one file).
#pragma once
#include <memory>
#include <vector>

#include "folders/columns/CapInfoList.h"
#include "rtl/AnsiString.h"

class CCapInfo;
class CRuleFolder;

// A column list (a summary's when summary) of string columns with the given stored and display names.
std::unique_ptr<CCapInfoList> MakeCaps(const std::vector<const char*>& dbNames, bool summary = false);
CCapInfo* CapAt(CCapInfoList* caps, int index);
// The same list with a numeric column last ("numeric" names it).
void AddNumberCap(CCapInfoList* caps, const char* dbName);

// A folder of two table folders, 注文 (its own) and 出荷, whose columns come from one list; the folder owns
// its children.
struct CondFolders {
    CondFolders();
    ~CondFolders();
    CRuleFolder* Folder();
    std::unique_ptr<CCapInfoList> Caps;
    struct Impl;
    std::unique_ptr<Impl> impl;
};
