// The objects behind the settings window's 外観, フォント and 線分 lists: which chart part (or the window's
// own label and outline objects) each item stands for, its colour, and setting that colour with the
// rules of the list ("外観": a wall's gradient and pen follow, the background and legend take it as the
// gradient's start). The dark test of a colour row. No Qt.
#pragma once
#include "charts/ChartLooks.h"
#include "charts/model/Chart.h"

namespace ChartAppearance {

constexpr int kItems = 23, kFonts = 9, kPens = 7;
extern const char* const ItemCaptions[kItems];
extern const char* const FontCaptions[kFonts];
extern const char* const PenCaptions[kPens];

// A colour whose row text is drawn in cream: 30·R + 59·G + 11·B of at most 8999.
bool IsDark(TColor color);

// The colour an appearance item shows (0 for an unknown item).
TColor ItemColor(const TChart& c, const TChartLooks& l, int item);
// The gradient an item edits in the gradient dialog: the background (0), the four walls (1, 7, 12, 17),
// the legend (18); null for the others.
TChartGradient* ItemGradient(TChart& c, int item);
// The wall whose gradient g is, or null.
TChartWall* WallOf(TChart& c, const TChartGradient* g);
// What a colour change has to refresh on every chart.
enum TRefresh { rfNone, rfMarks, rfOutlines };
// Sets an item's colour; answers the object of c to synchronise to the other charts (null: none).
const void* SetItemColor(TChart& c, TChartLooks& l, int item, TColor color, TRefresh& refresh);
// The fonts of the フォント list and the pens of the 線分 list, by item.
TFontTextValues* FontItem(TChart& c, TChartLooks& l, int item);
// Gives each font of the フォント list that names no face the face, and each without a size the size, of
// the font the chart draws such a font in, so that the list and the stored style show what is drawn; the
// data label font too when given.
void FillUnsetFonts(TChart& c, TFontTextValues* labelFont, const AnsiString& face, int size);
TChartPen* PenItem(TChart& c, TChartLooks& l, int item);

}  // namespace ChartAppearance
