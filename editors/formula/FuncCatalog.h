// The function catalogue behind the function picker: the general functions (with a heading record first),
// the script commands and the summary functions, each a record of constant Shift_JIS texts. A field may be
// absent (null) or present but empty; the picker treats the two apart (an empty second name is still a name
// box item, an absent one is not). Parameter labels end at the first absent one.
#pragma once

struct func_tab_st {
    const char* func;      // call form, e.g. "日付([d, m, y])"; square brackets mark optional parameters
    const char* alias;     // second grid column
    const char* descrip;   // description, lines joined by CR LF
    const char* name1;     // the text of func before its "("
    const char* name2;     // second name, or null / empty when there is none
    const char* param[10]; // parameter labels in order, null after the last
};

constexpr int FuncTabCount = 101;  // record 0 is the heading row of the picker's grid
constexpr int CmdTabCount = 38;
constexpr int SumTabCount = 22;

extern const func_tab_st func_tab[FuncTabCount];
extern const func_tab_st cmd_tab[CmdTabCount];
extern const func_tab_st sum_tab[SumTabCount];
