/*
 * Compares SHA-1 digests with known values and with each other, made in one call, through a
 * context fed in pieces, and from files. The helpers turn each raw digest into upper-case
 * hexadecimal text, so a mismatch prints legibly. A context is started, fed and then finished, in
 * that order, and finishing also clears it. For files the expected digest is that of the same text
 * with LF line ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "script/crypto/QvCipher.h"
#include "script/crypto/Sha1.h"

namespace {

std::string Hex(const unsigned char* digest) {
    return CQvCipher::encode_hex(reinterpret_cast<const char*>(digest), kSha1DigestLength).str();
}

// The digest of message fed in pieces of chunk bytes.
std::string Chunked(const std::string& message, size_t chunk) {
    TSha1Context context;
    EXPECT_TRUE(SHA1_Init(&context));
    // An empty message skips the loop, so its digest comes from a context that was never fed.
    // chunk must be above 0, or the loop would never advance.
    for (size_t at = 0; at < message.size(); at += chunk) {
        size_t n = message.size() - at < chunk ? message.size() - at : chunk;
        SHA1_Update(&context, message.data() + at, static_cast<uint32_t>(n));
    }
    unsigned char digest[kSha1DigestLength];
    SHA1_Final(digest, &context);
    return Hex(digest);
}

std::string OneCall(const std::string& message) {
    unsigned char digest[kSha1DigestLength];
    SHA1(message.data(), static_cast<uint32_t>(message.size()), digest);
    return Hex(digest);
}

// A scratch folder removed at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "sha1test-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and tmpl then holds
        // the real name.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a scratch folder");
        path_ = tmpl;
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::string file = path_ + "/" + name;
        // The unnamed stream is destroyed, and so closed, at the end of this statement, which
        // writes the bytes out before a test opens the file. Binary mode keeps CR and LF as given.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

TEST(Sha1, PublishedVectorsInAnyChunking) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        // Padding in one block, exactly filling one and spilling into a second.
        {std::string(55, 'x'), "CEF734BA81A024479E09EB5A75B6DDAE62E6ABF1"},
        {std::string(56, 'x'), "901305367C259952F4E7AF8323F480D59F81335B"},
        {std::string(64, 'x'), "BB2FA3EE7AFB9F54C6DFB5D021F14B1FFE40C163"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.size());
        EXPECT_EQ(OneCall(c.message), c.digest);
        // Pieces of 63, 64 and 65 bytes fall short of, match and overrun the 64-byte block. A
        // message of 55 bytes plus the marker byte and the 8-byte length makes exactly 64, while
        // 56 makes 65.
        for (size_t chunk : {1, 63, 64, 65, 1000}) EXPECT_EQ(Chunked(c.message, chunk), c.digest) << chunk;
    }
}

TEST(Sha1, FinalClearsTheContextAndAClearedContextDoesNothing) {
    TSha1Context context;
    ASSERT_TRUE(SHA1_Init(&context));
    SHA1_Update(&context, "ab", 2);
    ASSERT_TRUE(SHA1_Init(&context));  // starts afresh: "ab" is forgotten
    SHA1_Update(&context, "abc", 3);
    unsigned char digest[kSha1DigestLength];
    SHA1_Final(digest, &context);
    EXPECT_EQ(Hex(digest), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(context.md, nullptr);

    // Zeros beforehand show whether finishing a cleared context writes anything: the text must
    // still be 40 zeros, two for each of the 20 bytes.
    unsigned char untouched[kSha1DigestLength] = {0};
    SHA1_Update(&context, "abc", 3);
    SHA1_Final(untouched, &context);
    EXPECT_EQ(Hex(untouched), std::string(40, '0'));

    TSha1Context* heap = SHA1_Init2();
    ASSERT_NE(heap, nullptr);
    SHA1_Update(heap, "abc", 3);
    SHA1_Final(digest, heap);
    // std::free runs no destructor, so the context has to be finished first for its inner state to
    // be released.
    std::free(heap);
    EXPECT_EQ(Hex(digest), "A9993E364706816ABA3E25717850C26C9CD0D89D");

    TSha1Context abandoned;  // given up half way: its destructor releases the library's state
    SHA1_Init(&abandoned);
    SHA1_Update(&abandoned, "abc", 3);
}

TEST(Sha1, FilesAreHashedWithTheirLineEndsAsLf) {
    ScratchDir dir;
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "line " + std::to_string(i) + "\n";
    std::string crlf;
    for (char c : lines) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string expected = OneCall(lines);
    unsigned char digest[kSha1DigestLength];
    ASSERT_EQ(SHA1_File(dir.Write("lf.txt", lines).c_str(), digest), 0);
    EXPECT_EQ(Hex(digest), expected);
    ASSERT_EQ(SHA1_File(dir.Write("crlf.txt", crlf).c_str(), digest), 0);
    EXPECT_EQ(Hex(digest), expected);

    // A CR LF split by the 1024-byte pieces, a CR alone and a CR at the very end stay as they are.
    std::string split = std::string(1023, 'a') + "\r\nb\rc\r";
    // The CR is byte 1023, the last of the first piece, and the LF opens the next. The expected
    // text lacks just that CR.
    ASSERT_EQ(SHA1_File(dir.Write("split.txt", split).c_str(), digest), 0);
    EXPECT_EQ(Hex(digest), OneCall(std::string(1023, 'a') + "\nb\rc\r"));

    unsigned char untouched[kSha1DigestLength] = {0};
    EXPECT_EQ(SHA1_File((dir.Path() + "/missing.txt").c_str(), untouched), -1);
    EXPECT_EQ(SHA1_File(dir.Path().c_str(), untouched), -1);  // a folder is no file
    // Both failed calls share this buffer, so one look shows that neither wrote a digest.
    EXPECT_EQ(Hex(untouched), std::string(40, '0'));
}
