// The login's window hooks and their defaults.
#include "users/LoginHooks.h"

#include <cstdio>
#include <string>

#include "rtl/CodePage.h"

// Holds the one set of login hooks and calls them, with a fallback for each empty hook.
TLoginHooks& LoginHooks() {
    static TLoginHooks hooks;
    return hooks;
}

bool LoginPasswordDialog(AnsiString& user, AnsiString& password) {
    // An empty hook gives false and leaves user and password unchanged.
    return LoginHooks().PasswordDialog && LoginHooks().PasswordDialog(user, password);
}

void LoginShowInitialPassword(const AnsiString& user, const AnsiString& password) {
    if (LoginHooks().ShowInitialPassword) {
        LoginHooks().ShowInitialPassword(user, password);
        return;
    }
    const std::string line = Cp932ToUtf8(AnsiString("ユーザ ") + user + " の初期パスワード: " + password + "\n");
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed at once, so the notice does not wait in the buffer.
    std::fflush(stdout);
}
