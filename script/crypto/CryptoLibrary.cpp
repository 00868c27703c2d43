// libcrypto opened by its ABI name and kept open for the rest of the process.
#include "script/crypto/CryptoLibrary.h"

#include <mutex>

#include "rtl/ErrorReport.h"
#include "rtl/SystemLibrary.h"

namespace {

// The ABI name of OpenSSL 3's libcrypto.
constexpr const char* kSoname = "libcrypto.so.3";

}  // namespace

bool CryptoLibrary::Load(const char* soname, CryptoLibrary& lib, std::string& error) {
    void* handle = OpenSystemLibrary(soname, error);
    if (!handle) return false;
    const char* missing = nullptr;
    // Once one name has failed, the later calls do nothing, so missing keeps the first absent
    // function and the error text names that one.
    auto resolve = [&](const char* name, auto& fn) {
        if (!missing && !ResolveSystemFunction(handle, name, fn)) missing = name;
    };
    resolve("EVP_MD_CTX_new", lib.md_ctx_new);
    resolve("EVP_MD_CTX_free", lib.md_ctx_free);
    resolve("EVP_DigestInit_ex", lib.digest_init_ex);
    resolve("EVP_DigestUpdate", lib.digest_update);
    resolve("EVP_DigestFinal_ex", lib.digest_final_ex);
    resolve("EVP_sha1", lib.sha1);
    resolve("EVP_sha256", lib.sha256);
    resolve("PKCS5_PBKDF2_HMAC", lib.pbkdf2_hmac);
    resolve("RAND_bytes", lib.rand_bytes);
    resolve("CRYPTO_memcmp", lib.memcmp);
    resolve("BF_set_key", lib.bf_set_key);
    resolve("BF_encrypt", lib.bf_encrypt);
    resolve("BF_decrypt", lib.bf_decrypt);
    if (missing) {
        error = std::string(soname) + " lacks the function " + missing;
        // The functions found before the gap are already stored in lib; resetting it clears them,
        // so a caller never sees a half-filled table.
        lib = CryptoLibrary();
        return false;
    }
    return true;
}

const CryptoLibrary* CryptoLibrary::Get() {
    static std::once_flag once;
    static CryptoLibrary lib;
    static bool loaded = false;
    // Threads that arrive during the first load wait here, so lib and loaded are read only after
    // they were written. A failed load counts as done too: it is reported once and not tried
    // again, and later calls return nullptr.
    std::call_once(once, [] {
        std::string failure;
        loaded = Load(kSoname, lib, failure);
        if (!loaded) PrintErr("%s", failure.c_str());
    });
    return loaded ? &lib : nullptr;
}
