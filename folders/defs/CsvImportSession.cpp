// The maker of import sessions that the windows install.
#include "folders/defs/CsvImportSession.h"

namespace {
TCsvImportSessionMaker& Maker() {
    static TCsvImportSessionMaker maker;
    return maker;
}
}  // namespace

void SetCsvImportSessionMaker(const TCsvImportSessionMaker& maker) { Maker() = maker; }

std::unique_ptr<CCsvImportSession> NewCsvImportSession() {
    return Maker() ? Maker()() : nullptr;
}
