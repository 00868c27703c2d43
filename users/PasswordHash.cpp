// Password hashes: PBKDF2-HMAC-SHA-256 with a random salt through libcrypto, and the earlier SHA-1 form.
#include "users/PasswordHash.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "script/crypto/CryptoLibrary.h"
#include "script/crypto/QvCipher.h"
#include "script/crypto/Sha1.h"

namespace {

constexpr const char* kScheme = "PBKDF2-SHA256";
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kMinIterations = 1000;
// A stored count above this is taken for damage (or a file made to stall the login) and refused; a count
// below the current setting is a weaker hash of an earlier setting, replaced when it matches.
constexpr uint32_t kMaxIterations = 10000000;
constexpr int kLegacyHexDigits = 40;

std::atomic<int> g_iterations{600000};

bool IsUpperHex(const AnsiString& text, int digits) {
    if (text.Length() != digits) return false;
    for (int i = 0; i < digits; ++i) {
        const char c = text.c_str()[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// The derived key of password under salt as upper-case hex; empty when the library fails or is missing.
AnsiString DeriveKeyHex(const AnsiString& password, const AnsiString& salt, int iterations) {
    const CryptoLibrary* lib = CryptoLibrary::Get();
    unsigned char key[kKeyBytes];
    if (!lib || lib->pbkdf2_hmac(password.c_str(), password.Length(), reinterpret_cast<const unsigned char*>(salt.data()),
                                 salt.Length(), iterations, lib->sha256(), kKeyBytes, key) != 1)
        return AnsiString();
    AnsiString hex = CQvCipher::encode_hex(reinterpret_cast<const char*>(key), kKeyBytes);
    explicit_bzero(key, sizeof key);
    return hex;
}

// Equal texts, compared in a time that does not depend on where they differ; never equal without the
// library.
bool SameText(const AnsiString& a, const AnsiString& b) {
    const CryptoLibrary* lib = CryptoLibrary::Get();
    return lib && a.Length() == b.Length() && lib->memcmp(a.c_str(), b.c_str(), static_cast<size_t>(a.Length())) == 0;
}

// Splits "scheme:iterations:salt:key"; false when stored is not of that form.
bool ReadCurrentForm(const AnsiString& stored, uint32_t& iterations, AnsiString& salt, AnsiString& keyHex) {
    std::vector<AnsiString> parts;
    int start = 0;
    const char* s = stored.c_str();
    for (int i = 0; i <= stored.Length(); ++i)
        if (i == stored.Length() || s[i] == ':') {
            parts.emplace_back(s + start, i - start);
            start = i + 1;
        }
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    if (parts[1].IsEmpty() || parts[1].Length() > 9) return false;
    iterations = 0;
    for (int i = 0; i < parts[1].Length(); ++i) {
        const char c = parts[1].c_str()[i];
        if (c < '0' || c > '9') return false;
        iterations = iterations * 10 + static_cast<uint32_t>(c - '0');
    }
    if (iterations < 1 || iterations > kMaxIterations) return false;  // a weaker count still matches once
    if (!IsUpperHex(parts[2], 2 * kSaltBytes) || !IsUpperHex(parts[3], 2 * kKeyBytes)) return false;
    salt = CQvCipher::hex2bin(parts[2]);
    keyHex = parts[3];
    return true;
}

}  // namespace

int GetPasswordHashIterations() { return g_iterations; }

void SetPasswordHashIterations(int iterations) {
    g_iterations = iterations < kMinIterations ? kMinIterations
                   : iterations > static_cast<int>(kMaxIterations) ? static_cast<int>(kMaxIterations)
                                                                   : iterations;
}

AnsiString MakePasswordHash(const AnsiString& password) {
    unsigned char salt[kSaltBytes];
    const CryptoLibrary* lib = CryptoLibrary::Get();
    if (!lib || lib->rand_bytes(salt, kSaltBytes) != 1) return AnsiString();
    const AnsiString saltBytes(reinterpret_cast<const char*>(salt), kSaltBytes);
    const int iterations = g_iterations;
    const AnsiString key = DeriveKeyHex(password, saltBytes, iterations);
    if (key.IsEmpty()) return key;
    AnsiString text;
    text.sprintf("%s:%d:", kScheme, iterations);
    return text + CQvCipher::encode_hex(saltBytes) + ":" + key;
}

AnsiString LegacyPasswordHash(const AnsiString& name, const AnsiString& password) {
    const AnsiString bytes = name + password;
    unsigned char digest[kSha1DigestLength];
    if (!SHA1(bytes.data(), static_cast<uint32_t>(bytes.Length()), digest)) return AnsiString();
    return CQvCipher::encode_hex(reinterpret_cast<const char*>(digest), kSha1DigestLength);
}

TPasswordMatch MatchPassword(const AnsiString& stored, const AnsiString& name, const AnsiString& password) {
    if (stored.IsEmpty() && password.IsEmpty()) return TPasswordMatch::Accepted;
    uint32_t iterations = 0;
    AnsiString salt, keyHex;
    if (ReadCurrentForm(stored, iterations, salt, keyHex)) {
        const AnsiString derived = DeriveKeyHex(password, salt, static_cast<int>(iterations));
        if (derived.IsEmpty() || !SameText(derived, keyHex)) return TPasswordMatch::Refused;
        return static_cast<int>(iterations) < g_iterations ? TPasswordMatch::Legacy : TPasswordMatch::Accepted;
    }
    // Every other answer costs what a hash of the current form costs, so the time of a refusal tells
    // nothing about the stored text (or whether there is a user at all).
    DeriveKeyHex(password, AnsiString(std::string(kSaltBytes, '\0')), g_iterations);
    if (IsUpperHex(stored, kLegacyHexDigits))
        return SameText(LegacyPasswordHash(name, password), stored) ? TPasswordMatch::Legacy : TPasswordMatch::Refused;
    return TPasswordMatch::Refused;  // a password where none is stored, "!" (never set) and anything unknown
}

void SpendPasswordCheck(const AnsiString& password) { MatchPassword(PasswordNeverSet, AnsiString(), password); }

AnsiString MakeRandomPassword() {
    // 32 symbols, so each random byte gives one symbol without bias.
    static const char kSymbols[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static_assert(sizeof kSymbols - 1 == 32, "32 symbols");
    constexpr int kLength = 16;
    unsigned char random[kLength];
    const CryptoLibrary* lib = CryptoLibrary::Get();
    if (!lib || lib->rand_bytes(random, kLength) != 1) return AnsiString();
    char text[kLength];
    for (int i = 0; i < kLength; ++i) text[i] = kSymbols[random[i] % 32];
    explicit_bzero(random, sizeof random);
    return AnsiString(text, kLength);
}
