// The chart style text: one line of "|"-ended fields holding TChartLooks (fields 1 to 75, 76, 91, 98 to
// 107) and, with a current chart, that chart's gradients, walls, fonts and pens (77 to 97). A text written
// without a chart has 75 fields. Reading takes a list of field numbers: a field is read when the first
// listed number not below it equals it (an empty list reads all). An empty or non-numeric field gives the
// field's default, which for most numbers is the value already there; the groups need their leading
// numbers or change nothing. Texts are escaped field texts (recfile/values/CardEscape). No Qt.
#pragma once
#include <vector>

#include "charts/ChartLooks.h"
#include "charts/model/Chart.h"

namespace ChartStyle {

constexpr int kFieldCount = 107, kFieldsWithoutChart = 75;

// The text of looks, with fields 76 to 107 only when cur is set.
AnsiString Write(const TChartLooks& looks, const TChart* cur);
// Reads text into looks and cur (fields from 76 on only with cur); afterwards every out-of-range
// control value is reset. An empty text changes nothing.
void Read(const AnsiString& text, const std::vector<int>& fields, TChartLooks& looks, TChart* cur);
// Whether field is read under the list.
bool Selected(int field, const std::vector<int>& fields);
// The fields of text, numbered from 1 (index 0 empty), always kFieldCount + 1 entries: cut at "|" over
// double-byte characters; the fields after the last "|" are empty.
std::vector<AnsiString> Split(const AnsiString& text);

// The four groups: written, and read into an object (unchanged when the group is too short).
AnsiString GradStr(const TChartGradient& g);
void ScanGrad(const AnsiString& text, TChartGradient& g);
AnsiString WallStr(const TChartWall& w);
void ScanWall(const AnsiString& text, TChartWall& w);
AnsiString FontStr(const TFontTextValues& f);
void ScanFont(const AnsiString& text, TFontTextValues& f);
AnsiString PenStr(const TChartPen& p);
void ScanPen(const AnsiString& text, TChartPen& p);

}  // namespace ChartStyle
