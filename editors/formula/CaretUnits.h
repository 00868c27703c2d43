// Caret positions between the three ways the editors count text: Shift_JIS bytes (what the interpreter
// scans), UTF-16 units as Qt counts them (a surrogate pair counts two, a line break one), and a memo's
// positions, where a line break is CR LF and counts two. The texts handed in hold line breaks as LF only
// where a function says so.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/UnicodeString.h"

// UTF-16 units that the first `bytes` bytes of the Shift_JIS text make; a double-byte character cut by
// `bytes` is not counted. bytes is clipped to the text.
int Utf16LengthOfSjis(const AnsiString& text, int bytes);
// Shift_JIS bytes that the first `units` UTF-16 units of text take; a surrogate pair cut by `units` is not
// counted; a character Shift_JIS cannot hold counts as the bytes the conversion writes for it.
int SjisLengthOfUtf16(const UnicodeString& text, int units);
// A memo position (CR LF counted two) of the position `pos` in text whose line breaks are single LF.
int MemoPosOfLfPos(const UnicodeString& lfText, int pos);
// The reverse: the position in the LF text of a memo position; a position between CR and LF gives the
// position of the line break.
int LfPosOfMemoPos(const UnicodeString& lfText, int memoPos);
// Every LF of text as CR LF.
UnicodeString CrLfText(const UnicodeString& lfText);
// The first character of text that Shift_JIS cannot hold (a whole surrogate pair), empty when there is none.
UnicodeString FirstUnencodableChar(const UnicodeString& text);
