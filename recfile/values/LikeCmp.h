// LIKE matching of Shift_JIS texts: '%' matches any run of characters (also none), '\' makes the next
// character literal; every other character, '_' included, matches only itself (case matters). A lead byte
// and the byte after it are one character, so a trail byte that equals '%', '\' or the terminator is never
// taken for one. The matcher never moves back in the text: after a partial match behind a '%' fails,
// matching resumes where it failed (so "%aab" does not match "aaab"). No recursion, no allocation.
#pragma once

// True when text matches pattern. The text ends at its NUL or at the first character equal to terminator
// (a NUL terminator means only the NUL). Null texts count as empty.
bool LikeCmp(const char* text, const char* pattern, char terminator = '\0');

// As LikeCmp; stop receives the text position where the match was decided (on a mismatch, the character
// where it failed), always on a character boundary and never beyond the text's end.
bool LikeCmpAt(const char* text, const char* pattern, char terminator, const char** stop);
