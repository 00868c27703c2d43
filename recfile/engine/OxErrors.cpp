// Storage of the engine's error code and flag (one pair per thread).
#include "recfile/engine/OxErrors.h"

extern "C" {
thread_local int OXerr = 0;
thread_local int ERflg = 0;
}
