// Fuzzes the reader of folder trees in the definition stream (the content of a folder tree file). Any bytes
// must give a tree or a clean failure: no crash, no runaway allocation or recursion from damaged counts or
// nesting, and a tree that was read, written and read back holds every stored setting of every folder,
// table and column it was read with and writes the same bytes again (unless one of its texts ends in a
// lone lead byte, which comma text cannot carry). The tree read back is compared with a second reading of
// the input, which the writer never touched.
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

// Relation lists are stored as comma text, which writes a list of one empty item as no list.
bool SameRelItems(const TStringList& a, const TStringList& b) {
    auto none = [](const TStringList& l) { return l.Count() == 0 || (l.Count() == 1 && l[0].IsEmpty()); };
    if (none(a) || none(b)) return none(a) && none(b);
    return SameItems(&a, &b);
}

// True when two folders and their subtrees hold the same stored settings.
bool SameStored(const CRuleFolder& a, const CRuleFolder& b) {
    SAME_SETTING(Name);
    SAME_SETTING(Cond);
    SAME_SETTING(EnumCol);
    SAME_SETTING(GroupKey);
    SAME_SETTING(SearchCmdName);
    SAME_SETTING(SearchCmdNote);
    SAME_SETTING(SearchCmd);
    SAME_SETTING(SumCmdName);
    SAME_SETTING(SumCmdNote);
    SAME_SETTING(SumCmd);
    SAME_SETTING(ChartStyle);
    SAME_SETTING(CsvParam);
    SAME_SETTING(DateDivInfo);
    SAME_SETTING(ChartOutParam);
    SAME_SETTING(LinkPath);
    SAME_SETTING(Note);
    SAME_SETTING(AcTableId);
    SAME_SETTING(OwnerId);
    SAME_SETTING(GroupId);
    SAME_SETTING(AccMode);
    SAME_SETTING(Type);
    SAME_SETTING(CharLen);
    SAME_SETTING(MaxEnum);
    SAME_SETTING(MaxSearch);
    SAME_SETTING(CloseImage);
    SAME_SETTING(OpenImage);
    SAME_SETTING(SearchCmdTarget);
    SAME_SETTING(SumCmdTarget);
    SAME_SETTING(CrossNum);
    SAME_SETTING(FontColor);
    SAME_SETTING(BackColor);
    SAME_SETTING(ActionFlags);
    SAME_SETTING(EditMask);
    SAME_SETTING(SimuId);
    // Print settings and import settings are stored only on a folder with the lists they belong to.
    if (a.CapInfoList) {
        SAME_SETTING(PrInfo);
        SAME_SETTING(CsvDir);
        SAME_SETTING(CsvFilter);
    }
    if (a.SumCapInfoList) SAME_SETTING(SumPrInfo);
    if (a.GraCardInfoList) SAME_SETTING(GraPrInfo);
    const std::unique_ptr<TStringList> CRuleFolder::*lists[] = {
        &CRuleFolder::CardInfoList, &CRuleFolder::SumCardInfoList, &CRuleFolder::GraCardInfoList,
        &CRuleFolder::HtmlInfoList, &CRuleFolder::MultiInfoList, &CRuleFolder::CsvDefList};
    for (const std::unique_ptr<TStringList> CRuleFolder::*l : lists)
        if (!SameLines((a.*l).get(), (b.*l).get())) return Differs("a line list");
    if (!SameColumns(a.CapInfoList.get(), b.CapInfoList.get()) ||
        !SameColumns(a.SumCapInfoList.get(), b.SumCapInfoList.get()))
        return false;
    auto* ta = dynamic_cast<const CRuleFolderTbl*>(&a);
    auto* tb = dynamic_cast<const CRuleFolderTbl*>(&b);
    if (!ta != !tb) return Differs("table folder");
    if (ta) {
        if (ta->TableName != tb->TableName || ta->FileName != tb->FileName) return Differs("TableName or FileName");
        if (!SameRelItems(ta->RelPairs, tb->RelPairs) || !SameRelItems(ta->RelSubsts, tb->RelSubsts))
            return Differs("RelPairs or RelSubsts");
    }
    if (a.Children.Count() != b.Children.Count()) return Differs("child count");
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
    TMemoryStream again;
    again.Bytes().assign(reinterpret_cast<const char*>(data), size);
    CTopRuleFolder read;
    if (!read.ReadStream(&again)) std::abort();
    TMemoryStream first;
    if (!root.WriteStream(&first)) std::abort();
    if (!CommaTextSafe(read)) return 0;
    // The one change the writer makes to what it was given: a root without an access table id of its own
    // takes the first one a child carries itself as the tree's.
    for (int i = 0; read.AcTableId.IsEmpty() && i < read.Children.Count(); ++i)
        read.AcTableId = read.Children.Get(i)->AcTableId;
    first.SetPosition(0);
    CTopRuleFolder back;
    if (!back.ReadStream(&first) || back.ReadFaults != 0) std::abort();
    if (!SameStored(read, back)) std::abort();
    TMemoryStream second;
    back.WriteStream(&second);
    if (second.Bytes() != first.Bytes()) std::abort();
    return 0;
}
