// Rule folder: parts of a definition (display and summary formats, card, chart and HTML settings, the
// search condition, the two scripts, the board settings) cleared or copied from another folder, one bit of
// the part mask at a time.
#include <memory>

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"

namespace {

bool IsTablePartsFolder(const CRuleFolder* folder) { return folder->GetClassNameW() == "table"; }

// A null source gives null, so pasting cards from a folder that has none also removes the
// target's.
std::unique_ptr<TStringList> CopyOf(const std::unique_ptr<TStringList>& lines) {
    return lines ? std::make_unique<TStringList>(*lines) : nullptr;
}

// target becomes an own list holding copies of source's columns.
void CopyColumns(std::unique_ptr<CCapInfoList>& target, const CCapInfoList& source) {
    // An existing list object is kept and only its items are replaced. The target is emptied
    // before the source is read, so the two must be different lists; PasteFrom ensures this by
    // refusing itself as source.
    if (!target) target = std::make_unique<CCapInfoList>();
    target->ClearItems();
    for (int i = 0; i < source.Count(); ++i)
        if (const CCapInfo* cap = source.Get(i)) target->Add(cap->Clone());
}

void ClearCards(CCapInfoList* list) {
    if (!list) return;
    for (int i = 0; i < list->Count(); ++i)
        if (CCapInfo* cap = list->Get(i)) cap->ClearCardInfo();
}

}  // namespace

// Each bit is handled on its own, so one call can clear several parts and raise the change count
// once for each. The display, HTML and board parts count only when there was something to drop;
// the others count whenever their bit is set.
void CRuleFolder::Clear(int mask) {
    if (mask & PartDisplay) {
        // A table folder keeps its display columns; another folder inherits its parent's again.
        if (!IsTablePartsFolder(this) && CapInfoList) {
            ModCountPlus(1);
            CapInfoList.reset();
        }
    }
    if (mask & PartSummary) {
        if (SumCapInfoList) {
            // A table folder keeps its summary list object, now empty, while another folder goes
            // back to having no list of its own.
            if (IsTablePartsFolder(this))
                SumCapInfoList->ClearItems();
            else
                SumCapInfoList.reset();
        }
        UpdateCapInfoListCom(false);
        ModCountPlus(1);
    }
    if (mask & PartCard) {
        // Card settings live in two places, on the single columns and in CardInfoList, and both
        // have to go. The columns themselves stay.
        ClearCards(CapInfoList.get());
        CardInfoList.reset();
        ModCountPlus(1);
    }
    if (mask & PartSummaryCard) {
        ClearCards(SumCapInfoList.get());
        SumCardInfoList.reset();
        ModCountPlus(1);
    }
    if (mask & PartChartCard) {
        GraCardInfoList.reset();
        ModCountPlus(1);
    }
    if (mask & PartChartStyle) {
        ChartStyle = AnsiString();
        ModCountPlus(1);
    }
    if ((mask & PartHtml) && HtmlInfoList) {
        HtmlInfoList.reset();
        ModCountPlus(1);
    }
    if (mask & PartCondition) {
        Cond = AnsiString();
        EnumCol = AnsiString();
        // -1 stands for "not set"; for MaxSearch the listing methods read any negative value as no
        // limit.
        CharLen = MaxEnum = MaxSearch = -1;
        ModCountPlus(1);
    }
    if (mask & PartSearchScript) {
        SearchCmdName = SearchCmdNote = SearchCmd = AnsiString();
        SearchCmdTarget = 0;
        // Only the scene bits belong to the search script; the other action flags survive the
        // clearing.
        ActionFlags &= ~ActSceneMask;
        ModCountPlus(1);
    }
    if (mask & PartSummaryScript) {
        SumCmdName = SumCmdNote = SumCmd = AnsiString();
        SumCmdTarget = 0;
        ModCountPlus(1);
    }
    if ((mask & PartBoard) && MultiInfoList) {
        MultiInfoList.reset();
        ModCountPlus(1);
    }
}

void CRuleFolder::PasteFrom(CRuleFolder* source, int mask) {
    // Pasting a folder onto itself would empty its column lists before they were copied.
    if (!source || source == this) return;
    // A source without display columns of its own leaves the target's untouched instead of
    // clearing them.
    if ((mask & PartDisplay) && source->CapInfoList) {
        CopyColumns(CapInfoList, *source->CapInfoList);
        UpdateCapInfoListCom(false);
        ModCountPlus(1);
    }
    if ((mask & PartSummary) && source->SumCapInfoList) {
        CopyColumns(SumCapInfoList, *source->SumCapInfoList);
        UpdateCapInfoListCom(false);
        ModCountPlus(1);
    }
    if (mask & PartCard) {
        // This step comes after the display part, so with both bits set it works on the columns
        // just copied.
        if (CapInfoList && source->CapInfoList)
            for (int i = 0; i < source->CapInfoList->Count(); ++i) {
                const CCapInfo* from = source->CapInfoList->Get(i);
                // Columns are matched by DbName, not by position. A source column the target lacks
                // is skipped, and a target column without a counterpart keeps its card settings.
                const int at = from ? CapInfoList->GetByDbName(from->DbName) : -1;
                if (at >= 0) CapInfoList->Get(at)->CopyCardInfo(from);
            }
        CardInfoList = CopyOf(source->CardInfoList);
        PrInfo = source->PrInfo;
        UpdateCapInfoListCom(false);
        ModCountPlus(1);
    }
    if (mask & PartSummaryCard) {
        SumCardInfoList = CopyOf(source->SumCardInfoList);
        SumPrInfo = source->SumPrInfo;
        UpdateCapInfoListCom(false);
        ModCountPlus(1);
    }
    if (mask & PartChartCard) {
        GraCardInfoList = CopyOf(source->GraCardInfoList);
        GraPrInfo = source->GraPrInfo;
        UpdateCapInfoListCom(false);
        ModCountPlus(1);
    }
    if (mask & PartChartStyle) {
        ChartStyle = source->ChartStyle;
        ModCountPlus(1);
    }
    // HTML and board settings are replaced only when the source has some, unlike the card lists,
    // where a missing list is copied as missing.
    if ((mask & PartHtml) && source->HtmlInfoList) {
        HtmlInfoList = CopyOf(source->HtmlInfoList);
        ModCountPlus(1);
    }
    if (mask & PartCondition) {
        Cond = source->Cond;
        EnumCol = source->EnumCol;
        CharLen = source->CharLen;
        MaxEnum = source->MaxEnum;
        MaxSearch = source->MaxSearch;
        ModCountPlus(1);
    }
    if (mask & PartSearchScript) {
        SearchCmdName = source->SearchCmdName;
        SearchCmdNote = source->SearchCmdNote;
        SearchCmd = source->SearchCmd;
        SearchCmdTarget = source->SearchCmdTarget;
        // Scene bits come from the source, the rest stay the target's own. If the mask were 0x0F,
        // own flags 0x35 and source flags 0x4A would give 0x30 | 0x0A = 0x3A.
        ActionFlags = (ActionFlags & ~ActSceneMask) | (source->ActionFlags & ActSceneMask);
        ModCountPlus(1);
    }
    if (mask & PartSummaryScript) {
        SumCmdName = source->SumCmdName;
        SumCmdNote = source->SumCmdNote;
        SumCmd = source->SumCmd;
        SumCmdTarget = source->SumCmdTarget;
        ModCountPlus(1);
    }
    if ((mask & PartBoard) && source->MultiInfoList) {
        MultiInfoList = CopyOf(source->MultiInfoList);
        ModCountPlus(1);
    }
}
