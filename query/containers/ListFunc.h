// Sorted lists and sorts shared by the whole system: finding and adding strings in lists kept in the
// locale order (the process's Japanese collator, LocaleOrder.h), pointer lists kept in address order, and
// the quicksorts QkSort (a string list by its bytes) and QkSort2 (a pointer list by the caller's
// comparison). The functions add no storage of their own; the lists stay the caller's.
#pragma once
#include "query/containers/NameLists.h"
#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "rtl/StringList.h"

// sorted: binary search in the locale order, the index of an equal item or -1. Not sorted: the index of the
// last item byte for byte equal to s, or -1.
int StrListIndexOf(const TStringList* list, const AnsiString& s, bool sorted);
// Inserts s at its place in a list kept in the locale order and returns its index; an equal string is
// inserted too, before the equal item the search met. Requires: the list's own sorting is off.
int StrListAdd(TStringList* list, const AnsiString& s);
// As StrListAdd, but -1 and nothing inserted when an equal string is present.
int StrListCheckAdd(TStringList* list, const AnsiString& s);

// Sorts the pointers ascending by their unsigned value.
void ListSort(TList* list);
// Binary search in a list sorted by ListSort: the index of p or -1.
int ListIndexOf(const TList* list, const void* p);
// True with the index of p, or false with the index where p would be inserted.
bool ListFind(const TList* list, const void* p, int& index);
// Inserts p at its place (an equal pointer too) and returns the index.
int ListAdd(TList* list, void* p);
// As ListAdd, but -1 and nothing inserted when p is present.
int ListCheckAdd(TList* list, void* p);

// Sorts the strings, each with its object, by their bytes (C strcmp order, unsigned). Equal strings may
// change order in lists of more than nine items.
void QkSort(TStringList* list);
// Sorts the strings alone by their bytes; the objects stay where they are.
void QkSortB(TStringList* list);
// Sorts the pointers with compare(a, b, context) (only whether it is below zero counts). Stable for up to
// nine items; larger lists may order equal items differently from call to call (random pivots).
void QkSort2(TList* list, void* context, int (*compare)(void* a, void* b, void* context));
