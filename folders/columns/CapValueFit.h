// The refusal of a typed value that its table column cannot hold whole, for the windows that store what the
// user typed (the record sheet, the card): the column named by its descriptor, the limit of its type.
#pragma once
#include "rtl/AnsiString.h"

class CCapInfo;

// Empty when the stored form of a typed value fits the table column the descriptor shows; else the
// message for the user, naming the column, the value and what the column holds. Computed columns and
// text columns take every value.
AnsiString CapValueRefusal(const CCapInfo* cap, const AnsiString& value);
// Whether the stored form of a typed value fits that column; when not, limit says what the column holds.
bool CapValueFits(const CCapInfo* cap, const AnsiString& value, AnsiString& limit);
