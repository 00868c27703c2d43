// CLexer: cuts a search condition text (Shift_JIS) into tokens: operators, quoted literals, numbers, names
// (a table name, a point and a column name make one name), the words AND, OR and NOT, and single
// punctuation characters, whose kind is their own character code. A double-byte character is always taken
// whole, so a trail byte equal to a backslash or a bar never ends or splits a token; inside a literal a lead
// byte before the literal's quote stands alone (no trail byte is a quote), so the quote ends the literal.
// The folder layer and the editors also use it to split condition texts and comma-separated name lists.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"

// Token kinds above every character code; a punctuation token's kind is its character code.
enum : int32_t {
    TK_END = 0x7f000001,   // end of the text; empty text
    TK_OPE = 0x7f000002,   // "<", "<=", "<>", "=", ">", ">=", "!=", or LIKE / UNLIKE as written
    TK_STR = 0x7f000003,   // a quoted literal without its quotes, doubled quotes made single
    TK_NUM = 0x7f000004,   // a number as written
    TK_NAME = 0x7f000005,  // a name as written
    TK_AND = 0x7f000006,
    TK_OR = 0x7f000007,
    TK_NOT = 0x7f000008,
    TK_LIST = 0x7f00000a,  // never read by the lexer: the parser's kind for a "__list(...)" operand
};

class CLexer {
public:
    // A lexer at the start of text, with no token read yet. The caller keeps text alive and unchanged
    // while the lexer is used (nothing is copied).
    explicit CLexer(const char* text);

    // Reads the next token into Kind and Text; the current position, kind and text are saved first.
    void Next();
    // Restores the position, kind and text saved by the last Next (one step only).
    void Back();
    // The current position: just behind the current token.
    const char* GetCP() const { return pos_; }

    int32_t Kind() const { return kind_; }
    const AnsiString& Text() const { return text_; }

private:
    const char* start_;
    const char* pos_;
    int32_t kind_ = TK_END;
    AnsiString text_;
    const char* beforePos_;
    int32_t beforeKind_ = TK_END;
    AnsiString beforeText_;
};
