// CStreamUtil: reads and writes the units of the definition stream. Folder definitions, column descriptors
// and table-folder parts are sequences of length-prefixed stream strings:
//   bytes 0-7   the byte length n as eight lower-case hexadecimal ASCII digits ("%08x"), no terminator
//   bytes 8..   the n bytes of the text (CP932), no terminator
// A string list is one stream string holding its comma text followed by one LF, which the reader requires.
// The stream has no other structure: a sequence of writes and the matching reads must pair up exactly.
#pragma once
#include "rtl/AnsiString.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"

class CStreamUtil {
public:
    // Size of the length header of a stream string.
    static constexpr int HeaderLength = 8;

    // Wraps a stream the caller owns and keeps alive while this object is used.
    explicit CStreamUtil(TStream* stream = nullptr) : Stream(stream) {}

    // Writes the header and the bytes of text. False when the stream took fewer bytes (or there is none).
    bool Write(const AnsiString& text);
    // Writes list as one stream string: its comma text and LF; a null list is written as an empty one ("\n").
    bool Write(const TStringList* list);
    // Reads one stream string into out. False, with out unchanged, when the header is short or no number,
    // when the length is negative, or when it announces more bytes than the stream has left; the position
    // is then wherever the failed read left it. A NUL inside the text ends the text there.
    bool Read(AnsiString& out);
    // Reads one string-list record and makes its comma text (without the LF) the list's items. False, with
    // the list unchanged, when the string cannot be read, is empty or does not end in LF, or list is null.
    bool Read(TStringList* list);

    // A number stored in a record: an optional sign and decimal digits, nothing else. Values up to
    // 4294967295 are taken as their 32-bit pattern, so flag words written with "%u" read back whole;
    // anything else (an empty text included) gives def.
    static int ReadInt(const AnsiString& text, int def);

    // The stream read or written; not owned.
    TStream* Stream;
};
