// The sentence of one simple search condition.
#include "app/flow/CondText.h"

#include "folders/columns/CapInfo.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"

// Splits the condition into column, operator code and value, picks a sentence pattern by the code
// and fills it in. The column part passes through CCapInfo::ColumnName first, so the sentence
// shows that result instead of the raw column text.
AnsiString CondPrintStr(const AnsiString& condition) {
    AnsiString column, value;
    int code = 0;
    CRuleFolder::analize_cond(condition, column, code, value);
    const AnsiString name = CCapInfo::ColumnName(column);
    const char* format;
    switch (code) {
        case CRuleFolder::CondEquals: format = "%s が %s と等しい"; break;
        case CRuleFolder::CondContains: format = "%s が %s を含む"; break;
        case CRuleFolder::CondGreaterEqual: format = "%s >= %s"; break;
        case CRuleFolder::CondGreater: format = "%s > %s"; break;
        case CRuleFolder::CondLessEqual: format = "%s <= %s"; break;
        case CRuleFolder::CondLess: format = "%s < %s"; break;
        case CRuleFolder::CondNotBegins: format = "%s が %s で始まらない"; break;
        case CRuleFolder::CondNotEqual: format = "%s が %s と等しくない"; break;
        case CRuleFolder::CondNotContains: format = "%s が %s を含まない"; break;
        default: format = "%s が %s で始まる"; break;
    }
    // Every pattern must keep two %s, column before value, because the arguments are passed in
    // that order.
    return CFormat(format, name.c_str(), value.c_str());
}
