// CLgLexer: the tokens of search condition text as the condition diagram reads them. The token kinds are
// those of the condition language (script/MacroTypes.h: LexEnd .. LexList, a single punctuation character
// as its own code). Besides the diagram's parser, the folder search walks condition texts with it, using
// each token's kind and the start of the last token to cut the text.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"
#include "script/MacroTypes.h"

class CLgLexer {
public:
    // Positions at the start of text, a NUL-terminated Shift_JIS text that the caller keeps alive for the
    // lexer's life. No token is read yet.
    explicit CLgLexer(const char* text);

    // Reads the next token into Kind and Text; a name "__list" swallows the tokens up to and including the
    // first ')' (or to the end) and becomes one list token.
    void Next();
    // Reads one plain token.
    void Next_a();
    // Sets the position back to the start of the last token, so that the next read returns it again.
    void Back() { pos_ = tokenStart_; }

    int32_t Kind() const { return kind_; }
    // The token as written: an operator, a quoted string with its quotes, a number, a word, a whole "$(...)"
    // or "__list(...)"; empty for a single character and at the end.
    const AnsiString& Text() const { return text_; }
    // The first byte of the last token read (the terminating NUL for the end of text).
    const char* TokenStart() const { return tokenStart_; }
    // Where the next read begins.
    const char* Position() const { return pos_; }
    const char* Start() const { return start_; }

    // True for the bytes that form tokens of one character (when they begin a token): the blank to the
    // hyphen, '/', ':' to '@', '[' to '^', '`' and '{' to '~'.
    static bool IsSingleChar(unsigned char c);

private:
    void ReadWord(const char* p);
    bool ReadMacro(const char* p);

    const char* start_;
    const char* pos_;
    const char* tokenStart_;
    int32_t kind_ = LexNone;
    AnsiString text_;
};
