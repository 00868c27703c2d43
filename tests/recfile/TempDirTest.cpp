// The scratch folder of the tests: made under TMPDIR, a failure when it cannot be made, and removed with
// everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "OxTestUtil.h"

namespace {

namespace fs = std::filesystem;

// Sets TMPDIR for the length of a scope and puts the previous value back.
class TmpDirSetting {
public:
    explicit TmpDirSetting(const std::string& value) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", value.c_str(), 1);
    }
    ~TmpDirSetting() {
        if (old_) setenv("TMPDIR", old_->c_str(), 1);
        else unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

TEST(TempDir, MadeUnderTmpdirAndRemovedWithItsContents) {
    oxtest::TempDir outer;
    std::string inner;
    {
        TmpDirSetting setting(outer.Path());
        oxtest::TempDir dir;
        inner = dir.Path();
        EXPECT_EQ(fs::path(inner).parent_path(), fs::path(outer.Path()));
        fs::create_directory(dir.File("sub"));
        std::ofstream(dir.File("sub/f")) << "x";
    }
    EXPECT_FALSE(fs::exists(inner));
    EXPECT_TRUE(fs::exists(outer.Path()));
}

TEST(TempDir, AFolderThatCannotBeMadeFailsAndRemovesNothing) {
    oxtest::TempDir outer;
    std::ofstream(outer.File("keep")) << "x";
    TmpDirSetting setting(outer.File("missing"));
    EXPECT_THROW(oxtest::TempDir(), std::runtime_error);
    EXPECT_TRUE(fs::exists(outer.File("keep")));
}

}  // namespace
