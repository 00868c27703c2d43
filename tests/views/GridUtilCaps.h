// Column descriptors for the grid filler's tests, made where the descriptor's header may be seen.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfoList;

// Appends a shown descriptor with its heading, ditto flag and mark.
void AddShownCap(CCapInfoList& caps, const AnsiString& name, bool ditto, const AnsiString& mark);
