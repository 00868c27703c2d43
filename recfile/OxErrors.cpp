// Storage of the engine's process-wide error code and flag.
#include "recfile/OxErrors.h"

extern "C" {
int OXerr = 0;
int ERflg = 0;
}
