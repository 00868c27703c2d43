// COxRecord_New: the table object for a file name. A name beginning "//" names a table on a remote record
// server and gets a COxRecRemote; any other name a local COxRecord. It lives here, beside the remote client,
// rather than beside the table object: the record-file layer below never chooses between the two, and only
// the layers from here up open tables by name.
#pragma once
#include "recfile/table/OxRecord.h"

// A new table object of the kind the name asks for, given the name (SetFileName). The caller owns it.
COxRecord* COxRecord_New(const AnsiString& name);
