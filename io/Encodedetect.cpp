// Encoding detection: byte order marks, ISO-2022-JP escapes, then one scoring pass per encoding.
#include "io/Encodedetect.h"

#include <cstring>

namespace {
bool In(unsigned char c, int lo, int hi) { return c >= lo && c <= hi; }

// True when the bytes of seq (n of them) stand at sample[i] and the sample holds all of them.
bool At(const unsigned char* s, int last, int i, const char* seq, int n) {
    return i + n - 1 <= last && std::memcmp(s + i, seq, static_cast<size_t>(n)) == 0;
}
}  // namespace

bool IsASCII(unsigned char c) { return c < 0x80; }

int IsSJISFirstElement(unsigned char c) {
    if (c < 0x80 || In(c, 0xA1, 0xDF)) return 1;  // ASCII or half-width katakana
    if (In(c, 0x81, 0x9F) || In(c, 0xE0, 0xFC)) return 2;
    return 0;
}

int IsEUCFirstElement(unsigned char c) {
    if (c < 0x80) return 1;
    if (In(c, 0xA1, 0xFE) || c == 0x8E) return 2;  // 0x8E: half-width katakana
    if (c == 0x8F) return 3;                       // JIS X 0212
    return 0;
}

int IsUTF8FirstElement(unsigned char c) {
    if (c < 0x80) return 1;
    if (In(c, 0xC0, 0xDF)) return 2;
    if (In(c, 0xE0, 0xEF)) return 3;
    if (In(c, 0xF0, 0xF7)) return 4;
    return 0;
}

bool IsUTF8AfterSecondByte(unsigned char c) { return In(c, 0x80, 0xBF); }

bool IsInvalidUTF7Char(unsigned char c) {
    return In(c, 0x21, 0x26) || c == 0x2A || In(c, 0x3B, 0x3E) || c == 0x40 || In(c, 0x5B, 0x60) || In(c, 0x7B, 0x7E);
}

bool IsBase64(unsigned char c) { return In(c, 'A', 'Z') || In(c, 'a', 'z') || In(c, '0', '9') || c == '+' || c == '/'; }

int BOMCheck(const unsigned char* s, int last, TIgnoreEncode ignore) {
    if (ignore & ieBOM) return 0;
    if (At(s, last, 0, "\xFF\xFE\x00\x00", 4)) return 4;
    if (At(s, last, 0, "\x00\x00\xFE\xFF", 4)) return 5;
    if (At(s, last, 0, "\xFF\xFE", 2)) return 2;
    if (At(s, last, 0, "\xFE\xFF", 2)) return 3;
    if (At(s, last, 0, "\xEF\xBB\xBF", 3)) return 1;
    return 0;
}

bool IsJIS(const unsigned char* s, int last, TIgnoreEncode ignore) {
    if (ignore & ieJIS) return false;
    static const char* const kThree[] = {"\x1B(B", "\x1B(J", "\x1B(I", "\x1B$@", "\x1B$B"};
    for (int i = 0; i <= last; ++i) {
        if (s[i] > 0x7F) return false;
        if (s[i] != 0x1B) continue;
        for (const char* seq : kThree) {
            if (At(s, last, i, seq, 3)) return true;
        }
        if (At(s, last, i, "\x1B$(D", 4) || At(s, last, i, "\x1B&@\x1B$B", 6)) return true;
    }
    return false;
}

bool IsSJIS(const unsigned char* s, int last, int& score, TIgnoreEncode ignore) {
    if (ignore & ieSJIS) return false;
    for (int i = 0; i <= last;) {
        int n = IsSJISFirstElement(s[i]);
        if (n == 0) return false;
        if (n == 1 || i == last) {
            ++i;
            continue;
        }
        if (!In(s[i + 1], 0x40, 0x7E) && !In(s[i + 1], 0x80, 0xFC)) return false;
        score += 2;
        i += 2;
    }
    return true;
}

bool IsEUC(const unsigned char* s, int last, int& score, TIgnoreEncode ignore) {
    if (ignore & ieEUC) return false;
    for (int i = 0; i <= last;) {
        unsigned char c = s[i];
        int n = IsEUCFirstElement(c);
        if (n == 0) return false;
        if (n == 1 || i == last) {
            ++i;
            continue;
        }
        if (c == 0x8E ? !In(s[i + 1], 0xA1, 0xDF) : !In(s[i + 1], 0xA1, 0xFE)) return false;
        if (n == 2) {
            score += 2;
            i += 2;
            continue;
        }
        if (i + 2 > last) {  // the third byte lies beyond the sample: the first is taken alone
            ++i;
            continue;
        }
        if (!In(s[i + 2], 0xA1, 0xFE)) return false;
        score += 3;
        i += 3;
    }
    return true;
}

