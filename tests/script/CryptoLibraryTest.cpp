#include <gtest/gtest.h>

#include <string>

#include "script/crypto/CryptoLibrary.h"

namespace {

// The system's libcrypto loads with every function; a library that is missing, or one that lacks the
// functions, is refused with a reason that names it, and nothing of it is kept.
TEST(CryptoLibrary, LoadsTheSystemLibraryAndNamesWhatIsMissing) {
    struct Case {
        const char* soname;
        bool loads;
        std::string error;
    };
    const Case cases[] = {
        {"libcrypto.so.3", true, ""},
        {"libtalvenor-absent.so.9", false, "Cannot load libtalvenor-absent.so.9: "},
        {"libz.so.1", false, "libz.so.1 lacks the function EVP_MD_CTX_new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        CryptoLibrary lib;
        std::string error;
        EXPECT_EQ(CryptoLibrary::Load(c.soname, lib, error), c.loads);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        if (c.loads) {
            EXPECT_TRUE(error.empty());
            EXPECT_NE(lib.bf_decrypt, nullptr);
            EXPECT_NE(lib.md_ctx_new, nullptr);
        } else {
            EXPECT_EQ(lib.md_ctx_new, nullptr);
            EXPECT_EQ(lib.memcmp, nullptr);
        }
    }
    ASSERT_NE(CryptoLibrary::Get(), nullptr);
    EXPECT_EQ(CryptoLibrary::Get(), CryptoLibrary::Get());
}

}  // namespace
