// The installed table copy.
#include "folders/workers/TableCopy.h"

#include <utility>

namespace {
// Holding the run in a function-local static constructs it on the first call, so installing it
// during static initialisation finds it ready.
TTableCopyRun& Installed() {
    static TTableCopyRun run;
    return run;
}
}  // namespace

void SetTableCopyRun(TTableCopyRun run) { Installed() = std::move(run); }

void RunTableCopy(const CTableCopyJob& job, CTableCopyResult& result) {
    result = CTableCopyResult();
    if (!Installed()) {
        result.Errors = 1;
        return;
    }
    Installed()(job, result);
}
