// String functions of the formula language.
#include "script/functions/FuncString.h"

#include <climits>
#include <string>
#include <vector>

#include "recfile/values/CommaText.h"
#include "recfile/values/LikeCmp.h"
#include "rtl/CodePage.h"
#include "script/functions/FuncArgs.h"
#include "script/QvStrMacro.h"

namespace {

// Full-width punctuation (CP932 codes) in the order of the ASCII punctuation they fold to:
// 0x21-0x2F, 0x3A-0x40, 0x5B-0x60, 0x7B-0x7E.
const unsigned short kWidePunct[32] = {
    0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B,
    0x8143, 0x815D, 0x8144, 0x815E, 0x8146, 0x8147, 0x8183, 0x8181, 0x8184, 0x8148, 0x8197,
    0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x814D, 0x816F, 0x8162, 0x8170, 0x8160};
// Entry i pairs with entry i of kWidePunct, so the two tables must keep the same length and order:
// index 0 turns 0x8149 into "!".
const char kAsciiPunct[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";

// Full-width forms of the half-width katakana 0xA1..0xDF ("。「」、・ヲァ ... ワン゛°").
const unsigned short HalfKanaTable[63] = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, 0x8392, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
    0x8383, 0x8385, 0x8387, 0x8362, 0x815B, 0x8341, 0x8343, 0x8345, 0x8347, 0x8349, 0x834A,
    0x834C, 0x834E, 0x8350, 0x8352, 0x8354, 0x8356, 0x8358, 0x835A, 0x835C, 0x835E, 0x8360,
    0x8363, 0x8365, 0x8367, 0x8369, 0x836A, 0x836B, 0x836C, 0x836D, 0x836E, 0x8371, 0x8374,
    0x8377, 0x837A, 0x837D, 0x837E, 0x8380, 0x8381, 0x8382, 0x8384, 0x8386, 0x8388, 0x8389,
    0x838A, 0x838B, 0x838C, 0x838D, 0x838F, 0x8393, 0x814A, 0x818B};

const unsigned short kWideSpace = 0x8140;
// Kept apart because this code does not directly follow its unvoiced form in HalfKanaTable, so
// adding 1 cannot reach it.
const unsigned short kVu = 0x8394;  // ヴ
const unsigned char kHalfVoiced = 0xDE;
const unsigned char kHalfSemiVoiced = 0xDF;

// Writes the high byte first, which is the order of lead and trail byte in the text.
void PutWide(std::string& out, unsigned short code) {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

// Folds one double-byte character.
void FoldWide(std::string& out, unsigned short code) {
    // The wide blank is dropped, not turned into an ASCII blank, just as StrCleanse drops ASCII
    // white space.
    if (code == kWideSpace) return;
    for (int i = 0; i < 32; ++i) {
        if (kWidePunct[i] == code) {
            out += kAsciiPunct[i];
            return;
        }
    }
    // The three ranges are contiguous, so the offset from the first code gives the character:
    // 0x8252 - 0x824F = 3 yields "3". Wide lower-case letters also start from "A", so 0x8281 and
    // 0x8260 both fold to "A". A code outside the ranges is written back unchanged.
    if (code >= 0x824F && code <= 0x8258) out += static_cast<char>('0' + (code - 0x824F));
    else if (code >= 0x8260 && code <= 0x8279) out += static_cast<char>('A' + (code - 0x8260));
    else if (code >= 0x8281 && code <= 0x829A) out += static_cast<char>('A' + (code - 0x8281));
    else PutWide(out, code);
}

// Folds the half-width katakana c; consumes the voicing mark `next` when it joins c. Returns the bytes used.
int FoldHalfKana(std::string& out, unsigned char c, int next) {
    // Requires c in 0xA1..0xDF, which the caller checks; the table has exactly 63 entries for that
    // range. A next of -1 stands for the end of the text and equals neither mark.
    unsigned short code = HalfKanaTable[c - 0xA1];
    bool voiceable = (c >= 0xB6 && c <= 0xC4) || (c >= 0xCA && c <= 0xCE);
    bool semiVoiceable = c >= 0xCA && c <= 0xCE;
    // In the double-byte codes the voiced form directly follows the plain one: 0xB6 gives 0x834A,
    // and with the mark 0xDE it becomes 0x834B. Returning 2 makes the caller skip the mark as
    // well.
    if (next == kHalfVoiced && voiceable) {
        PutWide(out, static_cast<unsigned short>(code + 1));
        return 2;
    }
    // 0xB3 maps to 0x8345, and the next code, 0x8346, belongs to 0xB4, so the voiced form has to
    // come from kVu.
    if (next == kHalfVoiced && c == 0xB3) {
        PutWide(out, kVu);
        return 2;
    }
    // The semi-voiced form lies two codes after the plain one: 0xCA gives 0x836E, with the mark
    // 0x8370.
    if (next == kHalfSemiVoiced && semiVoiceable) {
        PutWide(out, static_cast<unsigned short>(code + 2));
        return 2;
    }
    // A mark that cannot join c is not consumed; it comes round as the next character and is
    // written in its own full-width form from the table.
    PutWide(out, code);
    return 1;
}

bool IsFoldSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Byte ranges of the characters of text (start of each character), with the end as the last entry.
std::vector<int> CharStarts(const AnsiString& text) {
    std::vector<int> starts;
    const char* p = text.data();
    const char* end = p + text.Length();
    for (int pos = 0; pos < text.Length(); pos += MbcsCharLen(p + pos, end)) starts.push_back(pos);
    starts.push_back(text.Length());
    return starts;
}

// The characters of s, each as its own text.
std::vector<std::string> Chars(const AnsiString& s) {
    std::vector<std::string> out;
    std::vector<int> starts = CharStarts(s);
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        out.emplace_back(s.data() + starts[i], static_cast<size_t>(starts[i + 1] - starts[i]));
    return out;
}

// Compares whole characters of equal byte length, so a single-byte separator cannot match the
// second half of a double-byte character.
bool IsSeparator(const std::vector<std::string>& seps, const char* p, int n) {
    for (const std::string& s : seps)
        if (static_cast<int>(s.size()) == n && s.compare(0, s.size(), p, static_cast<size_t>(n)) == 0) return true;
    return false;
}

// Whole characters of text lying within bytes start..start+count-1 (1-based).
AnsiString CutWhole(const AnsiString& text, int start, int count) {
    // Computed in 64 bits because start + count can exceed an int when a formula asks for a very
    // large length.
    long long last = static_cast<long long>(start) + count - 1;  // 1-based, inclusive
    if (last > text.Length()) last = text.Length();
    int from = start - 1;
    // A start in the middle of a double-byte character moves on to the next one, while the end
    // stays put. With two double-byte characters, start 2 and count 3: last is 4, from goes from 1
    // to 2, and the 2 bytes left hold the second character.
    if (from < text.Length() && IsTrailByteAt(text.data(), text.Length(), from)) ++from;  // half character
    // The 1-based inclusive last equals the 0-based exclusive end, so the difference is the byte
    // count without a correction of 1. MbcsCutLength then shortens it when the end would split a
    // character.
    int bytes = static_cast<int>(last) - from;
    if (bytes <= 0) return AnsiString();
    return AnsiString(text.data() + from, MbcsCutLength(text.data() + from, text.Length() - from, bytes));
}

enum class BitOp { Or, And, Xor };

// Folds the arguments from left to right into r. A single argument is returned as it stands,
// without being normalised to "0" and "1".
AnsiString CombineBits(const TStringList* args, BitOp op) {
    if (ArgCount(args) == 0) return AnsiString();
    std::string r = args->Strings(0).str();
    for (int i = 1; i < args->Count(); ++i) {
        std::string a = args->Strings(i).str();
        size_t n = r.size() > a.size() ? r.size() : a.size();
        // The shorter text is filled with "0" on the right, so positions count from the left: "11"
        // and "1" give "10" for And and "01" for Xor.
        r.resize(n, '0');
        a.resize(n, '0');
        for (size_t k = 0; k < n; ++k) {
            // Any character other than "0" counts as a set bit.
            bool x = r[k] != '0', y = a[k] != '0';
            bool v = op == BitOp::Or ? (x || y) : op == BitOp::And ? (x && y) : (x != y);
            r[k] = v ? '1' : '0';
        }
    }
    return AnsiString(std::move(r));
}

// Knows upper-case digits only, so FuncHexStr upper-cases its text first. Any other character
// counts as 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

AnsiString TQvFuncString::StrCleanse(const AnsiString& text) {
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.Length();
    while (p < end) {
        // This test must come first: the second byte of a double-byte character can look like a
        // lower-case letter or a half-width katakana and would be changed on its own. A lead byte
        // at the very end has no partner and is handled as a single byte.
        if (IsLeadByte(*p) && p + 1 < end) {
            FoldWide(out, static_cast<unsigned short>((p[0] << 8) | p[1]));
            p += 2;
            continue;
        }
        unsigned char c = *p;
        if (IsFoldSpace(c)) {
            ++p;
        } else if (c >= 0xA1 && c <= 0xDF) {
            p += FoldHalfKana(out, c, p + 1 < end ? p[1] : -1);
        } else {
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
            ++p;
        }
    }
    return AnsiString(std::move(out));
}

AnsiString TQvFuncString::FuncSubString(TStringList* args) {
    int n = ArgCount(args);
    if (n < 2) return AnsiString();
    AnsiString text = args->Strings(0);
    int start = ArgInt(args, 1, 1);
    // Without a length the whole text length is asked for, and CutWhole limits it to what remains
    // after start.
    int length = n == 2 ? text.Length() : ArgInt(args, 2, 0);
    if (text.Length() < start || length <= 0) return AnsiString();
    // A start below 1 is raised to 1 without shortening the length: start -2 with length 3 gives
    // the first three bytes.
    if (start < 1) start = 1;
    return CutWhole(text, start, length);
}

AnsiString TQvFuncString::FuncStrLen(TStringList* args) { return IntToStr(ArgStr(args, 0).Length()); }

AnsiString TQvFuncString::FuncStrRep(TStringList* args) {
    AnsiString text = ArgStr(args, 0);
    int count = ArgInt(args, 1, 0);
    if (count <= 0 || text.IsEmpty()) return AnsiString();
    // The product is taken in 64 bits, since an int could overflow before the comparison.
    if (static_cast<long long>(count) * text.Length() > INT_MAX) return AnsiString();  // beyond a text's size
    std::string out;
    out.reserve(static_cast<size_t>(count) * static_cast<size_t>(text.Length()));
    for (int i = 0; i < count; ++i) out += text.str();
    return AnsiString(std::move(out));
}

AnsiString TQvFuncString::FuncStrNStr(TStringList* args) {
    if (ArgCount(args) < 2) return "0";
    AnsiString text = args->Strings(0), pattern = args->Strings(1);
    int count = 0;
    // The search resumes behind the match, so "aaaa" holds "aa" twice, not three times.
    for (int pos = MbcsFind(text, pattern); pos >= 0; pos = MbcsFind(text, pattern, pos + pattern.Length()))
        ++count;
    return IntToStr(count);
}

AnsiString TQvFuncString::FuncStrStr(TStringList* args) {
    if (ArgCount(args) < 3) return "0";
    AnsiString text = args->Strings(0), pattern = args->Strings(2);
    // The start is the second argument and the pattern the third, so a caller has to give a start
    // even for a search from the beginning.
    int start = ArgInt(args, 1, 1);
    int nth = ArgInt(args, 3, 1);
    if (nth <= 0 || start > text.Length()) return "0";
    if (start < 1) start = 1;
    int count = 0;
    for (int pos = MbcsFind(text, pattern, start - 1); pos >= 0;
         pos = MbcsFind(text, pattern, pos + pattern.Length())) {
        // The position counts from the beginning of the text, not from start: "abcabc" searched
        // from 2 for "abc" gives "4".
        if (++count == nth) return IntToStr(pos + 1);
    }
    return "0";
}

AnsiString TQvFuncString::FuncStrExc(TStringList* args) {
    if (ArgCount(args) < 2) return AnsiString();
    AnsiString text = args->Strings(0), old = args->Strings(1), repl = ArgStr(args, 2);
    // An empty old text has no length by which the loop below could advance, so the text is
    // returned unchanged.
    if (old.IsEmpty()) return text;
    std::string out;
    // The end of the last match in the source. Each round copies the stretch between done and the
    // match, and the final append copies the rest, so inserted replacements are never searched
    // again.
    int done = 0;
    for (int pos = MbcsFind(text, old); pos >= 0; pos = MbcsFind(text, old, pos + old.Length())) {
        out.append(text.data() + done, static_cast<size_t>(pos - done));
        out += repl.str();
        done = pos + old.Length();
    }
    out.append(text.data() + done, static_cast<size_t>(text.Length() - done));
    return AnsiString(std::move(out));
}

AnsiString TQvFuncString::FuncStrSep(TStringList* args) {
    if (ArgCount(args) < 3) return AnsiString();
    int field = ArgInt(args, 2, 1);
    int count = ArgInt(args, 3, 1);
    if (field == 0) return AnsiString();
    // Each character of the second argument is a separator of its own; they are not matched
    // together as one string.
    std::vector<std::string> seps = Chars(args->Strings(1));
    if (seps.empty()) return AnsiString();
    // Appending the first separator closes the last field like the others. "a,b,c" becomes
    // "a,b,c,", with starts 0, 2, 4, 6 and ends 1, 3, 5, to which the closing entry 6 is added
    // below.
    AnsiString ext = args->Strings(0) + AnsiString(seps[0]);
    // Byte offsets where each field starts and where it ends (its separator).
    std::vector<int> starts{0}, ends;
    const char* p = ext.data();
    const char* end = p + ext.Length();
    for (int pos = 0; pos < ext.Length();) {
        int n = MbcsCharLen(p + pos, end);
        if (IsSeparator(seps, p + pos, n)) {
            ends.push_back(pos);
            starts.push_back(pos + n);
        }
        pos += n;
    }
    ends.push_back(ext.Length());
    int fields = static_cast<int>(ends.size()) - 1;  // separator characters in the extended text
    // With three fields, -1 becomes 3 and -3 becomes 1; -4 becomes 0 and is rejected by the range
    // check.
    if (field < 0) field = fields + 1 + field;
    if (field < 1 || field > static_cast<int>(starts.size())) return AnsiString();
    // In 64 bits because field + count can pass the int range. In "a,b,c", field 2 with count 2
    // ends at field 3 and yields "b,c", inner separators included.
    long long lastField = count > 1 ? static_cast<long long>(field) + count - 1 : field;
    int from = starts[static_cast<size_t>(field - 1)];
    // Fewer fields than asked for: up to the end of the extended text.
    int to = lastField > fields ? ext.Length() : ends[static_cast<size_t>(lastField - 1)];
    AnsiString r(ext.data() + from, to - from);
    int sepLen = static_cast<int>(seps[0].size());
    // A count past the last field takes in the appended separator: field 2 with count 9 reads
    // "b,c,", which is cut to "b,c". The trail byte test protects a double-byte character whose
    // second byte equals the separator.
    if (r.Length() >= sepLen && r.str().compare(static_cast<size_t>(r.Length() - sepLen), seps[0].size(), seps[0]) == 0 &&
        !IsTrailByteAt(r.data(), r.Length(), r.Length() - sepLen))
        r.SetLength(r.Length() - sepLen);
    return r;
}

AnsiString TQvFuncString::FuncStrSepRev(TStringList* args) {
    if (ArgCount(args) < 2) return AnsiString();
    std::vector<std::string> seps = Chars(args->Strings(1));
    AnsiString text = args->Strings(0);
    // Pieces: a field and the separator that ended it (the last may have none).
    struct Piece {
        std::string field, sep;
    };
    std::vector<Piece> pieces(1);
    const char* p = text.data();
    const char* end = p + text.Length();
    for (int pos = 0; pos < text.Length();) {
        int n = MbcsCharLen(p + pos, end);
        if (IsSeparator(seps, p + pos, n)) {
            pieces.back().sep.assign(p + pos, static_cast<size_t>(n));
            pieces.emplace_back();
        } else {
            pieces.back().field.append(p + pos, static_cast<size_t>(n));
        }
        pos += n;
    }
    if (pieces.back().field.empty() && pieces.size() > 1) pieces.pop_back();
    std::string out;
    // Each separator goes in front of the field it used to end, so it stays between the same
    // neighbours: "a,b;c" split at "," and ";" gives "c;b,a". A separator at the end of the text
    // moves to the front.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out += it->sep + it->field;
    return AnsiString(std::move(out));
}

AnsiString TQvFuncString::FuncStrCat(TStringList* args) { return ArgsJoined(args); }

AnsiString TQvFuncString::FuncStrCmp(TStringList* args) {
    int n = ArgCount(args);
    if (n == 0) return "0";
    if (n == 1) return "1";
    // Byte order would differ from UTF-16 order: the half-width katakana 0xB1 sorts before a kanji
    // with lead byte 0xE0, but its code unit 0xFF71 sorts after it.
    int c = Cp932ToUtf16(args->Strings(0)).compare(Cp932ToUtf16(args->Strings(1)));
    return c < 0 ? "-1" : c > 0 ? "1" : "0";
}

AnsiString TQvFuncString::FuncTrim(TStringList* args) {
    std::vector<std::string> chars = Chars(ArgStr(args, 0));
    // Works on whole characters, so a trail byte 0x81 followed by "@" is not taken for a wide
    // blank. Tabs and line breaks are not blanks here and stay.
    auto blank = [](const std::string& c) { return c == " " || c == "\x81\x40"; };
    size_t b = 0, e = chars.size();
    while (b < e && blank(chars[b])) ++b;
    while (e > b && blank(chars[e - 1])) --e;
    std::string out;
    for (size_t i = b; i < e; ++i) out += chars[i];
    return AnsiString(std::move(out));
}

AnsiString TQvFuncString::FuncCleanse(TStringList* args) { return StrCleanse(ArgStr(args, 0)); }

AnsiString TQvFuncString::FuncStrOr(TStringList* args) { return CombineBits(args, BitOp::Or); }
AnsiString TQvFuncString::FuncStrAnd(TStringList* args) { return CombineBits(args, BitOp::And); }
AnsiString TQvFuncString::FuncStrXor(TStringList* args) { return CombineBits(args, BitOp::Xor); }

AnsiString TQvFuncString::FuncCondStr(TStringList* args) {
    // One argument (the usual call) is quoted where it lies; several are joined first.
    if (ArgCount(args) == 1) return TQvStrMacro::CondStr(args->Strings(0));
    return TQvStrMacro::CondStr(ArgsJoined(args));
}
AnsiString TQvFuncString::FuncLikeStr(TStringList* args) { return TQvStrMacro::LikeStr(ArgsJoined(args)); }

AnsiString TQvFuncString::FuncPathStr(TStringList* args) {
    std::string out;
    for (const std::string& c : Chars(ArgStr(args, 0))) {
        out += c;
        if (c == "/") out += '/';
    }
    return AnsiString(std::move(out));
}

AnsiString TQvFuncString::FuncLikeCmp(TStringList* args) {
    if (ArgCount(args) < 2) return "0";
    return LikeCmp(args->Strings(0).c_str(), args->Strings(1).c_str()) ? "1" : "0";
}

AnsiString TQvFuncString::FuncCsvEnc(TStringList* args) { return args ? List2CommaText(*args) : AnsiString(); }

AnsiString TQvFuncString::FuncCsvDec(TStringList* args, const TQvFuncExecHook& hook) {
    int n = ArgCount(args);
    if (n == 0) return AnsiString();
    TStringList items;
    CommaText2List(args->Strings(0), items);
    int k = ArgInt(args, 1, 0);
    if (n < 2 || k <= 0) k = 1;
    // An empty item list lowers k to 0, which is why the loop and the return below both check
    // before reading item k - 1.
    if (k > items.Count()) k = items.Count();
    if (n >= 3 && hook) {
        TStringList pairs;
        // Names and items advance together until either runs out. For "a,b,c", item 2 and the
        // names x, y, z, the pairs are x, b, y, c; z gets no pair.
        for (int i = 2, item = k - 1; i < n && item >= 0 && item < items.Count(); ++i, ++item) {
            pairs.Add(args->Strings(i));
            pairs.Add(items[item]);
        }
        if (pairs.Count() > 0) {
            AnsiString dropped;
            hook(dropped, "set", &pairs);
        }
    }
    return items.Count() > 0 ? items[k - 1] : AnsiString();
}

AnsiString TQvFuncString::FuncHexStr(TStringList* args) {
    std::string out;
    for (int i = 0; i < ArgCount(args); ++i) {
        AnsiString hex = args->Strings(i).UpperCase();
        // Takes two digits at a time within one argument; an odd last digit is dropped and not
        // joined to the next argument.
        for (int k = 0; k + 1 < hex.Length(); k += 2) {
            char a = hex.data()[k], b = hex.data()[k + 1];
            int v = HexDigit(a) * 16 + HexDigit(b);
            // "4142" becomes "AB", while "00" stays as two characters. A pair without any
            // hexadecimal digit also gives 0 and is kept, in upper case.
            if (v != 0) {
                out += static_cast<char>(v);
            } else {
                out += a;
                out += b;
            }
        }
    }
    return AnsiString(std::move(out));
}

AnsiString TQvFuncString::FuncNullStr(TStringList* args) { return AnsiString(); }
