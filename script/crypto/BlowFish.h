// CBlowFish: the Blowfish block cipher (64-bit blocks, 16 rounds, keys of 1 to 72 bytes) in ECB fashion,
// the keyed cipher of the text encoder. The rounds and the key schedule are libcrypto's.
//
// Block layout: a block is 8 consecutive bytes; its left half is the 32-bit word of bytes 0 to 3 and its
// right half that of bytes 4 to 7, each read and written least significant byte first. Ciphertexts
// therefore differ from those of the usual big-endian block layout; texts enciphered by this system keep
// reading back only with this layout.
#pragma once
#include <cstdint>
#include <memory>

class CBlowFish {
public:
    CBlowFish();
    ~CBlowFish();
    CBlowFish(const CBlowFish&) = delete;
    CBlowFish& operator=(const CBlowFish&) = delete;

    // The standard key schedule over key[0..keyLength); bytes beyond the first 72 take no part. An empty
    // key (keyLength below 1) has no schedule: false, and the cipher stays unkeyed (Encode and Decode then
    // write nothing).
    bool Initialize(const unsigned char* key, int keyLength);
    // One block through the 16 rounds, in place. Requires: Initialize succeeded.
    void Blowfish_encipher(uint32_t* left, uint32_t* right) const;
    void Blowfish_decipher(uint32_t* left, uint32_t* right) const;

    // length rounded up to a multiple of 8 (0 stays 0).
    static unsigned long GetOutputLength(unsigned long length);
    // Enciphers length bytes of input into GetOutputLength(length) bytes of output and returns that
    // length; a last partial block is padded with zero bytes. input and output may be the same buffer,
    // which then must hold the rounded length. 0 for an unkeyed cipher.
    unsigned long Encode(const unsigned char* input, unsigned char* output, unsigned long length) const;
    // Deciphers the blocks that start below length (a partial last block counts whole, so both buffers
    // must hold the rounded length); in place when the buffers are the same. Padding is not removed.
    // Writes nothing for an unkeyed cipher.
    void Decode(const unsigned char* input, unsigned char* output, unsigned long length) const;

private:
    struct TKeySchedule;
    std::unique_ptr<TKeySchedule> schedule_;  // P-array and S-boxes; fixed by Initialize
    bool keyed_ = false;
};
