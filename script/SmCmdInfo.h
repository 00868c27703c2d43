// Compiled formulas: commands in postfix order (TSmCmdInfo), the lists that hold them and the value cells
// of the runner's stack. A list is filled once by the interpreter and then only run.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

#include "rtl/AnsiString.h"
#include "rtl/List.h"
#include "script/MacroTypes.h"

class TSmCmdInfoListList;

// One command of a compiled list. Owns its argument lists.
class TSmCmdInfo {
public:
    TSmCmdInfo() = default;
    ~TSmCmdInfo();
    TSmCmdInfo(const TSmCmdInfo&) = delete;
    TSmCmdInfo& operator=(const TSmCmdInfo&) = delete;

    // A new command with the same kind, text and number only.
    TSmCmdInfo* Clone() const;
    // The cell truth test: a number is true when it is neither NaN nor zero; a text only when it reads
    // completely as a non-zero integer.
    bool IsTrue() const;

    int32_t Kind = LexString;  // operator byte, Lex* or Cmd* kind
    AnsiString Text;           // literal, name, operator text or function name as written
    double Number = std::numeric_limits<double>::quiet_NaN();  // a LexNumber's value, NaN when none
    TSmCmdInfoListList* ArgLists = nullptr;  // sub-lists of AND, OR, calls and forms; owned, may be null
    TQvFuncHandler Func = nullptr;           // built-in function resolved on the first run
    TQvFuncExecHook Hook;                    // function hook resolved on the first run
    int32_t Resolve = 0;                     // how the name was resolved (0: never)
};

// A list of commands that owns them.
class TSmCmdInfoList : public TList {
public:
    TSmCmdInfoList() = default;
    ~TSmCmdInfoList() override { Clear(); }
    TSmCmdInfo* Cmd(int i) const { return static_cast<TSmCmdInfo*>(Items(i)); }
    // Appends cmd and takes ownership of it.
    void AddCmd(TSmCmdInfo* cmd) { Add(cmd); }
    // Deletes the commands from the last to the first, then empties the list.
    void Clear() override;
    // Deletes the commands from index n on; keeps the first n.
    void Truncate(int n);
    void Delete(int index) override;
};

// A list of command lists that owns them.
class TSmCmdInfoListList : public TList {
public:
    TSmCmdInfoListList() = default;
    ~TSmCmdInfoListList() override { Clear(); }
    TSmCmdInfoList* List(int i) const { return static_cast<TSmCmdInfoList*>(Items(i)); }
    // Appends a new empty list and returns it (owned by this list).
    TSmCmdInfoList* AddList();
    void Clear() override;
    void Delete(int index) override;
};

// One value cell of the runner's stack: a text, or a number with its text written on demand.
struct TSmCell {
    int32_t Kind = LexString;  // LexNumber for a number cell, LexString otherwise
    double Number = std::numeric_limits<double>::quiet_NaN();

    // A number cell; its text is the number form, written when first asked for.
    void SetNumber(double v);
    // A text cell.
    void SetText(const AnsiString& s);
    void SetText(AnsiString&& s);
    // A number cell that keeps the literal's text as written.
    void SetLiteral(int32_t kind, const AnsiString& text, double number);
    // True for a number cell that holds a number.
    bool HasNumber() const { return Kind == LexNumber && !std::isnan(Number); }
    const AnsiString& Text() const;
    // The text, moved out: the cell is left without one (for a cell about to be dropped).
    AnsiString TakeText();
    // The cell truth test of TSmCmdInfo::IsTrue.
    bool IsTrue() const;

private:
    mutable AnsiString text_;
    mutable bool textReady_ = true;
};
