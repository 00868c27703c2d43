// Rule folder: a folder dropped before, after or into another one, moved or copied, under the rules on
// rights, tables and shortcuts.
#include <memory>

#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"

namespace {

// Moves or copies a folder within the tree when it is dropped before, after or into another.
// DropFolder serves the dragging as well as the drop: with perform false it only answers whether
// the drop would be taken, so both follow the same checks. A drop within one parent is settled
// early, and the link and table rules apply only when the parent changes. The tree is touched only
// once the checks have passed.
bool IsTableFolder(const CRuleFolder* folder) { return folder->GetClassNameW() == "table"; }

// True when folder is ancestor or the same folder.
bool IsAncestorOrSelf(const CRuleFolder* ancestor, const CRuleFolder* folder) {
    for (const CRuleFolder* f = folder; f; f = f->Parent)
        if (f == ancestor) return true;
    return false;
}

}  // namespace

bool CRuleFolder::DropFolder(CRuleFolder* source, int position, bool copy, bool perform, CRuleFolder** refresh) {
    // A folder without a parent can be neither dragged nor dropped on, even with DropInto.
    if (!source || source == this || !source->Parent || !Parent) return false;
    const char* refusal = nullptr;
    if (!FolderCheckAccess(source, RightDeleteFolder))
        refusal = "削除するアクセス権がありません。";
    else if (!FolderCheckAccess(this, RightAddFolder))
        refusal = "追加するアクセス権がありません。";
    // A refused drop is taken while dragging, so that letting go says why; the drop itself changes nothing.
    if (refusal) {
        if (perform) QvMessageBox(refusal, "アクセス権なし", MB_OK);
        return !perform;
    }
    if (copy && (IsTableFolder(source) || source->GetTableName(0).IsEmpty())) return false;

    CRuleFolder* oldParent = source->Parent;
    const int sourceIndex = oldParent->Children.IndexOf(source);
    const int targetIndex = Parent->Children.IndexOf(this);
    if (sourceIndex < 0 || targetIndex < 0) return false;
    CRuleFolder* newParent;
    int index;
    switch (position) {
    case DropBefore: newParent = Parent; index = targetIndex; break;
    case DropAfter: newParent = Parent; index = targetIndex + 1; break;
    case DropInto: newParent = this; index = 0; break;
    default: return false;
    }

    if (oldParent == newParent) {
        if (!perform) return true;
        if (copy) {
            CRuleFolder* duplicate = source->Clone(newParent);
            duplicate->Name = newParent->CheckedName(nullptr, duplicate->Name);
            newParent->Children.Insert(index, duplicate);
        } else if (index != sourceIndex) {
            newParent->Children.Insert(index, source);
            // The insert has already shifted the later entries, so the old slot depends on the
            // direction. In A B C D, moving A after C inserts at 3, giving A B C A D, and deletes
            // slot 0; moving D before B inserts at 1 and deletes slot 4. Only the slot may go, as
            // the folder itself stays in the list.
            newParent->Children.TList::Delete(sourceIndex < index ? sourceIndex : sourceIndex + 1);
        }
        if (refresh) *refresh = Parent;
        Parent->ModCountPlus(1);
        return true;
    }

    if (newParent->Type == TypeLink) return false;
    if (source->Type == TypeLink && !newParent->GetTableName(0).IsEmpty()) return false;
    // A folder cannot go below itself.
    if (!copy && IsAncestorOrSelf(source, Parent)) return false;
    // A table folder fits only where no table applies yet, any other folder only under the same
    // table.
    const bool tablesFit = IsTableFolder(source) ? newParent->GetTableName(0).IsEmpty()
                                                 : source->GetTableName(0) == newParent->GetTableName(0);
    if (!tablesFit || !perform) return tablesFit;

    if (refresh) {
        // The folder to refresh should cover both places: Parent when the old place lies below it,
        // otherwise the nearest folder upwards that is the old parent or a table folder, or null
        // if there is none.
        if (IsAncestorOrSelf(Parent, oldParent)) {
            *refresh = Parent;
        } else {
            *refresh = nullptr;
            for (CRuleFolder* f = Parent; f; f = f->Parent)
                if (f == oldParent || IsTableFolder(f)) {
                    *refresh = f;
                    break;
                }
        }
    }
    if (copy) {
        CRuleFolder* duplicate = source->Clone(newParent);
        duplicate->Name = newParent->CheckedName(nullptr, duplicate->Name);
        newParent->Children.Insert(index, duplicate);
    } else {
        source->Name = newParent->CheckedName(nullptr, source->Name);
        newParent->Children.Insert(index, source);
        // sourceIndex still holds, because the insert went into another parent's list.
        oldParent->Children.Extract(sourceIndex);
        source->Parent = newParent;
    }
    newParent->ModCountPlus(1);
    return true;
}
