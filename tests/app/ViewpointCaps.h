// A summary caption list for tests: one shown viewpoint per stored column name. Kept apart from the window
// tests because the caption descriptor's header and the window layer's headers both name the font types.
#pragma once
#include <initializer_list>
#include <memory>

class CCapInfoList;

std::unique_ptr<CCapInfoList> ViewpointCaps(std::initializer_list<const char*> dbNames);
// Appends a shown aggregate of a method (4 the sum) over a stored column name.
void AddAggregateCap(CCapInfoList* caps, const char* dbName, const char* heading, int method);
// Marks a column as holding document paths (or not).
class CCapInfo;
void MarkDocumentColumn(CCapInfo* cap, bool on);
