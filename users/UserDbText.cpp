// Texts of the user database's own queries.
#include "users/UserDbText.h"

#include "folders/defs/RuleFolder.h"
#include "users/UserTables.h"

namespace usertables {

// Checks that an id is plain integer text and builds the condition on it, which holds the id
// unquoted.
bool IsIntegerText(const AnsiString& text) {
    const char* s = text.c_str();
    int i = s[0] == '-' ? 1 : 0;
    // Refuses "" and a lone "-"; 11 characters are enough for "-2147483648".
    if (s[i] == 0 || text.Length() > 11) return false;
    for (; s[i]; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

AnsiString IdCond(CRuleFolder* tableFolder, const AnsiString& id) {
    return tableFolder->GetTableName(0) + "." + ColId + " = " + id;
}

}  // namespace usertables
