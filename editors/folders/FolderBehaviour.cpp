// The behaviour choices and scripts of a folder as selector indexes, and the bits they are stored in.
#include "editors/folders/FolderBehaviour.h"

#include "folders/defs/RuleFolder.h"

namespace {
// Translates selector positions and stage checks into bit fields of a folder's action flags and
// edit mask and back, and copies two script records along. Loading maps values it does not know to
// position 0. Each save starts from the flags the folder has at that moment, not from those seen
// at load, so bits outside its own fields carry over. The Shown switches must be set before
// SaveChoices, since they decide which fields it rewrites.
constexpr uint32_t SceneBits = 0x7f00;  // bits 8-14; bit 15 belongs to no stage box

// Positions 1 to 5 are multiplied by 0x10000, but 6 and 7 jump to 0x80000 and 0x90000, so 3 gives
// 0x30000. Position 0 and anything out of range give 0.
uint32_t ViewBits(int index) {
    if (index == 6) return 0x80000;
    if (index == 7) return 0x90000;
    if (index >= 1 && index <= 5) return static_cast<uint32_t>(index) * 0x10000;
    return 0;
}

// Searches ViewBits for the match, so the two cannot drift apart: 0x80000 gives 6, while 0x60000
// matches no position and gives 0.
int ViewIndex(uint32_t bits) {
    for (int i = 1; i <= 7; ++i)
        if (ViewBits(i) == bits) return i;
    return 0;
}

void LoadScript(CFolderScript& to, const AnsiString& name, const AnsiString& note, const AnsiString& script,
                int target) {
    to.Name = name;
    to.Note = note;
    to.Script = script;
    // A target outside 0 to 2 falls back to 0, all rows.
    to.Target = target >= 0 && target <= 2 ? target : 0;
}
}  // namespace

void CFolderBehaviour::LoadChoices(const CRuleFolder& folder) {
    const uint32_t flags = folder.ActionFlags;
    View = ViewIndex(flags & CRuleFolder::ActViewMask);
    switch (flags & CRuleFolder::ActOrientMask) {
        case 0x100000: Orient = 1; break;
        case 0x200000: Orient = 2; break;
        default: Orient = 0;
    }
    switch (flags & CRuleFolder::ActRatioMask) {
        case 0x40000000: Ratio = 1; break;
        case 0x80000000: Ratio = 2; break;
        default: Ratio = 0;
    }
    Scope = (flags & CRuleFolder::ActAllChildren) ? 1 : 0;
    switch (flags & CRuleFolder::ActCrossMask) {
        // Positions 1 and 3 share the same action bit; only EditCrossB in the edit mask tells them
        // apart.
        case 0x10000000: Cross = (folder.EditMask & CRuleFolder::EditCrossB) ? 3 : 1; break;
        case 0x20000000: Cross = 2; break;
        default: Cross = 0;
    }
    // With both subtotal bits set neither case matches, and the selector shows 0.
    switch (folder.EditMask & (CRuleFolder::EditCrossSubtotalOn | CRuleFolder::EditCrossSubtotalOff)) {
        case CRuleFolder::EditCrossSubtotalOn: CrossSubtotal = 1; break;
        case CRuleFolder::EditCrossSubtotalOff: CrossSubtotal = 2; break;
        default: CrossSubtotal = 0;
    }
}

void CFolderBehaviour::LoadScripts(const CRuleFolder& folder) {
    LoadScript(SearchScript, folder.SearchCmdName, folder.SearchCmdNote, folder.SearchCmd, folder.SearchCmdTarget);
    LoadScript(SumScript, folder.SumCmdName, folder.SumCmdNote, folder.SumCmd, folder.SumCmdTarget);
    // StageSearch is left out on purpose of the mask: flags of 0x4700 give Stages 0x600 and
    // NoConfirm true.
    Stages = folder.ActionFlags & (StageMenu | StageDrop | StageBeforeEdit | StageAfterEdit | StageDelete);
    NoConfirm = (folder.ActionFlags & StageNoConfirm) != 0;
}

void CFolderBehaviour::SaveChoices(CRuleFolder& folder) const {
    uint32_t flags = folder.ActionFlags;
    uint32_t mask = folder.EditMask;
    // The old field must be cleared first: or-ing 0x30000 onto a stored 0x50000 would give
    // 0x70000, which ViewIndex does not know.
    flags = (flags & ~CRuleFolder::ActViewMask) | ViewBits(View);
    if (OrientShown) {
        flags &= ~CRuleFolder::ActOrientMask;
        if (Orient == 1) flags |= 0x100000;
        if (Orient == 2) flags |= 0x200000;
    }
    if (RatioShown) {
        flags &= ~CRuleFolder::ActRatioMask;
        if (Ratio == 1) flags |= 0x40000000;
        if (Ratio == 2) flags |= 0x80000000;
    }
    flags &= ~CRuleFolder::ActAllChildren;
    if (ScopeShown && Scope == 1) flags |= CRuleFolder::ActAllChildren;
    if (CrossShown) {
        flags &= ~CRuleFolder::ActCrossMask;
        // EditCrossB goes together with the action bits; left behind, a change from position 3 to
        // 1 would load as 3 again.
        mask &= ~CRuleFolder::EditCrossB;
        if (Cross == 1 || Cross == 3) flags |= 0x10000000;
        if (Cross == 2) flags |= 0x20000000;
        if (Cross == 3) mask |= CRuleFolder::EditCrossB;
    }
    mask &= ~(CRuleFolder::EditCrossSubtotalOn | CRuleFolder::EditCrossSubtotalOff);
    if (CrossSubtotal == 1) mask |= CRuleFolder::EditCrossSubtotalOn;
    if (CrossSubtotal == 2) mask |= CRuleFolder::EditCrossSubtotalOff;
    folder.ActionFlags = flags;
    folder.EditMask = mask;
}

void CFolderBehaviour::SaveScripts(CRuleFolder& folder) const {
    folder.SearchCmdName = SearchScript.Name;
    folder.SearchCmdNote = SearchScript.Note;
    folder.SearchCmd = SearchScript.Script;
    folder.SearchCmdTarget = SearchScript.Target;
    folder.SumCmdName = SumScript.Name;
    folder.SumCmdNote = SumScript.Note;
    folder.SumCmd = SumScript.Script;
    folder.SumCmdTarget = SumScript.Target;
    uint32_t flags = folder.ActionFlags & ~SceneBits;
    // The mask comes to 0x3e00, so a confirmation bit inside Stages has no effect: Stages 0x4300
    // adds only 0x200, and NoConfirm alone decides 0x4000.
    flags |= Stages & (SceneBits & ~StageSearch & ~StageNoConfirm);
    if (NoConfirm) flags |= StageNoConfirm;
    folder.ActionFlags = flags;
}
