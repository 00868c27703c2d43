// Texts of the user database's own queries: ids that may stand in a condition, and the condition naming
// one row by its ID.
#pragma once
#include "rtl/AnsiString.h"

class CRuleFolder;

namespace usertables {

// Whether text is a decimal integer (an optional '-' and digits only), so that it can stand in a
// condition as it is.
bool IsIntegerText(const AnsiString& text);
// The condition "table.ID = id" on the table folder's table (id must be an integer text).
AnsiString IdCond(CRuleFolder* tableFolder, const AnsiString& id);

}  // namespace usertables
