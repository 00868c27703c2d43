// What the start-up says about the folder tree file it read: missing, unreadable, or read only in part,
// naming the file and the tables whose folders were kept. A tree file read in part stays protected by
// the root (saving it asks first); this text only tells the user.
#pragma once
#include "rtl/AnsiString.h"

class CTopRuleFolder;

// The text for the root just loaded from its ReadFileName (read: what ReadFromFile answered), which is
// file, named in full; empty when the file was read whole or is empty (a tree without folders yet).
AnsiString TreeFileReport(CTopRuleFolder& top, bool read, const AnsiString& file);
