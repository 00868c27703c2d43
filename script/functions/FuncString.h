// String functions of the formula language: cutting, searching, replacing and splitting texts, the folding
// of full-width and half-width forms (also used by the date reader), bit texts, quoting for the condition
// language, comma texts and hexadecimal decoding.
// Texts are Shift_JIS; positions and lengths count bytes. Cuts and searches never split or enter a
// double-byte character: a search matches only at character boundaries, a cut keeps whole characters.
// Handlers take the evaluated arguments (a null list has none) and return the result text; none fails.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"
#include "script/MacroTypes.h"

class TQvFuncString {
public:
    // The folded text: full-width blanks and white space dropped, full-width digits, letters and
    // punctuation made ASCII, letters upper-cased, half-width katakana made full-width with their voicing
    // marks joined.
    static AnsiString StrCleanse(const AnsiString& text);

    // substring(text, start (1) [, length]): bytes start.. start+length-1, whole characters only.
    static AnsiString FuncSubString(TStringList* args);
    // strlen(text): byte length; "0" without arguments.
    static AnsiString FuncStrLen(TStringList* args);
    // strrep(text, count (0)): the text count times.
    static AnsiString FuncStrRep(TStringList* args);
    // strnstr(text, pattern): number of non-overlapping occurrences.
    static AnsiString FuncStrNStr(TStringList* args);
    // strstr(text, start (1), pattern [, nth (1)]): byte position of the nth occurrence at or after start.
    static AnsiString FuncStrStr(TStringList* args);
    // strexc(text, old [, new]): every occurrence of old replaced by new.
    static AnsiString FuncStrExc(TStringList* args);
    // strsep(text, separators, field (1) [, count (1)]): fields of the text; negative fields count back.
    static AnsiString FuncStrSep(TStringList* args);
    // strseprev(text, separators): the fields in reverse order.
    static AnsiString FuncStrSepRev(TStringList* args);
    // strcat(texts...): the concatenation.
    static AnsiString FuncStrCat(TStringList* args);
    // strcmp(text1, text2): "-1", "0" or "1" in UTF-16 code unit order.
    static AnsiString FuncStrCmp(TStringList* args);
    // trim(text): without leading and trailing blanks and full-width blanks.
    static AnsiString FuncTrim(TStringList* args);
    // restrictstr(text): StrCleanse of the text.
    static AnsiString FuncCleanse(TStringList* args);
    // stror, strand, strxor(bit texts...): "0"/"1" texts combined by position.
    static AnsiString FuncStrOr(TStringList* args);
    static AnsiString FuncStrAnd(TStringList* args);
    static AnsiString FuncStrXor(TStringList* args);
    // condstr(texts...): TQvStrMacro::CondStr of the concatenation.
    static AnsiString FuncCondStr(TStringList* args);
    // likestr(texts...): TQvStrMacro::LikeStr of the concatenation.
    static AnsiString FuncLikeStr(TStringList* args);
    // pathstr(text): the text with every "/" doubled.
    static AnsiString FuncPathStr(TStringList* args);
    // likecmp(text, pattern): "1" when the LIKE pattern matches the whole text, else "0".
    static AnsiString FuncLikeCmp(TStringList* args);
    // csvenc(items...): the comma text of the arguments.
    static AnsiString FuncCsvEnc(TStringList* args);
    // csvdec(comma text [, item (1) [, names...]]): item k of the comma text (k lowered to the last item).
    // With names and a hook, the hook is called with "set" and the pairs name1, item k, name2, item k+1 ...
    // (as far as both go); its result is dropped.
    static AnsiString FuncCsvDec(TStringList* args, const TQvFuncExecHook& hook);
    // hexstr(hex texts...): the decoded bytes; a zero byte keeps its two characters.
    static AnsiString FuncHexStr(TStringList* args);
    // nullstr(...): the empty text.
    static AnsiString FuncNullStr(TStringList* args);
};
