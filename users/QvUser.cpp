// The user object: logged-in state, default masks, group membership, the extra group rights and the
// decision on one record by its owners.
#include "users/QvUser.h"

#include <cstdint>

#include "query/AccModeText.h"
#include "query/containers/ListFunc.h"
#include "recfile/values/CommaText.h"
#include "rtl/CScan.h"
#include "users/AccessRights.h"

CQvUser::CQvUser() {
    SetDefaultAccMode();
    // Group lookups go through this replaceable function; the default captures this, which holds
    // because the object cannot be copied.
    OnGroupMembers = [this](const AnsiString& groupId, TStringList* members) {
        return GetGroupMemberList(groupId, members);
    };
}

CQvUser::~CQvUser() {
    GpListClear(0);
    SetCommandMode(false, AnsiString(), AnsiString());  // wipes the command line's password
}

AnsiString CQvUser::GetUserId() const { return Valid ? UserId : AnsiString(); }
AnsiString CQvUser::GetGroupId() const { return Valid ? GroupId : AnsiString(); }
AnsiString CQvUser::GetAcTableId() const { return Valid ? AcTableId : AnsiString(); }

void CQvUser::SetDefaultAccMode() {
    for (int i = 0; i < 3; ++i) DefAccMode[i] = DefaultAccMasks[i];
}

// A failed read is cached as an empty list, with partly read ids dropped, so the group has no
// members until GpListClear removes the entry and a later call reads it again.
bool CQvUser::GetGroupMemberList_a(const AnsiString& groupId, TStringList*& members) {
    int i = StrListIndexOf(&GpList, groupId, false);
    if (i < 0) {
        auto* list = new TStringList;
        if (OnGroupMembers && !OnGroupMembers(groupId, list)) list->Clear();
        i = GpList.AddObject(groupId, list);
    }
    members = static_cast<TStringList*>(GpList.Objects(i));
    return true;
}

bool CQvUser::IsGroupMember(const AnsiString& groupId) {
    TStringList* members = nullptr;
    return GetGroupMemberList_a(groupId, members) && StrListIndexOf(members, UserId, false) >= 0;
}

void CQvUser::GpListClear(int keep) {
    if (keep < 0) keep = 0;
    // Going downwards keeps the remaining positions valid while entries are deleted: with five
    // entries and keep 2, positions 4, 3 and 2 go. The list object is freed first, since its
    // pointer is lost with the entry.
    for (int i = GpList.Count() - 1; i >= keep; --i) {
        delete static_cast<TStringList*>(GpList.Objects(i));
        GpList.Delete(i);
    }
}

void CQvUser::FetchChecksBufClear() { FetchChecks.Clear(); }

bool CQvUser::CheckExAcc(const AnsiString& accMode, int mode) { return GroupRightsGrant(AccModeGroups(accMode), mode); }

bool CQvUser::GroupRightsGrant(const AnsiString& groups, int mode) {
    TStringList items;
    CommaText2List(groups, items);
    for (int i = 0; i < items.Count(); ++i) {
        const AnsiString& item = items[i];
        int eq = item.Pos("=");
        if (eq <= 1) continue;  // no "=", or no group before it
        if (!IsGroupMember(item.SubString(1, eq - 1))) continue;
        uint32_t bits = 0;
        // Pos counts from 1, so c_str() + eq points just past the "=". For "12=8", eq is 3, the
        // group is "12" and the scan reads "8"; mode 0x08 then shares a bit and is granted.
        bool read = CScanInt32(item.c_str() + eq, bits);
        bool common = read && (static_cast<int>(bits) & mode) != 0;
        // Output bits in an item's mask refuse instead of granting: for mode 0x100, "12=256" does
        // not grant but "12=0" does. An item that decides nothing lets the loop try the next one.
        if ((mode & AccOutputBits) ? !common : common) return true;
    }
    return false;
}

bool CQvUser::RecordGrants(const CFetchCheck& check, int mode, const AnsiString& owner, const AnsiString& group) {
    if (AccGrants(check.OtherMask, mode)) return true;
    // An empty owner or group names nobody.
    const AnsiString& ownerId = owner.IsEmpty() ? check.OwnerId : owner;
    const AnsiString& groupId = group.IsEmpty() ? check.GroupId : group;
    if (!ownerId.IsEmpty() && ownerId == UserId && AccGrants(check.OwnerMask, mode)) return true;
    // Membership is tested last because it may have to read the group table, which is pointless
    // when the group mask would not grant the mode anyway.
    if (!groupId.IsEmpty() && AccGrants(check.GroupMask, mode) && IsGroupMember(groupId)) return true;
    return CheckExAcc(check.AccMode, mode);
}
