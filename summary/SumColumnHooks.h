// What editing summary columns asks of the windows: the summary column dialog that sets up a new column,
// and the folder's summary column editor. The windows install them at start-up; without them (headless
// runs, tests) inserting a column through the dialog and editing a column answer false and change
// nothing.
#pragma once
#include <functional>

class CCapInfo;
class CRuleFolder;
class CSummaryMod;

struct TSumColumnHooks {
    // Shows the summary column dialog ("集計表示 - カラムの追加") for a new column of sum, bound to sum's
    // rule folder; answers the new caption, which the caller then owns, or null when it was cancelled. The
    // dialog keeps its own last position.
    std::function<CCapInfo*(CSummaryMod* sum)> NewColumn;
    // Opens the folder's summary column editor on cap; answers above 0 when it changed the caption.
    std::function<int(CRuleFolder* folder, CCapInfo* cap)> EditSumCapInfo;
};

// The process-wide hooks; installed once before the first summary is shown.
TSumColumnHooks& SumColumnHooks();
