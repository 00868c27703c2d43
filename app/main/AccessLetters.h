// The access letters of the command line and the settings file: "f" denies adding, changing and deleting
// folders (0xC2), "d" adding, updating and deleting records (0x19), "c" clears what came before; other
// characters are skipped.
#pragma once
#include "rtl/AnsiString.h"

int DenyAccessMask(const AnsiString& letters);
