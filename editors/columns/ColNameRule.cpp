// The name rule of table and column names.
#include "editors/columns/ColNameRule.h"

#include "query/conditions/Lexer.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/StringList.h"

// Holds the texts for column names and checks a name before it is taken. CheckNameRule refuses an
// empty name, gets the corrected form from NameRuleResult, asks the user when it differs, and then
// searches the existing names.
const TNameRuleTexts ColNameTexts = {"カラム名がありません。", "カラム名に %s は使えません。",
                                     "カラム名は %s になります。よろしいですか？", "カラム %s は、存在します。"};

AnsiString NameRuleResult(const AnsiString& name) {
    CLexer lexer(name.c_str());
    lexer.Next();
    // One token is taken; text after it is dropped, which CheckNameRule sees as a difference and
    // asks about.
    if (lexer.Kind() != TK_NAME) return AnsiString();
    std::string s = lexer.Text().str();
    // Only single-byte points separate; a trail byte that equals a point belongs to its character.
    for (size_t i = 0; i < s.size(); i += static_cast<size_t>(MbcsCharLenZ(s.c_str() + i)))
        if (s[i] == '.') s[i] = '_';
    return AnsiString(s);
}

bool CheckNameRule(AnsiString& name, const TNameRuleTexts& texts, const TStringList* existing) {
    if (name.IsEmpty()) {
        PrintErr("%s", texts.Empty);
        return false;
    }
    const AnsiString result = NameRuleResult(name);
    if (result.IsEmpty()) {
        PrintErr(texts.Refused, name.c_str());
        return false;
    }
    if (result != name) {
        AnsiString question;
        question.sprintf(texts.Question, result.c_str());
        if (QvMessageBox(question, "確認", MB_YESNO) != IDYES) return false;
        name = result;
    }
    // Searched after the correction, so "a.b" is looked up as "a_b".
    if (existing && existing->IndexOf(name) >= 0) {
        PrintErr(texts.Exists, name.c_str());
        return false;
    }
    return true;
}
