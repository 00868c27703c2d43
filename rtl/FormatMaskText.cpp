// Edit-mask formatting of display masks.
#include "rtl/FormatMaskText.h"

#include "rtl/CodePage.h"

namespace {

// Lays a value into a mask in two passes: the mask's own field is cut off with its escapes intact,
// then walked while a cursor moves through the value. An input position takes the next value
// character whatever it is, without checking it against the position's class. A literal moves the
// cursor only when the value holds the same character there.
bool IsInputChar(char c) {
    switch (c) {
        case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
            return true;
        default:
            return false;
    }
}

// A double-byte character is longer than one byte and passes unchanged.
AnsiString CaseOf(const AnsiString& ch, int caseMode) {
    if (ch.Length() != 1) return ch;
    if (caseMode > 0) return ch.UpperCase();
    if (caseMode < 0) return ch.LowerCase();
    return ch;
}

}  // namespace

AnsiString FormatMaskText(const AnsiString& editMask, const AnsiString& value) {
    // Split off the mask's own field: the first ';' that is not escaped.
    AnsiString mask;
    int i = 1;
    for (; i <= editMask.Length(); ++i) {
        char c = editMask[i];
        // The backslash stays in the copy, so the second pass still sees the escape.
        if (c == '\\' && i < editMask.Length()) {
            mask += c;
            mask += editMask[++i];
            continue;
        }
        if (c == ';') break;
        mask += c;
    }
    char blank = ' ';
    AnsiString rest = editMask.SubString(i + 1, editMask.Length());
    // "00;1;_" leaves "1;_" here: semi is 2 and blank becomes '_'.
    int semi = rest.Pos(";");
    if (semi > 0 && semi < rest.Length()) blank = rest[semi + 1];

    const char* v = value.c_str();
    const char* vend = v + value.Length();
    auto nextValueChar = [&]() {
        if (v >= vend) return AnsiString();
        int n = MbcsCharLen(v, vend);
        AnsiString ch(v, n);
        v += n;
        return ch;
    };
    auto literal = [&](const AnsiString& lit, AnsiString& out) {
        // With the mask "00/00", both "1234" and "12/34" therefore give "12/34".
        if (v < vend && AnsiString(v, MbcsCharLen(v, vend)) == lit) v += lit.Length();
        out += lit;
    };

    AnsiString out;
    int caseMode = 0;
    const char* m = mask.c_str();
    const char* mend = m + mask.Length();
    while (m < mend) {
        char c = *m;
        if (c == '>' || c == '<') {
            // Tested as a pair first, or the '>' would switch to upper case.
            if (c == '<' && m + 1 < mend && m[1] == '>') {
                caseMode = 0;
                m += 2;
            } else {
                caseMode = c == '>' ? 1 : -1;
                ++m;
            }
            continue;
        }
        if (c == '!') {
            ++m;
            continue;
        }
        // A lone backslash at the mask's end falls through and is copied as a literal.
        if (c == '\\' && m + 1 < mend) {
            ++m;
            int n = MbcsCharLen(m, mend);
            literal(AnsiString(m, n), out);
            m += n;
            continue;
        }
        if (IsInputChar(c)) {
            AnsiString ch = nextValueChar();
            out += ch.IsEmpty() ? AnsiString(blank) : CaseOf(ch, caseMode);
            ++m;
            continue;
        }
        // Takes nothing from the value, even when a space stands there.
        if (c == '_') {
            out += ' ';
            ++m;
            continue;
        }
        int n = MbcsCharLen(m, mend);
        literal(AnsiString(m, n), out);
        m += n;
    }
    return out;
}
