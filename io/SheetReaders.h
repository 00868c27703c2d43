// The built-in workbook readers: InstallSheetReaders registers CQvExcel and CQvOOCalc as the Excel and
// Calc products of CSheetReader, so that the delimited-text reader opens .xls* and .ods/.ots files.
#pragma once

void InstallSheetReaders();
