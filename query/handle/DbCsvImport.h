// The delimited-text import behind the database handle's CSV bulk load. The reader and the import worker
// live in the import layer above the handle, which installs them here: one hook opens a reader on a file,
// the other runs the import of an opened reader into the named tables behind the import progress dialog.
// The handle only passes the reader on and never looks inside it.
#pragma once
#include <functional>
#include <memory>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CCsvFile;
class CRecFileList;

// A reader opened on path in the C stream mode, or null when the file cannot be opened; the pointer frees
// the reader.
using TDbCsvOpenFunc = std::function<std::shared_ptr<CCsvFile>(const AnsiString& path, const char* mode)>;
// Imports the records of reader into files, handing the worker the two numbers, the text and the list
// unchanged; ok and errors receive the numbers of rows stored and refused.
using TDbCsvImportFunc = std::function<void(CRecFileList* files, CCsvFile* reader, int a, int b,
                                            const AnsiString& text, TStringList* list, int& ok, int& errors)>;

// Install the hooks (an empty function removes one). Set at start-up, before any handle loads text.
void SetDbCsvOpen(const TDbCsvOpenFunc& open);
void SetDbCsvImport(const TDbCsvImportFunc& import);
const TDbCsvOpenFunc& GetDbCsvOpen();
const TDbCsvImportFunc& GetDbCsvImport();
