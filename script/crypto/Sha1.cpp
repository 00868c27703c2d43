// SHA-1 digests through libcrypto's message-digest interface, loaded on the first digest.
#include "script/crypto/Sha1.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "rtl/CodePage.h"
#include "script/crypto/CryptoLibrary.h"

// A context holds a digest only when the library was loaded.
TSha1Context::~TSha1Context() {
    if (md) CryptoLibrary::Get()->md_ctx_free(md);
}

bool SHA1_Init(TSha1Context* context) {
    const CryptoLibrary* lib = CryptoLibrary::Get();
    if (!lib) return false;
    if (!context->md) context->md = lib->md_ctx_new();
    if (context->md && lib->digest_init_ex(context->md, lib->sha1(), nullptr) == 1) return true;
    lib->md_ctx_free(context->md);
    context->md = nullptr;
    return false;
}

TSha1Context* SHA1_Init2() {
    void* memory = std::malloc(sizeof(TSha1Context));
    if (!memory) return nullptr;
    TSha1Context* context = new (memory) TSha1Context();
    if (SHA1_Init(context)) return context;
    std::free(memory);  // holds nothing after the failed start
    return nullptr;
}

void SHA1_Update(TSha1Context* context, const void* data, uint32_t length) {
    if (context->md && length > 0) CryptoLibrary::Get()->digest_update(context->md, data, length);
}

void SHA1_Final(unsigned char digest[kSha1DigestLength], TSha1Context* context) {
    if (!context->md) return;
    const CryptoLibrary* lib = CryptoLibrary::Get();
    lib->digest_final_ex(context->md, digest, nullptr);
    lib->md_ctx_free(context->md);
    context->md = nullptr;
}

bool SHA1(const void* data, uint32_t length, unsigned char digest[kSha1DigestLength]) {
    TSha1Context context;
    if (!SHA1_Init(&context)) return false;
    SHA1_Update(&context, data, length);
    SHA1_Final(digest, &context);
    return true;
}

int SHA1_File(const char* path, unsigned char digest[kSha1DigestLength]) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(Cp932ToUtf8(path).c_str(), "rb"), std::fclose);
    if (!file) return -1;
    TSha1Context context;
    if (!SHA1_Init(&context)) return -1;
    // Read in pieces of up to 1024 bytes. A CR that ends a piece waits for the next piece's first byte: it
    // is dropped when an LF follows.
    char piece[1025];
    bool heldCr = false;
    size_t n;
    while ((n = std::fread(piece + 1, 1, 1024, file.get())) > 0) {
        char* start = piece + 1;
        if (heldCr) *--start = '\r';
        char* end = piece + 1 + n;
        heldCr = end[-1] == '\r';
        if (heldCr) --end;
        char* out = start;
        for (const char* p = start; p < end; ++p) {
            if (*p == '\r' && p + 1 < end && p[1] == '\n') continue;
            *out++ = *p;
        }
        SHA1_Update(&context, start, static_cast<uint32_t>(out - start));
    }
    if (std::ferror(file.get())) return -1;  // a directory, or a read that failed midway
    if (heldCr) SHA1_Update(&context, "\r", 1);
    SHA1_Final(digest, &context);
    return 0;
}
