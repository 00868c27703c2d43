// CFolderFormats: the format parts of a folder as the formats tab (書式) lists them, without windows: each
// part's name, its bit of the part mask, whether the folder has it set, the tab's rows by kind of folder,
// and saving the eight format parts of a working copy into the folder.
#pragma once
#include "rtl/AnsiString.h"

class CRuleFolder;
class TStringList;

class CFolderFormats {
public:
    struct Part {
        const char* Name;
        int Mask;
        bool Editable;  // 編集 opens a column editor
    };
    // The eleven parts in the tab's order: 表示書式 .. ボード表示形式 (the eight format parts), 検索条件,
    // 検索時処理, 集計時処理.
    static constexpr int Count = 11;
    static constexpr int FormatCount = 8;
    static const Part Parts[Count];

    // Whether folder has the part of mask: its own list holds a column or line, the chart style or the
    // condition is not empty, a script has a name.
    static bool IsSet(const CRuleFolder& folder, int mask);
    // Rows "name=○" (or "name=" when not set) of folder in the parts' order: a table folder has the eight
    // format parts only, a heading folder no 検索条件 row.
    static void Rows(const CRuleFolder& folder, bool tableFolder, bool heading, TStringList& rows);
    // Whether the part of mask has a row (and a panel) for such a folder.
    static bool HasRow(int mask, bool tableFolder, bool heading);
    // For each format part of touched (the parts the tab's commands changed on work): pasted from work
    // into target when work holds it (its list exists; the chart style: its text is not empty), else
    // cleared there. Parts not touched are left as target has them, so a save never brings back a stale
    // copy nor clears what the copy merely inherits. Condition and scripts are not copied.
    static void Save(CRuleFolder& work, CRuleFolder& target, int touched);
    // Whether work holds the format part of mask (its list exists, the chart style is not empty).
    static bool Holds(const CRuleFolder& work, int mask);
};
