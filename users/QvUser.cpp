// The user object: logged-in state, default masks, group membership and the extra group rights.
#include "users/QvUser.h"

#include <cstdint>

#include "query/containers/ListFunc.h"
#include "recfile/values/CommaText.h"
#include "rtl/CScan.h"
#include "users/AccessRights.h"

namespace {

// The text after the third ':' of an access mode text; false when it has fewer colons.
bool ExtraGroupRights(const AnsiString& accMode, AnsiString& rights) {
    const std::string& s = accMode.str();
    size_t pos = 0;
    for (int colon = 0; colon < 3; ++colon) {
        pos = s.find(':', pos);
        if (pos == std::string::npos) return false;
        ++pos;
    }
    rights = AnsiString(s.substr(pos));
    return true;
}

}  // namespace

CQvUser::CQvUser() { SetDefaultAccMode(); }

CQvUser::~CQvUser() { GpListClear(0); }

AnsiString CQvUser::GetUserId() const { return Valid ? UserId : AnsiString(); }
AnsiString CQvUser::GetGroupId() const { return Valid ? GroupId : AnsiString(); }
AnsiString CQvUser::GetAcTableId() const { return Valid ? AcTableId : AnsiString(); }

void CQvUser::SetDefaultAccMode() {
    DefAccMode[0] = 0xff;
    DefAccMode[1] = 0x27;
    DefAccMode[2] = 0x03;
}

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
    for (int i = GpList.Count() - 1; i >= keep; --i) {
        delete static_cast<TStringList*>(GpList.Objects(i));
        GpList.Delete(i);
    }
}

void CQvUser::FetchChecksBufClear() { FetchChecks.Clear(); }

bool CQvUser::CheckExAcc(const AnsiString& accMode, int mode) {
    AnsiString rights;
    if (!ExtraGroupRights(accMode, rights)) return false;
    TStringList items;
    CommaText2List(rights, items);
    for (int i = 0; i < items.Count(); ++i) {
        const AnsiString& item = items[i];
        int eq = item.Pos("=");
        if (eq <= 1) continue;  // no "=", or no group before it
        if (!IsGroupMember(item.SubString(1, eq - 1))) continue;
        uint32_t bits = 0;
        bool read = CScanInt32(item.c_str() + eq, bits);
        bool common = read && (static_cast<int>(bits) & mode) != 0;
        if ((mode & AccOutputBits) ? !common : common) return true;
    }
    return false;
}

bool CQvUser::RecordGrants(const CFetchCheck& check, int mode, const AnsiString& owner, const AnsiString& group) {
    if (check.OtherMask & mode) return true;
    if ((owner.IsEmpty() ? check.OwnerId : owner) == UserId && (check.OwnerMask & mode)) return true;
    if ((check.GroupMask & mode) && IsGroupMember(group.IsEmpty() ? check.GroupId : group)) return true;
    return CheckExAcc(check.AccMode, mode);
}
