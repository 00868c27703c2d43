// Password hashes as the user table keeps them in its column パスワード, and the checks of a password
// against them. A hash is made with a random salt of its own and a slow key derivation (PBKDF2 with
// HMAC-SHA-256, from OpenSSL's libcrypto), written as text:
//
//   "PBKDF2-SHA256:<iterations>:<salt, 32 hex digits>:<key, 64 hex digits>"   (upper-case hex)
//
// The name is not part of the new form, so renaming a user leaves his hash valid. Other stored forms:
// empty (no password: only an empty password matches), "!" (the password was never set: nothing
// matches) and the earlier form of user tables made elsewhere, 40 upper-case hex digits of SHA-1 over the
// name's bytes followed by the password's, which still matches once so that the login can replace it.
#pragma once
#include "rtl/AnsiString.h"

// The stored text of a password that was never set.
constexpr const char* PasswordNeverSet = "!";

// How a password meets a stored hash.
enum class TPasswordMatch {
    Refused,   // wrong password, a password never set, or a stored text of no known form
    Accepted,  // matches the current form (or the empty stored password)
    Legacy,    // matches the earlier SHA-1 form or a hash of fewer iterations than the current setting:
               // accept it and store MakePasswordHash in its place
};

// A new stored hash of password, with a fresh random salt; empty when the library cannot make one.
AnsiString MakePasswordHash(const AnsiString& password);
// Whether password (of the user called name) matches stored. Comparisons take the same time whatever
// bytes differ, and every refusal costs at least one hash of the current form. Stored iteration counts
// above 10,000,000 are refused (damage, or a table made to stall the login).
TPasswordMatch MatchPassword(const AnsiString& stored, const AnsiString& name, const AnsiString& password);
// Costs what a refused MatchPassword costs: the login of an unknown user takes the time of a wrong password.
void SpendPasswordCheck(const AnsiString& password);
// The earlier form: SHA-1 of name's bytes immediately followed by password's, "%02X" per digest byte;
// empty when the library cannot make the digest.
AnsiString LegacyPasswordHash(const AnsiString& name, const AnsiString& password);
// A random password of 16 letters and digits (no look-alikes such as 0/O and 1/l); empty when the
// library's random source fails.
AnsiString MakeRandomPassword();

// The iteration count new hashes are made with (600000 unless changed; tests lower it for speed). Hashes
// keep their own count; one below the setting is replaced at its next login. The setting stays within
// 1000 to 10,000,000.
int GetPasswordHashIterations();
void SetPasswordHashIterations(int iterations);
