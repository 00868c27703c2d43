// What the folder tree's drops and the files dropped on the main window ask of commands that live
// elsewhere: making an enumeration or search folder from a dragged column or cell and reading a table
// definition file as a new table. Each empty function means the command is not there: a column drop is
// then refused and a table definition file ends the drop list with a message.
#pragma once
#include <functional>
#include <vector>

#include "rtl/AnsiString.h"

class CCapInfo;
class CCapInfoList;
class CDbFolder;

struct TTreeDropHooks {
    // Makes an enumeration folder for column before (0), after (1) or into (2) folder.
    std::function<void(CDbFolder* folder, CCapInfo* column, int position)> MakeEnumFol;
    // Makes a search folder for column of columns with value (empty: the column alone) at position.
    std::function<void(CDbFolder* folder, CCapInfoList* columns, CCapInfo* column, const AnsiString& value,
                       int position)>
        MakeSearchFol;
    // Reads a table definition file into the root: 1 when a table was added, 0 when the file was not read
    // (the reader has said why).
    std::function<int(const AnsiString& file)> TableRead;
};
