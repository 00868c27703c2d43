// WorkbookModule: the workbook filter module (io/workbooks/), opened at the first .xlsx or .ods a process
// reads and kept open. It is looked for beside the running program, then where the build put it.
#pragma once
#include <string>

#include "io/WorkbookSink.h"
#include "rtl/AnsiString.h"

struct WorkbookModule {
    // The module's reader, loaded once per process (thread-safe); nullptr when the module or a library it
    // needs cannot be loaded, with the reason (naming what is missing) in error.
    static ReadWorkbookFunc Get(AnsiString& error);
    // Opens the module at path (a file name, or a path); nullptr with the reason in error.
    static ReadWorkbookFunc Load(const char* path, std::string& error);
};
