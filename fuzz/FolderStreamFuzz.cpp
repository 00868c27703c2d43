// Fuzzes the reader of folder trees in the definition stream (the content of a folder tree file). Any bytes
// must give a tree or a clean failure: no crash, no runaway allocation or recursion from damaged counts or
// nesting, and a tree that was read, written and read back holds every stored setting of every folder,
// table and column it was read with and writes the same bytes again (unless one of its texts ends in a
// lone lead byte, which comma text cannot carry).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CapInfoCommaSafe.h"
#include "CapInfoSame.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"

namespace {

bool ColumnsSafe(const CCapInfoList* list) {
    if (list)
        for (int i = 0; i < list->Count(); ++i)
            if (!CommaTextSafe(*list->Get(i))) return false;
    return true;
}

bool ItemsSafe(const TStringList& list) {
    for (int i = 0; i < list.Count(); ++i)
        if (EndsInLoneLeadByte(list.Strings(i))) return false;
    return true;
}

// True when every text a folder record, table record or column record of the subtree holds passes
// through comma text unchanged.
bool CommaTextSafe(const CRuleFolder& f) {
    for (const AnsiString* t :
         {&f.Name, &f.Cond, &f.EnumCol, &f.GroupKey, &f.PrInfo, &f.SumPrInfo, &f.CsvDir, &f.SearchCmdName,
          &f.SearchCmdNote, &f.SearchCmd, &f.SumCmdName, &f.SumCmdNote, &f.SumCmd, &f.OwnerId, &f.GroupId,
          &f.AccMode, &f.AcTableId, &f.ChartStyle, &f.CsvParam, &f.GraPrInfo, &f.DateDivInfo, &f.ChartOutParam,
          &f.LinkPath})
        if (EndsInLoneLeadByte(*t)) return false;
    if (!ColumnsSafe(f.CapInfoList.get()) || !ColumnsSafe(f.SumCapInfoList.get())) return false;
    if (auto* table = dynamic_cast<const CRuleFolderTbl*>(&f))
        if (EndsInLoneLeadByte(table->TableName) || EndsInLoneLeadByte(table->FileName) ||
            !ItemsSafe(table->RelPairs) || !ItemsSafe(table->RelSubsts))
            return false;
    for (int i = 0; i < f.Children.Count(); ++i)
        if (!CommaTextSafe(*f.Children.Get(i))) return false;
    return true;
}

// True when two folders and their subtrees hold the same stored settings.
bool SameStored(const CRuleFolder& a, const CRuleFolder& b) {
    const AnsiString CRuleFolder::*texts[] = {
        &CRuleFolder::Name, &CRuleFolder::Cond, &CRuleFolder::EnumCol, &CRuleFolder::GroupKey,
        &CRuleFolder::PrInfo, &CRuleFolder::SumPrInfo, &CRuleFolder::GraPrInfo, &CRuleFolder::CsvDir,
        &CRuleFolder::SearchCmdName, &CRuleFolder::SearchCmdNote, &CRuleFolder::SearchCmd,
        &CRuleFolder::SumCmdName, &CRuleFolder::SumCmdNote, &CRuleFolder::SumCmd, &CRuleFolder::ChartStyle,
        &CRuleFolder::CsvParam, &CRuleFolder::DateDivInfo, &CRuleFolder::ChartOutParam, &CRuleFolder::LinkPath,
        &CRuleFolder::Note, &CRuleFolder::AcTableId, &CRuleFolder::OwnerId, &CRuleFolder::GroupId,
        &CRuleFolder::AccMode};
    for (const AnsiString CRuleFolder::*t : texts)
        if (a.*t != b.*t) return false;
    const int CRuleFolder::*ints[] = {
        &CRuleFolder::Type, &CRuleFolder::CharLen, &CRuleFolder::MaxEnum, &CRuleFolder::MaxSearch,
        &CRuleFolder::CloseImage, &CRuleFolder::OpenImage, &CRuleFolder::CsvFilter, &CRuleFolder::SearchCmdTarget,
        &CRuleFolder::SumCmdTarget, &CRuleFolder::CrossNum, &CRuleFolder::FontColor, &CRuleFolder::BackColor};
    for (const int CRuleFolder::*n : ints)
        if (a.*n != b.*n) return false;
    if (a.ActionFlags != b.ActionFlags || a.SimuId != b.SimuId) return false;
    const std::unique_ptr<TStringList> CRuleFolder::*lists[] = {
        &CRuleFolder::CardInfoList, &CRuleFolder::SumCardInfoList, &CRuleFolder::GraCardInfoList,
        &CRuleFolder::HtmlInfoList, &CRuleFolder::MultiInfoList, &CRuleFolder::CsvDefList};
    for (const std::unique_ptr<TStringList> CRuleFolder::*l : lists)
        if (!SameItems((a.*l).get(), (b.*l).get())) return false;
    if (!SameColumns(a.CapInfoList.get(), b.CapInfoList.get()) ||
        !SameColumns(a.SumCapInfoList.get(), b.SumCapInfoList.get()))
        return false;
    auto* ta = dynamic_cast<const CRuleFolderTbl*>(&a);
    auto* tb = dynamic_cast<const CRuleFolderTbl*>(&b);
    if (!ta != !tb) return false;
    if (ta && (ta->TableName != tb->TableName || ta->FileName != tb->FileName ||
               !SameItems(&ta->RelPairs, &tb->RelPairs) || !SameItems(&ta->RelSubsts, &tb->RelSubsts)))
        return false;
    if (a.Children.Count() != b.Children.Count()) return false;
    for (int i = 0; i < a.Children.Count(); ++i)
        if (!SameStored(*a.Children.Get(i), *b.Children.Get(i))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMemoryStream in;
    in.Bytes().assign(reinterpret_cast<const char*>(data), size);
    CTopRuleFolder root;
    if (!root.ReadStream(&in)) return 0;
    TMemoryStream first;
    if (!root.WriteStream(&first)) std::abort();
    if (!CommaTextSafe(root)) return 0;
    first.SetPosition(0);
    CTopRuleFolder back;
    if (!back.ReadStream(&first) || back.ReadFaults != 0 || !SameStored(back, root)) std::abort();
    TMemoryStream second;
    back.WriteStream(&second);
    if (second.Bytes() != first.Bytes()) std::abort();
    return 0;
}
