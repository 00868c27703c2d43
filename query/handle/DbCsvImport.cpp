// The delimited-text import hooks of the database handles.
#include "query/handle/DbCsvImport.h"

namespace {
TDbCsvOpenFunc g_open;
TDbCsvImportFunc g_import;
}  // namespace

void SetDbCsvOpen(const TDbCsvOpenFunc& open) { g_open = open; }
void SetDbCsvImport(const TDbCsvImportFunc& import) { g_import = import; }
const TDbCsvOpenFunc& GetDbCsvOpen() { return g_open; }
const TDbCsvImportFunc& GetDbCsvImport() { return g_import; }
