// Names in condition texts, found with the condition lexer.
#include "folders/defs/CondNames.h"

#include "folders/columns/CapInfo.h"
#include "query/conditions/Lexer.h"

AnsiString RenameCondNames(const AnsiString& text, const TCondNameRename& rename) {
    CLexer lexer(text.c_str());
    AnsiString out;
    const char* copied = text.c_str();
    for (lexer.Next(); lexer.Kind() != TK_END; lexer.Next()) {
        if (lexer.Kind() != TK_NAME) continue;
        AnsiString replacement;
        if (!rename(lexer.Text(), replacement)) continue;
        // A name is taken as written, so it ends where the lexer stands and is as long as its text.
        const char* start = lexer.GetCP() - lexer.Text().Length();
        out += AnsiString(copied, static_cast<int>(start - copied));
        out += replacement;
        copied = lexer.GetCP();
    }
    out += AnsiString(copied);
    return out;
}

void CondTableNames(const AnsiString& text, bool skipCalls, TStringList& tables) {
    CLexer lexer(text.c_str());
    for (lexer.Next(); lexer.Kind() != TK_END; lexer.Next()) {
        if (lexer.Kind() != TK_NAME) continue;
        const AnsiString table = CCapInfo::TableName(lexer.Text());
        if (skipCalls) {
            lexer.Next();
            const bool call = lexer.Kind() == '(';
            lexer.Back();
            if (call) continue;
        }
        if (table.IsEmpty()) continue;
        bool seen = false;
        for (int i = 0; i < tables.Count() && !seen; ++i) seen = tables.Strings(i) == table;
        if (!seen) tables.Add(table);
    }
}
