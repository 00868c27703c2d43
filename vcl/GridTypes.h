// The value types of the grids: options, cell draw states, cell coordinates and rectangles, mouse states
// and the draw information of both axes.
#pragma once
#include "vcl/Set.h"

enum TGridOption {
    goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
    goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
    goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed, gdRowSelected, gdHotTrack, gdPressed };
using TGridDrawState = TSet<TGridDrawStateItem>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TGridDrawingStyle { gdsClassic, gdsThemed, gdsGradient };

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

struct TGridCoord {
    int X = 0;
    int Y = 0;
};

struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
};

// Where the cells of one axis lie in the client area (pixels) and which of them show.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;   // the grid line width when lines show on this axis, else 0
    int FixedBoundary = 0;        // end of the fixed cells
    int GridBoundary = 0;         // end of the last cell shown (at most the client extent)
    int GridExtent = 0;           // the client extent
    int LastFullVisibleCell = 0;  // last cell shown whole
    int FullVisBoundary = 0;      // end of that cell
    int FixedCellCount = 0;
    int FirstGridCell = 0;        // first scrolling cell shown (LeftCol, TopRow)
    int GridCellCount = 0;        // ColCount, RowCount
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};
