// What the user and group editors show and what their buttons ask. The windows are drawn above this layer:
// CQvUser::Edit and EditGroup fill an editor and hand it to the window installed in UserEditorHooks, which
// shows the form's texts, copies the typed texts back before each button and calls the button's operation,
// then shows the form again (the operations may reload it). Without an installed window the editors do
// nothing. Passwords live only in the form's two password texts, which are wiped when the form goes.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

// The texts of the user editor "ユーザ情報の編集".
struct TUserEditForm {
    TUserEditForm() = default;
    TUserEditForm(const TUserEditForm&) = delete;
    TUserEditForm& operator=(const TUserEditForm&) = delete;
    ~TUserEditForm() { ClearPasswords(); }
    // Overwrites and empties both password texts.
    void ClearPasswords();

    AnsiString UserName;
    AnsiString Password1;  // the password; empty keeps the stored one
    AnsiString Password2;  // its confirmation
    AnsiString GroupName;
    AnsiString Comment;
    AnsiString UserId;     // the stored user the form edits (保存 and 削除 act on him); empty when none
    AnsiString GroupId;    // his group as stored
    AnsiString StoredName; // his name as stored, which the window shows as the user being edited
    AnsiString Done;       // what the last save, add or delete did, for the window to confirm; empty after a failure
};

struct TUserEditor {
    TUserEditForm Form;
    TStringList GroupNames;       // the choices of the group box
    bool CanSwitch = false;       // "ユーザ切替" and "追加" are offered (root and the user table's owner)
    bool CanChangeGroup = false;  // the group box may be changed (the same users)
    std::function<void(TUserEditForm&)> OnChange, OnSwitch, OnAdd, OnDelete;
};

// The texts of the group editor "グループ情報の編集".
struct TGroupEditForm {
    // Empties both ids, the name, the member list and the description.
    void Clear();

    AnsiString GroupName;
    TStringList Members;   // the member user names, in order
    AnsiString Comment;
    AnsiString OpenerId;   // the user who opened the editor ("0": root, who may switch and add)
    AnsiString GroupId;    // the group shown; empty when none
    AnsiString Done;       // what the last save or add did, for the window to confirm; empty after a failure
};

struct TGroupEditor {
    TGroupEditForm Form;
    std::function<void(TGroupEditForm&)> OnChange, OnSwitch, OnAdd, OnDelete;
    // Every user name the logged-in user may read, for the member list's add dialog.
    std::function<void(TStringList* names)> ListUserNames;
};

struct TUserEditorHooks {
    // Shows the editor modally until "閉じる".
    std::function<void(TUserEditor& editor)> ShowUserEditor;
    std::function<void(TGroupEditor& editor)> ShowGroupEditor;
    // Asks for a user name (the login dialog without its password) or a group name ("グループ名の入力");
    // false when cancelled.
    std::function<bool(AnsiString& name)> AskUserName;
    std::function<bool(AnsiString& name)> AskGroupName;
};

// The process-wide hooks; the main window installs them.
TUserEditorHooks& UserEditorHooks();
