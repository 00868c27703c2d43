// CryptoLibrary: the functions of OpenSSL's libcrypto that the digests, the cipher and the password hashes
// call, loaded when one of them is first needed. Linked with the program, libcrypto would be mapped and
// relocated at every start, batch runs included, though most runs neither log a user in nor encipher.
#pragma once
#include <openssl/types.h>

#include <cstddef>
#include <string>

struct bf_key_st;

struct CryptoLibrary {
    EVP_MD_CTX* (*md_ctx_new)() = nullptr;
    void (*md_ctx_free)(EVP_MD_CTX*) = nullptr;
    int (*digest_init_ex)(EVP_MD_CTX*, const EVP_MD*, ENGINE*) = nullptr;
    int (*digest_update)(EVP_MD_CTX*, const void*, size_t) = nullptr;
    int (*digest_final_ex)(EVP_MD_CTX*, unsigned char*, unsigned int*) = nullptr;
    const EVP_MD* (*sha1)() = nullptr;
    const EVP_MD* (*sha256)() = nullptr;
    int (*pbkdf2_hmac)(const char*, int, const unsigned char*, int, int, const EVP_MD*, int, unsigned char*) = nullptr;
    int (*rand_bytes)(unsigned char*, int) = nullptr;
    int (*memcmp)(const void*, const void*, size_t) = nullptr;
    void (*bf_set_key)(bf_key_st*, int, const unsigned char*) = nullptr;
    void (*bf_encrypt)(unsigned int*, const bf_key_st*) = nullptr;
    void (*bf_decrypt)(unsigned int*, const bf_key_st*) = nullptr;

    // The library, loaded once per process (thread-safe); nullptr when it cannot be loaded. The first
    // failure is reported through PrintErr with the reason; each caller then fails as it does when the
    // library refuses the operation.
    static const CryptoLibrary* Get();
    // Loads the library of that ABI name into lib; false with the reason, naming the library, in error.
    static bool Load(const char* soname, CryptoLibrary& lib, std::string& error);
};
