// CandSource: what the candidate window reads of the folder node and of the column descriptors. Kept out
// of the window's file because the descriptors' header brings the model's font type, which never meets
// the window layer's in one file.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class CDbFolder;
class TStringList;

namespace CandSource {
// The candidate columns the folder offers for the edited column (out emptied first); false for none.
bool Columns(CDbFolder* folder, CCapInfoList* edit, CCapInfo* current, CCapInfoList* out);
// Starts the candidates of key compared with op (">=", ">", "<"); true when rows may follow.
bool Start(CDbFolder* folder, CCapInfoList* candidates, CCapInfo* key, const AnsiString& text, const char* op);
// 1 a row, 0 not ready yet, negative no more rows.
int Next(CDbFolder* folder, TStringList* row);
// Input assistance is on and the column holds no document names.
bool Assisted(const CCapInfo* cap);
// An integer or real column: its candidates are asked anew at every change.
bool Numeric(const CCapInfo* cap);
// The index in the edited record's columns that a candidate column's value goes to (-1: none).
int LinkIndex(const CCapInfo* cap);
}  // namespace CandSource
