// Process-wide abort flag, abort message and fetch counter of the enumerations.
#include "recfile/table/OxrEnumAbort.h"

std::atomic<int> OxrEnumAbort{0};
std::atomic<const char*> OxrEnumAbortMsg{nullptr};
std::atomic<int> OxrCntGetRecSubNB{0};
