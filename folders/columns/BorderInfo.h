// CBorderInfo: one colour band of a summary column: cells whose judged value lies at or above Start (up to
// the next band's Start) take the band's colours. The first band of a list begins at minus infinity.
#pragma once
#include "rtl/Color.h"

struct CBorderInfo {
    // The band sets a background colour (BgColor is not clNone).
    bool HasBgColor = false;
    TColor BgColor = clNone;
    // clNone when the band sets no font colour.
    TColor FontColor = clNone;
    // Where the band begins; not used for the first band.
    double Start = 0.0;
};
