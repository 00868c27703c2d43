// EListError: the class library's error for a list index outside the list, thrown by range-checked getters.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/Exceptions.h"

class EListError : public Exception {
public:
    using Exception::Exception;
};

// Throws EListError with the class library's message when index is not in 0..count-1.
inline void CheckListIndex(int index, int count) {
    if (index < 0 || index >= count) throw EListError(AnsiString().sprintf("List index out of bounds (%d)", index));
}
