// The bundled sample's tables: each text file (UTF-8, comma separated) holds one table, its name on the
// first line, its columns as "name:type" (int, unsigned, string, real, keyword) on the second, then one
// record per line. Each becomes the record file "<name>.oxr", written anew.
#pragma once
#include "rtl/AnsiString.h"

// Writes the table of the text file source into outDir; false (said on standard error) when the file
// cannot be read, a column has no known type, or the record file cannot be made or refuses a record.
bool MakeSampleTable(const AnsiString& source, const AnsiString& outDir);
