// The columns the import dialog guesses from a sample file for a new table, kept apart from the window
// code (the descriptors' header and the window layer's font header never meet in one file): bound to the
// new table's name before the table editor shows them, and their display settings carried over to the
// descriptors of the table made.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class CRuleFolder;

// A new, owning descriptor list.
CCapInfoList* NewGuessedCaps();
void FreeGuessedCaps(CCapInfoList* caps);
// Appends cap (taken over) bound to table: its stored name becomes table, a point and its column name.
void AddGuessedCap(CCapInfoList* caps, CCapInfo* cap, const AnsiString& table);
// The valid stored name of a text (a file name's base).
AnsiString GuessedTableName(const AnsiString& text);
// Every guessed descriptor is bound to the table made; each of its display descriptors with the same
// heading and type takes the guessed alignment and thousands separator.
void ApplyGuessedCaps(CCapInfoList* caps, CRuleFolder* made);
