// The bold prefix of total and subtotal cells.
#include "summary/SumStyle.h"

AnsiString SumBoldPrefix() { return AnsiString("\x1b!C301!"); }
