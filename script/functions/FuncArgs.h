// Argument conventions shared by the built-in functions of the formula language: reading arguments of a
// call as texts, integers and reals, and the small scanners the date and number functions read texts with.
// Every function receives the evaluated arguments as a string list (a null list has no arguments).
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

// Number of arguments.
int ArgCount(const TStringList* args);
// Argument i (0-based), the empty text when there is none.
AnsiString ArgStr(const TStringList* args, int i);
// The arguments joined into one text, in order.
AnsiString ArgsJoined(const TStringList* args);
// Argument i read as a whole-text integer (blanks before it, a sign, decimal or "$"/"x"/"0x" hexadecimal);
// def when it is missing or no integer.
int ArgInt(const TStringList* args, int i, int def);
// True when text reads completely as an integer as ArgInt reads it.
bool IsIntegerText(const AnsiString& text);
// Argument i scanned as a leading real number ("%lg": blanks, then a number; the rest is ignored).
// False, out untouched, when it is missing or does not begin with a number.
bool ArgReal(const TStringList* args, int i, double& out);
// The same with a default for a missing or non-numeric argument.
double ArgRealDef(const TStringList* args, int i, double def);

// Reads an integer at p as "%d" does: white space, an optional sign, at least one digit. Advances p past it
// on success; a value beyond the 32-bit range is clamped to it.
bool ScanInt(const char*& p, int& value);
// Steps over the exact bytes of lit at p; false (p unchanged) when they are not there.
bool ScanLiteral(const char*& p, const char* lit);
// True when text begins with an integer as "%d" reads it.
bool BeginsWithInteger(const char* text);
// Reads "<int><lit><int>" from the start of text, as sscanf with "%d<lit>%d" reading two values.
bool ScanIntPair(const char* text, const char* lit, int& first, int& second);

// The double as an int when it truncates into the 32-bit range; false for NaN, infinities and values
// whose integer part does not fit (where a truncating conversion would be an invalid operation).
bool TruncToInt(double v, int& out);
