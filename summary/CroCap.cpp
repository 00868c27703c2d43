// Cross-table columns and their owning list.
#include "summary/CroCap.h"

CCroCap::CCroCap() = default;

CCroCap::CCroCap(const CCapInfo* from) {
    if (from) CCapInfo::operator=(*from);
    Ditto = Viewpoint;
}

CCroCap::~CCroCap() = default;

TList* CCroCap::Sources() {
    if (!HeadSrcs) HeadSrcs = std::make_unique<TList>();
    return HeadSrcs.get();
}

CCapInfo* CCroCap::Source(int k) const {
    if (!HeadSrcs || k < 0 || k >= HeadSrcs->Count()) return nullptr;
    return static_cast<CCapInfo*>(HeadSrcs->Items(k));
}

CCroCapList::~CCroCapList() {
    if (OwnsItems) ClearItems();
}

void CCroCapList::ClearItems() {
    for (int i = Count() - 1; i >= 0; --i) {
        delete static_cast<CCapInfo*>(Items(i));
        SetItem(i, nullptr);
    }
    TList::Clear();
}

CCroCap* CCroCapList::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return static_cast<CCroCap*>(static_cast<CCapInfo*>(Items(index)));
}
