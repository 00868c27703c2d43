// COxrKeyLookUp: the look-up of the records whose number column holds one value, straight through the
// column's index: the key prefix (column number and the value's key form) is made once per value, each
// record id under it is one read of the index, and no condition module, stream or range list takes part.
// It serves what a condition of that one equality would give, in the same order (ascending record ids),
// for the columns where the key form decides equality exactly: indexed 4-byte numbers (signed or
// unsigned) of a version-110 table, with a value that reads as such a number. Anything else is refused,
// and the caller sets the condition as usual.
#pragma once
#include <cstdint>

#include "recfile/conditions/OxrCondControl.h"
#include "recfile/table/OxrBuffer.h"
#include "rtl/AnsiString.h"

class COrvex;
class COxrColInfo;
class COxrValueList;

class COxrKeyLookUp {
public:
    // Looks up the value text on column (position colPos) of a table of the format version from the
    // start. False, the look-up left without a value, when the column or the text is not one it serves.
    bool Set(int colPos, const COxrColInfo* column, int version, const AnsiString& text);
    // The next record id under the value (4 bytes into id, ascending): 1 with an id, 0 when none is left,
    // -1 when the file failed (GetFault).
    int NextId(COrvex& file, unsigned char* id);
    // True when the record's value at the column (values by column position) equals the value, as the
    // equality's body check decides it.
    bool BodyCheck(const COxrValueList& values) const;
    const COxrReadFault& GetFault() const { return fault_; }

private:
    int colPos_ = -1;
    int type_ = 0;
    int idxNo_ = 0;
    int width_ = 0;          // bytes of the prefix
    bool ended_ = true;
    uint32_t bound_ = 0;     // the value's key form as a number (what the body check compares)
    AnsiString text_;        // the value's text, for the values the key form cannot compare
    COxrBuffer key_{16};     // prefix, then the record id last read
    COxrReadFault fault_;
};
