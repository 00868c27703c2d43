// CCsvFile behind the database handles' reader hook.
#include "io/DbCsvReader.h"

#include <memory>

#include "io/CsvFile.h"
#include "query/handle/DbCsvImport.h"

// Hands each opened reader out as a shared pointer; when opening fails, the hook answers null and
// the reader is freed.
void InstallDbCsvReader() {
    SetDbCsvOpen([](const AnsiString& path, const char* mode) -> std::shared_ptr<CCsvFile> {
        auto reader = std::make_shared<CCsvFile>();
        if (!reader->Open(path, mode)) return nullptr;
        return reader;
    });
}
