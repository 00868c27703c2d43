// COxRecord_New: the table object for a file text: a table on the remote record server for a name that
// begins with "//", a local table for any other name; the file names are set on it, nothing is opened.
#pragma once
#include "rtl/AnsiString.h"

class COxRecord;

// A new table object, owned by the caller; null for a remote name while this build has no remote client.
COxRecord* COxRecord_New(const AnsiString& name);
