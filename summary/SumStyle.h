// The cell style the summary writes in front of the texts of its total and subtotal rows.
#pragma once
#include "rtl/AnsiString.h"

// The bold font-style escape that the grids draw and strip.
AnsiString SumBoldPrefix();
