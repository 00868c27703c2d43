// A cross-table column: a column descriptor with the captions its header rows stem from.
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
