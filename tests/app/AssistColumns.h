// Column descriptors for the assistant's window tests, kept apart from them because the descriptor's
// header and the window layer's headers both name the font types.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfoList;

// Appends a shown column "table.caption" of a source type (0 string, 1 int, 2 real, 3 keyword).
void AddTableColumn(CCapInfoList* caps, const char* table, const char* caption, int srcType);
// The heading and sort key of column i.
AnsiString ColumnHeading(const CCapInfoList* caps, int i);
int ColumnSortKey(const CCapInfoList* caps, int i);
// Whether column i is a viewpoint of the summary.
bool ColumnIsViewpoint(const CCapInfoList* caps, int i);
