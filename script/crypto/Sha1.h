// SHA-1 message digests (160 bits) in the three-step form (init, update, final), in one call and of a
// file. The user password hashes and the script function digest use them. The digest itself is computed by
// OpenSSL's libcrypto; these functions keep the system's own calling forms around it.
#pragma once
#include <cstdint>

typedef struct evp_md_ctx_st EVP_MD_CTX;

// Bytes of a SHA-1 digest.
const int kSha1DigestLength = 20;

// A digest in progress. It owns the library's digest state from SHA1_Init until SHA1_Final (or its own
// destruction, for a digest given up half way); a context that is not in progress holds nothing.
struct TSha1Context {
    TSha1Context() = default;
    ~TSha1Context();
    TSha1Context(const TSha1Context&) = delete;
    TSha1Context& operator=(const TSha1Context&) = delete;

    EVP_MD_CTX* md = nullptr;  // null while no digest is in progress
};

// Starts a new digest in context (a digest already in progress there is dropped). False when the library
// cannot start one; the context then holds nothing, and update and final do nothing with it.
bool SHA1_Init(TSha1Context* context);
// A new context from the C heap, started as SHA1_Init starts one; null when either step fails. The caller
// finishes it with SHA1_Final and then releases it with free().
TSha1Context* SHA1_Init2();
// Adds length bytes of data to the message. Does nothing for a context that holds no digest.
void SHA1_Update(TSha1Context* context, const void* data, uint32_t length);
// Finishes the message, writes the 20-byte digest and clears the context; it needs SHA1_Init again before
// it is used anew. A context that holds no digest leaves digest untouched.
void SHA1_Final(unsigned char digest[kSha1DigestLength], TSha1Context* context);
// The digest of length bytes of data in one call; false, digest untouched, when the library cannot make
// one.
bool SHA1(const void* data, uint32_t length, unsigned char digest[kSha1DigestLength]);
// The digest of a file's contents, read as text: a CR LF line end is hashed as LF alone, so a file with
// either line ends has one digest. path is a CP932 name. Returns 0 with the digest; -1, digest untouched,
// when the file cannot be opened or read.
int SHA1_File(const char* path, unsigned char digest[kSha1DigestLength]);
