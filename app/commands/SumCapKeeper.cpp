// The summary column list in use kept for the folders that only inherit it (see SumCapKeeper.h).
#include "app/commands/SumCapKeeper.h"

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"

CSumCapKeeper::CSumCapKeeper(CRuleFolder* folder, CCapInfoList* inUse) : folder_(folder), inUse_(inUse) {
    if (!folder_ || !inUse_ || folder_->SumCapInfoList.get() == inUse_) return;
    copies_ = std::make_unique<CCapInfoList>();
    copies_->ListKind = inUse_->ListKind;
    for (int i = 0; i < inUse_->Count(); ++i)
        if (const CCapInfo* cap = inUse_->Get(i)) copies_->Add(cap->Clone());
}

CSumCapKeeper::~CSumCapKeeper() = default;

CCapInfoList* CSumCapKeeper::GiveBack() {
    if (!copies_) return folder_ && folder_->SumCapInfoList ? folder_->SumCapInfoList.get() : inUse_;
    if (folder_->SumCapInfoList && folder_->SumCapInfoList.get() != inUse_) {
        // The command gave the folder a list of its own itself (the summary column list editor does) and
        // left the list in use as it was: that list is the folder's now.
        copies_.reset();
        return folder_->SumCapInfoList.get();
    }
    auto own = std::make_unique<CCapInfoList>();
    own->ListKind = inUse_->ListKind;
    own->Node = inUse_->Node;
    while (inUse_->Count() > 0) own->Add(static_cast<CCapInfo*>(inUse_->Extract(0)));
    while (copies_->Count() > 0) inUse_->Add(static_cast<CCapInfo*>(copies_->Extract(0)));
    copies_.reset();
    folder_->SumCapInfoList = std::move(own);
    return folder_->SumCapInfoList.get();
}
