// Rule folder: one simple comparison as condition text and as column, comparison code and plain value;
// quoting of condition literals and LIKE patterns; stored and shown column names.
#include "folders/defs/RuleFolder.h"

#include "folders/columns/CapInfo.h"
#include "query/conditions/Lexer.h"
#include "rtl/CodePage.h"
#include "script/QvStrMacro.h"

namespace {

// Copies text, giving every single-byte character to put (which appends it as it likes) and copying every
// double-byte character whole; a lead byte at the very end has no partner and is dropped.
template <typename Put>
AnsiString WalkSingleBytes(const AnsiString& text, Put put) {
    std::string out;
    out.reserve(static_cast<size_t>(text.Length()) + 8);
    const char* p = text.c_str();
    const char* end = p + text.Length();
    while (p < end) {
        if (IsLeadByte(static_cast<unsigned char>(*p))) {
            if (p + 1 >= end) break;
            out.append(p, 2);
            p += 2;
            continue;
        }
        p = put(out, p, end);
    }
    return AnsiString(std::move(out));
}

// The formats of the comparison codes; a code outside 1..9 writes as 0.
const char* const CondFormats[] = {
    "%s LIKE '%s%%'",  "%s = '%s'",  "%s LIKE '%%%s%%'",  "%s >= '%s'",        "%s > '%s'",
    "%s <= '%s'",      "%s < '%s'",  "%s UNLIKE '%s%%'",  "%s <> '%s'",        "%s UNLIKE '%%%s%%'",
};

// Codes whose value is a LIKE pattern: begins with, contains and their negations.
bool IsLikeCode(int code) {
    return code == CRuleFolder::CondBegins || code == CRuleFolder::CondContains ||
           code == CRuleFolder::CondNotBegins || code == CRuleFolder::CondNotContains;
}

// True when the last character of a LIKE pattern is a wildcard "%" rather than an escaped "\%" (or the
// second byte of a double-byte character).
bool EndsInWildcard(const AnsiString& pattern) {
    const char* p = pattern.c_str();
    const char* end = p + pattern.Length();
    while (p < end) {
        if (IsLeadByte(static_cast<unsigned char>(*p)) && p + 1 < end) {
            p += 2;
        } else if (*p == '\\') {
            p += 2;  // the escaped character is literal, whatever it is
        } else {
            if (*p == '%' && p + 1 == end) return true;
            ++p;
        }
    }
    return false;
}

}  // namespace

AnsiString CRuleFolder::escape(const AnsiString& text) { return TQvStrMacro::CondEscape(text); }

AnsiString CRuleFolder::unescape(const AnsiString& text) { return TQvStrMacro::CondUnescape(text); }

AnsiString CRuleFolder::like_escape(const AnsiString& text) { return TQvStrMacro::LikeStr(text); }

AnsiString CRuleFolder::like_unescape(const AnsiString& text) {
    return WalkSingleBytes(text, [](std::string& out, const char* p, const char* end) {
        if (*p != '\\') {
            out += *p;
            return p + 1;
        }
        if (p + 1 >= end) return end;  // a backslash at the end escapes nothing
        out += p[1];
        return p + 2;
    });
}

AnsiString CRuleFolder::mk_condstr(const AnsiString& column, int code, const AnsiString& value) {
    if (column.IsEmpty()) return AnsiString();
    if (code < 1 || code > 9) code = CondBegins;
    const AnsiString quoted = IsLikeCode(code) ? escape(like_escape(value)) : escape(value);
    AnsiString out;
    out.sprintf(CondFormats[code], column.c_str(), quoted.c_str());
    return out;
}

int32_t CRuleFolder::analize_cond(const AnsiString& condition, AnsiString& column, int& code, AnsiString& value) {
    column = AnsiString();
    value = AnsiString();
    code = CondBegins;
    CLexer lexer(condition.c_str());
    lexer.Next();
    if (lexer.Kind() != TK_NAME) return CondKindNone;
    column = lexer.Text();
    lexer.Next();
    if (lexer.Kind() != TK_OPE) return CondKindNone;
    const AnsiString op = lexer.Text();
    lexer.Next();
    const int32_t kind = lexer.Kind();
    if (kind != TK_STR && kind != TK_NUM && kind != TK_NAME) return CondKindNone;

    if (kind == TK_NAME && lexer.Text() == "__list") {
        lexer.Next();
        if (lexer.Kind() == '(') {
            AnsiString first;
            bool found = false;
            for (lexer.Next(); lexer.Kind() != ')' && lexer.Kind() != TK_END; lexer.Next())
                if (!found && !lexer.Text().IsEmpty()) {
                    first = lexer.Text();
                    found = true;
                }
            value.sprintf("リスト(%s,・・・)", first.c_str());
        } else {
            lexer.Back();
            value = "__list";
        }
        code = CondCodeOfOperator(op);
        return TK_LIST;
    }

    // A quoted value reads as the text it matches: its escaped "$(" made plain again.
    value = kind == TK_STR ? TQvStrMacro::MacroUnescape(lexer.Text()) : lexer.Text();
    code = CondCodeOfOperator(op);
    if (code == CondBegins) {
        // A LIKE form. The operator is compared without regard to letter case, as the lexer reads it, so a
        // lower-case unlike stays a negation; only a real trailing wildcard is taken off the pattern.
        const bool negated = op.UpperCase() == "UNLIKE";
        AnsiString pattern = value;
        if (!pattern.IsEmpty() && pattern[1] == '%') {
            code = negated ? CondNotContains : CondContains;
            pattern.Delete(1, 1);
        } else {
            code = negated ? CondNotBegins : CondBegins;
        }
        if (EndsInWildcard(pattern)) pattern.SetLength(pattern.Length() - 1);
        value = like_unescape(pattern);
    }
    return kind;
}

int CRuleFolder::CondCodeOfOperator(const AnsiString& op) {
    if (op == "=") return CondEquals;
    if (op == ">=") return CondGreaterEqual;
    if (op == ">") return CondGreater;
    if (op == "<=") return CondLessEqual;
    if (op == "<") return CondLess;
    if (op == "<>" || op == "!=") return CondNotEqual;
    return CondBegins;
}

AnsiString CRuleFolder::disp_name(const AnsiString& table, const AnsiString& name) {
    return CCapInfo::TableName(name) == table ? CCapInfo::ColumnName(name) : name;
}

AnsiString CRuleFolder::db_name(const AnsiString& table, const AnsiString& name) {
    if (name.IsEmpty() || !CCapInfo::TableName(name).IsEmpty()) return name;
    return table + "." + name;
}

AnsiString CRuleFolder::ColFromCond(const AnsiString& condition) {
    CLexer lexer(condition.c_str());
    lexer.Next();
    return lexer.Kind() == TK_NAME ? lexer.Text() : AnsiString();
}
