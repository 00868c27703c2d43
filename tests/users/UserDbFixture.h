// A folder tree whose table folders stand for tables in a scratch folder (the files are made when first
// written), a user object bound to it, and readers of what the tables then hold. Message boxes are
// counted, and password hashes are made with few iterations so that logins stay quick.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/ErrorReport.h"
#include "tests/query/DbHandleTestUtil.h"
#include "users/LoginHooks.h"
#include "users/PasswordHash.h"
#include "users/QvUser.h"

namespace userdb {

constexpr const char* UserTable = "QVユーザ";
constexpr const char* GroupTable = "QVグループ";
constexpr const char* LogTable = "QVログ";

class Fixture : public dbtest::Handle {
protected:
    void SetUp() override {
        dbtest::Handle::SetUp();
        savedIterations = GetPasswordHashIterations();
        SetPasswordHashIterations(1000);
        boxes.clear();
        SetMessageBoxHook(&CountBox);
        LoginHooks() = TLoginHooks();
        LoginHooks().ShowInitialPassword = [this](const AnsiString& user, const AnsiString& password) {
            shown.push_back(user.str() + ":" + password.str());
        };
        user.SetAccTableName(UserTable, GroupTable);
    }
    void TearDown() override {
        LoginHooks() = TLoginHooks();
        SetMessageBoxHook(nullptr);
        SetPasswordHashIterations(savedIterations);
        dbtest::Handle::TearDown();
    }

    // Appends a table folder for table to the tree; its file is made when first written.
    CRuleFolderTbl* AddTableFolder(const char* table) {
        auto* folder = new CRuleFolderTbl(nullptr);
        folder->TableName = table;
        folder->FileName = File(table).c_str();
        root.AddChild(folder);
        EXPECT_TRUE(folder->InitTable());
        return folder;
    }
    // Both user database folders, the tree given to the user object.
    void AddUserDb() {
        AddTableFolder(UserTable);
        AddTableFolder(GroupTable);
        user.SetTopRule(&root);
    }
    // A command-mode login.
    int LoginAs(const char* name, const char* password) {
        user.SetCommandMode(true, name, password);
        return user.Login();
    }

    // The column names of a table, and its rows ("a|b" per row) read directly, without any filter.
    std::vector<std::string> Columns(const char* table) {
        Register(table);
        TStringList names;
        handle.GetCols2(table, &names, nullptr);
        std::vector<std::string> out;
        for (int i = 0; i < names.Count(); ++i)
            if (names[i] != "__REC__ID__") out.push_back(names[i].str());
        return out;
    }
    std::vector<std::string> Rows(const char* table, const std::string& cols) {
        Register(table);
        std::string qualified;
        for (size_t start = 0; start <= cols.size();) {
            size_t end = cols.find(',', start);
            if (end == std::string::npos) end = cols.size();
            qualified += (qualified.empty() ? "" : ",") + std::string(table) + "." + cols.substr(start, end - start);
            start = end + 1;
        }
        // Protected tables yield rows only through a filter that lets them pass.
        CRecFileList* files = handle.GetRecFileList();
        files->SetOnFetch([](CRecSelect*, int) { return true; });
        std::vector<TStringList> rows;
        if (files->Select(qualified.c_str(), table, "")) {
            TStringList row;
            while (files->Fetch(&row)) rows.push_back(row);
        }
        files->SetOnFetch(TOnFetchFunc());
        return dbtest::Lines(rows);
    }
    void Register(const char* table) {
        if (!handle.TableExists(table)) handle.AddFile(File(table).c_str(), table);
    }
    std::string Header(const char* table) {
        Register(table);
        AnsiString id, owner, group, mode;
        handle.GetAcTableId(table, id);
        handle.GetUserId(table, owner, group);
        handle.GetAccMode(table, mode);
        return id.str() + "/" + owner.str() + "/" + group.str() + "/" + mode.str();
    }

    static int CountBox(const AnsiString& text, const AnsiString& caption, int) {
        boxes.push_back(caption.str() + ":" + text.str());
        return IDOK;
    }

    static inline std::vector<std::string> boxes;  // message boxes shown, "caption:text"
    std::vector<std::string> shown;                // initial passwords told, "user:password"
    int savedIterations = 0;
    CTopRuleFolder root;
    CQvUser user;
};

}  // namespace userdb