bool IsUTF8(const unsigned char* s, int last, int& score, TIgnoreEncode ignore) {
    if (ignore & ieUTF8) return false;
    for (int i = 0; i <= last;) {
        int n = IsUTF8FirstElement(s[i]);
        if (n == 0) return false;
        if (n == 1 || i == last) {
            ++i;
            continue;
        }
        for (int k = 1; k < n && i + k <= last; ++k) {
            if (!IsUTF8AfterSecondByte(s[i + k])) return false;
        }
        if (i + n - 1 > last) break;  // cut by the end of the sample (its bytes so far valid): unscored
        score += n;
        i += n;
    }
    return true;
}

bool IsUTF7(const unsigned char* s, int last, int& score, TIgnoreEncode ignore) {
    if (ignore & ieUTF7) return false;
    bool shifted = false;
    for (int i = 0; i <= last; ++i) {
        unsigned char c = s[i];
        if (c > 0x7F || IsInvalidUTF7Char(c)) return false;
        if (!shifted) {
            if (c != '+') continue;
            shifted = true;
        } else if (c == '-') {
            shifted = false;
            continue;
        } else if (!IsBase64(c)) {
            return false;
        }
        score += 2;
    }
    return true;
}

namespace {
// Where a UTF-8 character that the end of the sample cuts begins (its lead byte and the continuation
// bytes after it valid so far); -1 when the sample does not end so.
int Utf8CutAt(const unsigned char* s, int last) {
    for (int i = last; i >= 0 && i > last - 4; --i) {
        if (IsUTF8AfterSecondByte(s[i])) continue;
        const int n = IsUTF8FirstElement(s[i]);
        return n > 1 && i + n - 1 > last ? i : -1;
    }
    return -1;
}
}  // namespace

namespace {
// The score of the EUC-JP pairs whose two bytes are both half-width katakana letters in Shift_JIS
// (0xA6-0xDF: ｦ to ﾟ, as in ﾔﾏﾀﾞ), on a sample valid as EUC-JP. Such a pair is as likely two half-width
// katakana as one kanji, so it is no evidence for EUC-JP against a valid Shift_JIS reading; hiragana,
// katakana and symbol rows (first bytes 0xA1-0xA5) and pairs with a byte above 0xDF still are.
int EucKanaLetterPairs(const unsigned char* s, int last) {
    int score = 0;
    for (int i = 0; i <= last;) {
        const int n = IsEUCFirstElement(s[i]);
        if (n == 1 || i + n - 1 > last) {
            ++i;
            continue;
        }
        if (n == 2 && s[i] != 0x8E && In(s[i], 0xA6, 0xDF) && In(s[i + 1], 0xA6, 0xDF)) score += 2;
        i += n;
    }
    return score;
}
}  // namespace

int CheckEncoding(const unsigned char* sample, int last, TIgnoreEncode ignore) {
    if (last < 0) return encAuto;
    switch (BOMCheck(sample, last, ignore)) {
        case 1: return encUTF8BOM;
        case 2: return encUTF16LE;
        case 3: return encUTF16BE;
        case 4: return encUTF32LE;
        case 5: return encUTF32BE;
        default: break;
    }
    if (IsJIS(sample, last, ignore)) return encJIS;
    // A sample that ends inside a UTF-8 character is scored without that character's bytes in every
    // encoding, so that the bytes of a cut character count for none of them.
    const int cut = Utf8CutAt(sample, last);
    if (cut > 0) last = cut - 1;

    int sjis = 0, euc = 0, utf8 = 0, utf7 = 0;
    bool okSjis = IsSJIS(sample, last, sjis, ignore);
    bool okEuc = IsEUC(sample, last, euc, ignore);
    bool okUtf8 = IsUTF8(sample, last, utf8, ignore);
    bool okUtf7 = IsUTF7(sample, last, utf7, ignore);
    // Where both readings are valid, half-width katakana in Shift_JIS (what the program's own export of
    // such text is) is not taken for kanji in EUC-JP.
    if (okSjis && okEuc) euc -= EucKanaLetterPairs(sample, last);
    if (okEuc && euc > sjis && euc > utf8 && euc > utf7) return encEUC;
    if (okSjis && sjis > euc && sjis > utf8 && sjis > utf7) return encSJIS;
    if (okUtf8 && utf8 > sjis && utf8 > euc && utf8 > utf7) return encUTF8;
    if (okUtf7 && utf7 > sjis && utf7 > euc && utf7 > utf8) return encUTF7;
    // A tie that the sample valid as UTF-8 has a part in goes to UTF-8: its strict byte pattern (lead bytes
    // followed by just as many continuation bytes) rarely comes about by chance in the other encodings,
    // while short Japanese UTF-8 text (あい) scores the same as Shift_JIS.
    if (okUtf8 && utf8 > 0 && utf8 >= sjis && utf8 >= euc && utf8 > utf7) return encUTF8;
    return encAuto;
}
