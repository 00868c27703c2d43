// The deny mask of access letters, read from left to right.
#include "app/main/AccessLetters.h"

int DenyAccessMask(const AnsiString& letters) {
    int mask = 0;
    for (int i = 1; i <= letters.Length(); ++i) {
        const char c = letters[i];
        if (c == 'f') mask |= 0xC2;
        else if (c == 'd') mask |= 0x19;
        else if (c == 'c') mask = 0;
    }
    return mask;
}
