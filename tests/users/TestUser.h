// A user object whose logged-in state a test sets directly, with group members from a fixed table.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "users/QvUser.h"

class TestUser : public CQvUser {
public:
    // Groups and their member ids, read through the user object's group reader.
    explicit TestUser(std::map<std::string, std::vector<std::string>> groups = {}) : groups_(std::move(groups)) {
        OnGroupMembers = [this](const AnsiString& id, TStringList* members) {
            ++groupReads;
            auto it = groups_.find(id.str());
            if (it == groups_.end()) return false;
            for (const std::string& m : it->second) members->Add(m.c_str());
            return true;
        };
    }
    // Logs user (of group) in to the user database acTable; an empty user logs out.
    void LogIn(const char* user, const char* group = "", const char* acTable = "DB1") {
        Valid = *user != 0;
        UserId = user;
        GroupId = group;
        AcTableId = acTable;
        GpListClear(0);
        FetchChecksBufClear();
    }
    int FetchCheckLists() const { return FetchChecks.Count(); }
    using CQvUser::LoadFetchCheck;
    using CQvUser::RecordGrants;

    int groupReads = 0;

private:
    std::map<std::string, std::vector<std::string>> groups_;
};
