// CSummaryMod::MakeZougenCap: the change column a condition folder of change classes searches with.
#include "folders/columns/CapInfo.h"
#include "rtl/CFormat.h"
#include "rtl/StringList.h"
#include "script/QvStrMacro.h"
#include "summary/SummaryMod.h"

// Builds a formula column over the summary column at index column, taking its heading and stored
// name. Mode 1 gives an integer count, other modes a real ratio with one decimal. Null when the
// index is out of range or holds no descriptor; otherwise the caller receives a newly allocated
// column that nothing here keeps.
CCapInfo* CSummaryMod::MakeZougenCap(int threshold, int view, int column, int mode, int comparison) {
    TStringList list;
    SetGraphParam(view, column, column);
    GetSumCols(view, &list);
    if (column < 0 || column >= list.Count()) return nullptr;
    auto* value = static_cast<CCapInfo*>(list.Objects(column));
    if (!value) return nullptr;
    const char* word = mode == 1 ? "増減回数" : "増減比率";
    auto* cap = new CCapInfo;
    cap->Name = value->Name + "の" + word;
    cap->DbName = value->DbName;
    // The comparison is written one higher: comparison 0 with threshold 5 ends in ",1,5)".
    cap->Formula = CFormat("%s('%s',%d,%d)", word, TQvStrMacro::CondEscape(value->Name).c_str(), comparison + 1,
                           threshold);
    cap->SumType = 6;  // a formula column
    cap->Flags = CCapInfo::FlagSumExtension;
    cap->Visible = true;
    cap->Align = 2;
    cap->Width = 10 * cap->Name.Length();
    if (mode == 1) {
        cap->Type = CCapInfo::TypeInteger;
    } else {
        cap->Type = CCapInfo::TypeReal;
        cap->Flags |= CCapInfo::FlagNumberFormat;
        cap->Decimals = 1;
        cap->Format = "0.0";
    }
    return cap;
}
