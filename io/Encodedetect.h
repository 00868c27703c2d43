// Encodedetect: guesses the character encoding of the first bytes of a text file. Byte order marks and
// ISO-2022-JP escapes decide at once; otherwise the sample is scored as Shift_JIS, EUC-JP, UTF-8 and UTF-7
// (double-byte and multi-byte characters and shifted UTF-7 runs add to their encoding's score) and the
// encoding with the strictly highest score wins, provided the whole sample is valid in it; a tie that
// valid UTF-8 has a part in goes to UTF-8. A sample that ends inside a UTF-8 character is scored without
// that character. Free functions without state.
//
// A sample is a byte array given by a pointer and the index of its last byte (length - 1); a negative last
// index is an empty sample. Each test may be switched off by a flag of the ignore set; a test switched off
// reports the sample as not in its encoding.
#pragma once

// The encoding codes, shared with the delimited-text reader.
enum {
    encAuto = -1,  // automatic, or undecided
    encSJIS = 0,
    encEUC = 1,
    encJIS = 2,  // ISO-2022-JP
    encUTF16LE = 3,
    encUTF16BE = 4,
    encUTF8 = 5,
    encUTF8BOM = 6,  // UTF-8 with a byte order mark
    encUTF32LE = 7,
    encUTF32BE = 8,
    encUTF7 = 9,
};

// The ignore set: one flag per test.
typedef unsigned TIgnoreEncode;
enum : unsigned {
    ieSJIS = 1u << 0,
    ieEUC = 1u << 1,
    ieUTF8 = 1u << 2,
    ieJIS = 1u << 3,
    ieBOM = 1u << 4,
    ieUTF7 = 1u << 5,
};

// The encoding code of the sample (see above), -1 when the sample is empty or no encoding wins: a sample of
// pure ASCII scores nothing anywhere, and a tie of the two highest scores decides nothing.
int CheckEncoding(const unsigned char* sample, int last, TIgnoreEncode ignore);

// The byte order mark at the start: 0 none, 1 UTF-8, 2 UTF-16 little-endian, 3 UTF-16 big-endian, 4 UTF-32
// little-endian, 5 UTF-32 big-endian. The UTF-32 marks are tried first, since FF FE 00 00 starts with the
// UTF-16 one.
int BOMCheck(const unsigned char* sample, int last, TIgnoreEncode ignore);
// True when an ISO-2022-JP designation (ESC ( B, ESC ( J, ESC ( I, ESC $ @, ESC $ B, ESC $ ( D or
// ESC & @ ESC $ B) comes before any byte above 0x7F.
bool IsJIS(const unsigned char* sample, int last, TIgnoreEncode ignore);
// Whether the whole sample is valid in the encoding; score grows by 2 for each double-byte character (3 for
// an EUC-JP three-byte one, the length for a UTF-8 one), and keeps what was added when the sample later
// proves invalid. A character whose first byte is the last byte of the sample is taken alone, unscored;
// a UTF-8 character cut by the end of the sample after valid bytes ends it, unscored.
bool IsSJIS(const unsigned char* sample, int last, int& score, TIgnoreEncode ignore);
bool IsEUC(const unsigned char* sample, int last, int& score, TIgnoreEncode ignore);
bool IsUTF8(const unsigned char* sample, int last, int& score, TIgnoreEncode ignore);
// Whether the sample is 7-bit text that UTF-7 can carry; every byte of a shifted run ('+' up to '-') must be
// Base64 and adds 2 to score.
bool IsUTF7(const unsigned char* sample, int last, int& score, TIgnoreEncode ignore);

bool IsASCII(unsigned char c);
// The length of the character that c begins in the encoding (1 to 4), 0 when c cannot begin one.
int IsSJISFirstElement(unsigned char c);
int IsEUCFirstElement(unsigned char c);
int IsUTF8FirstElement(unsigned char c);
// A UTF-8 continuation byte, 0x80-0xBF.
bool IsUTF8AfterSecondByte(unsigned char c);
// A byte that UTF-7 never carries directly: ! " # $ % & * ; < = > @ [ \ ] ^ _ ` { | } ~
bool IsInvalidUTF7Char(unsigned char c);
// A-Z, a-z, 0-9, '+' or '/'.
bool IsBase64(unsigned char c);
