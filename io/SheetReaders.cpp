// Registration of the built-in workbook readers.
#include "io/SheetReaders.h"

#include "io/QvExcel.h"
#include "io/QvOOCalc.h"

namespace {
// Ties each product to its reader class in static tables, since SetFactory keeps only their
// addresses.
const CSheetReader::Factory kExcel = {&CQvExcel::IsInstalled, []() -> CSheetReader* { return new CQvExcel; }};
const CSheetReader::Factory kCalc = {&CQvOOCalc::IsInstalled, []() -> CSheetReader* { return new CQvOOCalc; }};
}  // namespace

// Calling this again discards both kept installed answers.
void InstallSheetReaders() {
    CSheetReader::SetFactory(CSheetReader::ProductExcel, &kExcel);
    CSheetReader::SetFactory(CSheetReader::ProductCalc, &kCalc);
}
