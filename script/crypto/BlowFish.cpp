// Blowfish over libcrypto's block functions, loaded when a cipher is first keyed. libcrypto marks its plain
// Blowfish functions as superseded by its cipher-object interface, which offers Blowfish only through a
// separately loaded provider and only in the big-endian block layout; the plain functions take the two
// halves as words, which is what the little-endian layout needs.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "script/crypto/BlowFish.h"

#include <openssl/blowfish.h>

#include <cstring>

#include "script/crypto/CryptoLibrary.h"

struct CBlowFish::TKeySchedule {
    BF_KEY key;
    const CryptoLibrary* lib = nullptr;  // set by a successful Initialize
};

namespace {

const unsigned long kBlock = 8;
const int kMaxKeyBytes = 72;  // (16 rounds + 2) P entries of 4 bytes

uint32_t LoadLe(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLe(uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace

CBlowFish::CBlowFish() : schedule_(new TKeySchedule()) {}

CBlowFish::~CBlowFish() {
    explicit_bzero(&schedule_->key, sizeof schedule_->key);  // the schedule reveals the key
}

bool CBlowFish::Initialize(const unsigned char* key, int keyLength) {
    // Without the library the cipher stays unkeyed, as for an empty key (the load reported why).
    schedule_->lib = keyLength > 0 ? CryptoLibrary::Get() : nullptr;
    keyed_ = schedule_->lib != nullptr;
    if (keyed_) schedule_->lib->bf_set_key(&schedule_->key, keyLength < kMaxKeyBytes ? keyLength : kMaxKeyBytes, key);
    return keyed_;
}

void CBlowFish::Blowfish_encipher(uint32_t* left, uint32_t* right) const {
    BF_LONG data[2] = {*left, *right};
    schedule_->lib->bf_encrypt(data, &schedule_->key);
    *left = data[0];
    *right = data[1];
}

void CBlowFish::Blowfish_decipher(uint32_t* left, uint32_t* right) const {
    BF_LONG data[2] = {*left, *right};
    schedule_->lib->bf_decrypt(data, &schedule_->key);
    *left = data[0];
    *right = data[1];
}

unsigned long CBlowFish::GetOutputLength(unsigned long length) {
    return (length + kBlock - 1) / kBlock * kBlock;
}

unsigned long CBlowFish::Encode(const unsigned char* input, unsigned char* output, unsigned long length) const {
    if (!keyed_) return 0;
    unsigned long rounded = GetOutputLength(length);
    for (unsigned long at = 0; at < rounded; at += kBlock) {
        unsigned char block[kBlock] = {0};
        std::memcpy(block, input + at, length - at < kBlock ? length - at : kBlock);
        uint32_t left = LoadLe(block), right = LoadLe(block + 4);
        Blowfish_encipher(&left, &right);
        StoreLe(left, output + at);
        StoreLe(right, output + at + 4);
    }
    return rounded;
}

void CBlowFish::Decode(const unsigned char* input, unsigned char* output, unsigned long length) const {
    if (!keyed_) return;
    for (unsigned long at = 0; at < length; at += kBlock) {
        uint32_t left = LoadLe(input + at), right = LoadLe(input + at + 4);
        Blowfish_decipher(&left, &right);
        StoreLe(left, output + at);
        StoreLe(right, output + at + 4);
    }
}
