// CFolderBehaviour: the folder's choices for when it is opened (view, result layout, ratio, search scope,
// cross summary and its subtotals) and its two scripts with the stages the search-time script runs at, as
// the indexes and texts the editing frame shows, read from and written into a folder's action flags, edit
// mask and script records. Headless, so the bits are tested without windows.
#pragma once
#include <cstdint>

#include "rtl/AnsiString.h"

class CRuleFolder;

// One script record of a folder: name, description, script text and the rows it works on.
struct CFolderScript {
    AnsiString Name;
    AnsiString Note;
    AnsiString Script;
    int Target = 0;  // 0 all, 1 selected, 2 not selected
};

struct CFolderBehaviour {
    // Selector indexes (0 is always "省略値" except for Scope, where 0 is 通常).
    int View = 0;           // 省略値, 検索, 検索カード, 集計, 集計カード, 伸縮, グラフ, グラフカード
    int Orient = 0;         // 省略値, 通常, 転置
    int Ratio = 0;          // 省略値, する, しない
    int Scope = 0;          // 通常, 下位複数
    int Cross = 0;          // 省略値, 集計A, しない, 集計B
    int CrossSubtotal = 0;  // 省略値, する, しない

    // Which groups the frame shows. A hidden scope is stored as 通常; hidden result layout, ratio and
    // cross groups keep what the folder had stored (the frame hides them while the main window keeps
    // those choices itself, and must not overwrite them).
    bool ScopeShown = true;
    bool OrientShown = true;
    bool RatioShown = true;
    bool CrossShown = true;

    // Stage bits of the search-time script among 0x200 メニュー .. 0x2000 削除時; 0x100 is never kept.
    uint32_t Stages = 0;
    bool NoConfirm = false;  // 実行時の確認 しない
    CFolderScript SearchScript;
    CFolderScript SumScript;

    // The behaviour selectors from the folder's bits; an unknown value selects 省略値.
    void LoadChoices(const CRuleFolder& folder);
    // Both script records, the stages and the confirmation.
    void LoadScripts(const CRuleFolder& folder);
    // Writes the choices: each group clears its own bits first; the other bits stay.
    void SaveChoices(CRuleFolder& folder) const;
    // Writes both records, clears action bits 8-14 and sets the stages and the confirmation; bit 15 and
    // every other bit stay.
    void SaveScripts(CRuleFolder& folder) const;

    // The stage check boxes in the order the tab shows them, with their bits.
    static constexpr uint32_t StageSearch = 0x100;
    static constexpr uint32_t StageMenu = 0x200;
    static constexpr uint32_t StageDrop = 0x400;
    static constexpr uint32_t StageBeforeEdit = 0x800;
    static constexpr uint32_t StageAfterEdit = 0x1000;
    static constexpr uint32_t StageDelete = 0x2000;
    static constexpr uint32_t StageNoConfirm = 0x4000;
    // The bits of the shown stage boxes: メニュー, ドロップ, 編集前, 編集後, 削除時.
    static constexpr uint32_t StageBoxBits[5] = {StageMenu, StageDrop, StageBeforeEdit, StageAfterEdit, StageDelete};
};
