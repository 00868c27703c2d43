// Wiping a password or other secret text held in an AnsiString: its bytes are overwritten (in a way the
// compiler keeps) before the string is emptied.
#pragma once
#include <cstring>

#include "rtl/AnsiString.h"

inline void WipeSecret(AnsiString& secret) {
    if (!secret.IsEmpty()) explicit_bzero(const_cast<char*>(secret.data()), static_cast<size_t>(secret.Length()));
    secret = AnsiString();
}
