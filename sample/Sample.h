// The whole bundled sample: every table from the text files of a folder, then the folder tree over them.
#pragma once
#include "rtl/AnsiString.h"

// Makes a record file in outDir from each "*.csv" of tablesDir, then "talvenor-sample.fld" over them.
// False (said on standard error) when there is no text file or a table or the tree cannot be made.
bool MakeSample(const AnsiString& tablesDir, const AnsiString& outDir);
