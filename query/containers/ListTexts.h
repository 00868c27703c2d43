// CListTexts: the texts of a string list that grows at its end (an enumeration's output), for asking
// whether a text is in it without a scan. The items appended since the last question are taken in then;
// a list that is another one, has shrunk or whose last known item changed is taken in again whole. A
// sorted list is asked directly.
#pragma once
#include <string>
#include <unordered_set>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

class CListTexts {
public:
    // True when list holds an item equal to text. The caller keeps list.
    bool Holds(const TStringList& list, const AnsiString& text);
    // Forgets the list.
    void Clear();

private:
    const TStringList* list_ = nullptr;
    int taken_ = 0;          // items of list_ taken in
    std::string last_;       // the last of them
    std::unordered_set<std::string> texts_;
};
