// What the grid filler reads and writes of a column descriptor, reached through functions: the
// descriptor's header brings the model's font type, which never meets the window layer's in one file.
#pragma once
#include <string_view>

#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class TStringList;

namespace CapAccess {
AnsiString Name(const CCapInfo* cap);
bool Visible(const CCapInfo* cap);
void SetVisible(CCapInfo* cap, bool visible);
// Width in pixels; negative: measured from the texts at the next fill.
int Width(const CCapInfo* cap);
void SetWidth(CCapInfo* cap, int width);
// 0 left, 1 centre, 2 right.
int Align(const CCapInfo* cap);
// Whether the column shows numbers (display type integer or real).
bool Figures(const CCapInfo* cap);
bool VerticalHead(const CCapInfo* cap);
bool Ditto(const CCapInfo* cap);
AnsiString DittoMark(const CCapInfo* cap);
bool Ruled(const CCapInfo* cap);
AnsiString DbName(const CCapInfo* cap);
// Whether a card's detail table shows the column: the detail choice (bits 0x10 and 0x20) once made, else
// the column's list visibility; writing makes the choice.
bool DetailShown(const CCapInfo* cap);
void SetDetailShown(CCapInfo* cap, bool shown);
// The position of the descriptor's cell in a result row.
int Index(const CCapInfo* cap);
void SetIndex(CCapInfo* cap, int index);
AnsiString RowName(const CCapInfo* cap, int row);
int RowCount(const CCapInfo* cap, int row);
// The display form of a cell, by the per-cell descriptor when cellObject is one of the column's.
AnsiString Cooked(const CCapInfo* cap, const AnsiString& text, const void* cellObject);
// The decoration prefix of the column's own colours (CCapInfo::GetColorStr); empty without colours.
AnsiString ColorStr(const CCapInfo* cap);
// The value of a decorated cell without its decoration sequences.
AnsiString StripES(const AnsiString& text);
// Whether StripES would change text (it carries escape sequences).
bool HasES(std::string_view text);
// CCapInfo::DocPaths and CCapInfo::OpenDoc: the documents a row names, and opening one of them.
void DocPaths(const CCapInfoList* columns, const CCapInfo* column, const TStringList* row, TStringList& paths);
bool OpenDoc(const TStringList* paths);
}  // namespace CapAccess
