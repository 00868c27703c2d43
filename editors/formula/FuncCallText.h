// The call text the function picker writes back: the chosen name and the parameter boxes, joined with the
// separators and closing text of the call that was found under the caret, so a call the user only touched
// keeps its own spacing.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"

// name: the name box's text; boxes: the parameter boxes' texts in order; positions: the found call's byte
// positions into source (see TFuncCallFound), empty when no call was found. Empty boxes before a filled one
// give empty arguments; empty boxes at the end give nothing; a separator the found call lacks is ",".
AnsiString BuildFuncCall(const AnsiString& name, const std::vector<AnsiString>& boxes,
                         const std::vector<int>& positions, const AnsiString& source);
