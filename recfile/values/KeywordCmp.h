// Text comparisons of column values: the SE order (Shift_JIS texts ordered as their EUC-JP form would be,
// half-width katakana before double-byte characters) and the comparison of a keyword list against a text.
#pragma once

// Blanks that keyword lists skip: space, TAB, LF, VT, FF, CR.
bool IsKeywordBlank(char c);

// strcmp of two NUL-terminated texts in the SE order: <0, 0 or >0.
int strcmp_se(const char* a, const char* b);

// Compares each keyword of list (separated by sep, blanks after a separator skipped) with the whole text;
// 0 as soon as one keyword equals it, else the result of the last keyword (-1 when the keyword is a prefix of
// the text, else the difference of the first differing bytes). A missing text gives -1; an empty list gives
// 0 for an empty text; a list of blanks only gives 0.
int keyword_cmp(const char* list, const char* text, char sep);
// As keyword_cmp, each difference taken in the SE order.
int keyword_cmp_se(const char* list, const char* text, char sep);
