// The fields of a column descriptor that the column grid tests look at, read where the descriptor's header
// may be seen.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"

class CCapInfoList;

struct CapFields {
    int Width;
    int SumType;
    AnsiString Format;
    uint32_t Flags;
};

CapFields FieldsOf(CCapInfoList* caps, int index);
// Makes descriptor index a summary aggregate of the given method code.
void SetSumType(CCapInfoList* caps, int index, int code);
