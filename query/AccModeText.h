// Access mode texts of tables and folders: "%x:%x:%x", the owner, group and others masks in lower-case
// hexadecimal, optionally followed by a group list and a closing ":" ("%x:%x:%x:%s:"). The group list is
// comma text of "groupId=bits" entries, bits in decimal. The folder bits of a mask (add, see, change and
// delete a folder) are decided on the folder, all other bits on its table.
#pragma once
#include "rtl/AnsiString.h"

// The bits of a mask that belong to the folder.
constexpr int AccFolderBits = 0xe2;
// The masks a table gets when its folder has none of its own (owner, group, others).
extern const int DefaultAccMasks[3];

// Reads the three masks at the start of text as sscanf's "%x:%x:%x" does; true only when all three read.
// Masks not reached keep their values.
bool ReadAccMasks(const AnsiString& text, int masks[3]);
// "%x:%x:%x" of the masks.
AnsiString AccMasksText(const int masks[3]);
// The group list of a mode text: the text after its third ":" (counting colons before the last byte),
// without one trailing ":"; empty with fewer colons.
AnsiString AccModeGroups(const AnsiString& text);
// A folder's group list merged with its table's: a group in both takes the table's non-folder bits and the
// folder's folder bits ("%i"); groups only in the folder keep their entry; groups only in the table are
// appended with the table's non-folder bits. Bits that are no decimal number count as 0.
AnsiString MergeAccGroups(const AnsiString& folderGroups, const AnsiString& tableGroups);
