// What opening a folder's column editors asks of the windows: the display-format editor and the summary
// column editor, each over one column list of a folder. The editors install them at start-up; without them
// (headless and batch runs) nothing is opened and nothing is applied.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class CRuleFolder;

struct TColumnEditorHooks {
    // Shows an editor titled caption, bound to folder, on list (the folder's own list or that of the
    // ancestor it inherits from) with current selected (may be null), modally; answers how many times the
    // user applied the edits.
    using TEditor = std::function<int(CRuleFolder* folder, CCapInfoList* list, CCapInfo* current,
                                      const AnsiString& caption)>;
    TEditor EditCapInfo;     // the display-format editor
    TEditor EditSumCapInfo;  // the summary column editor
};

// The process-wide hooks.
TColumnEditorHooks& ColumnEditorHooks();
