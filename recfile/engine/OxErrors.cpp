// Storage of the engine's error code and flag (one pair per thread).
#include "recfile/engine/OxErrors.h"

extern "C" {
__thread int OXerr = 0;
__thread int ERflg = 0;
}
