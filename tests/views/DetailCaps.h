// Column descriptors for the detail dialog's tests, made where the descriptor's header may be seen.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"

class CCapInfoList;

// Appends a descriptor with its stored name, list visibility and flags.
void AddDetailCap(CCapInfoList& caps, const AnsiString& dbName, bool visible, uint32_t flags);
uint32_t DetailCapFlags(const CCapInfoList& caps, int i);
