// The refusal of a typed value that its column cannot hold.
#include "folders/columns/CapValueFit.h"

#include "folders/columns/CapInfo.h"
#include "recfile/values/OxrValueFit.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"

bool CapValueFits(const CCapInfo* cap, const AnsiString& value, AnsiString& limit) {
    if (!cap || (cap->Flags & CCapInfo::FlagExtension)) return true;
    OxrValueType type = OxrTypeString;
    if (cap->SrcType == 1) type = OxrTypeInt;
    else if (cap->SrcType == 2) type = OxrTypeReal;
    return OxrTextFits(type, value.c_str(), limit);
}

AnsiString CapValueRefusal(const CCapInfo* cap, const AnsiString& value) {
    AnsiString limit;
    if (CapValueFits(cap, value, limit)) return AnsiString();
    AnsiString column = CCapInfo::ColumnName(cap->DbName);
    if (column.IsEmpty()) column = cap->Name;
    // A long value is shown by its beginning, cut between characters.
    constexpr int kShown = 40;
    AnsiString shown = value;
    if (value.Length() > kShown) shown = value.SubString(1, MbcsCutLength(value.c_str(), value.Length(), kShown)) + "…";
    return CFormat("カラム「%s」に「%s」は入りません。\r\n入るのは %sです。値は保存されていません。", column.c_str(),
                   shown.c_str(), limit.c_str());
}
