// Access mode texts: masks, group lists and their merge.
#include "query/AccModeText.h"

#include <cstdint>

#include "recfile/values/CommaText.h"
#include "rtl/CFormat.h"
#include "rtl/CScan.h"
#include "rtl/StringList.h"

// Access rights travel as text: three hexadecimal masks, then an optional group list. Parsing and
// formatting the masks is kept apart from cutting out the list, so either part can be handled
// alone. Merging works on two such lists and splits each group's bits by AccFolderBits between
// folder and table.
const int DefaultAccMasks[3] = {0xff, 0x27, 0x03};

bool ReadAccMasks(const AnsiString& text, int masks[3]) {
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && *p++ != ':') return false;
        uint32_t bits = 0;
        p = CScanHex32At(p, bits);
        if (!p) return false;
        // Stored as soon as it is read, so a failure at the second mask still leaves the first one
        // changed.
        masks[i] = static_cast<int>(bits);
    }
    return true;
}

AnsiString AccMasksText(const int masks[3]) {
    return CFormat("%x:%x:%x", static_cast<unsigned>(masks[0]), static_cast<unsigned>(masks[1]),
                   static_cast<unsigned>(masks[2]));
}

AnsiString AccModeGroups(const AnsiString& text) {
    int colons = 0;
    // The last byte is not examined: "ff:27:3:" yields no list, while "ff:27:3:5=7:" yields "5=7".
    for (int i = 1; i < text.Length(); ++i) {
        if (text[i] != ':' || ++colons < 3) continue;
        AnsiString rest = text.SubString(i + 1, text.Length() - i);
        if (!rest.IsEmpty() && rest[rest.Length()] == ':') rest.SetLength(rest.Length() - 1);
        return rest;
    }
    return AnsiString();
}

namespace {

int GroupBits(const TStringList& list, int i) {
    uint32_t bits = 0;
    const AnsiString value = list.ValueFromIndex(i);
    // A value that is not a decimal number counts as no bits.
    const char* end = CScanInt32At(value.c_str(), bits);
    return end && !*end ? static_cast<int>(bits) : 0;
}

}  // namespace

AnsiString MergeAccGroups(const AnsiString& folderGroups, const AnsiString& tableGroups) {
    TStringList folder, table;
    CommaText2List(folderGroups, folder);
    CommaText2List(tableGroups, table);
    for (int i = 0; i < folder.Count(); ++i) {
        const AnsiString id = folder.Names(i);
        for (int k = 0; k < table.Count(); ++k) {
            if (table.Names(k) != id) continue;
            // The two operands share no bits, so adding equals OR: table 255 and folder 3 give 29
            // + 2 = 31.
            const int bits = (GroupBits(table, k) & ~AccFolderBits) + (GroupBits(folder, i) & AccFolderBits);
            folder.Put(i, id + "=" + CFormat("%i", bits));
            // Consumed entries go, so what remains afterwards is appended as table-only groups.
            table.Delete(k);
            break;
        }
    }
    for (int k = 0; k < table.Count(); ++k)
        folder.Add(table.Names(k) + "=" + CFormat("%i", GroupBits(table, k) & ~AccFolderBits));
    return List2CommaText(folder);
}
