// The process-wide result view factory and binder of the card text frames.
#include "cards/CardResultFrame.h"

namespace {
TCardResultFrameFactory& Factory() {
    static TCardResultFrameFactory f;
    return f;
}
TCardResultFrameBinder& Binder() {
    static TCardResultFrameBinder b;
    return b;
}
}  // namespace

void SetCardResultFrameFactory(TCardResultFrameFactory factory) { Factory() = std::move(factory); }
const TCardResultFrameFactory& CardResultFrameFactory() { return Factory(); }
void SetCardResultFrameBinder(TCardResultFrameBinder binder) { Binder() = std::move(binder); }
const TCardResultFrameBinder& CardResultFrameBinder() { return Binder(); }
