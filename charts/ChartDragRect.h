// The rectangle dragged on a chart and its eight sizing handles, without Qt. Handles are 8-pixel squares:
// 0 top left, 1 bottom left, 2 bottom right, 3 top right, 4 middle of the left edge, 5 middle of the
// bottom edge, 6 middle of the right edge, 7 middle of the top edge; 8 stands for inside but on no handle.
// Drag modes: 0 a new rectangle, 2 moving the selected one, 3 resizing it by a handle.
#pragma once
#include "charts/model/ChartAxis.h"

namespace ChartDragRect {

constexpr int HandleSize = 8;
// The handle's square of rect (right and bottom exclusive).
TChartRect HandleRect(const TChartRect& rect, int handle);
// The handle under (x, y) of the selected range: -1 when selected has no width or the point lies outside
// rect; else the first handle whose square holds it, or 8.
int CheckResizePos(const TChartRect& selected, const TChartRect& rect, int x, int y);
// Moves rect by the pointer's move from (lastX, lastY) to (x, y) as mode and handle say.
void AdjustRect(TChartRect& rect, int mode, int handle, int lastX, int lastY, int x, int y);
// Left <= Right and Top <= Bottom, swapping where needed.
void Normalize(TChartRect& rect);
// Whether a pointer move from the press has gone far enough to start a drag (7 pixels, counted as the sum
// of the horizontal and vertical distances).
bool DragStarts(int pressX, int pressY, int x, int y);
// The cursor shape of a handle: 1 north-west/south-east, 2 north-east/south-west, 3 west-east,
// 4 north-south, 5 the four-way move; 0 the default (no handle).
int HandleCursor(int handle);

}  // namespace ChartDragRect
