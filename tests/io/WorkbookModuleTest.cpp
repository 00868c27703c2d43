// The workbook filter module: the build's module is found and opened; a module that is missing, or a
// library without the module's entry, is refused with a reason that names it.
#include <gtest/gtest.h>

#include <string>

#include "io/WorkbookModule.h"

namespace {

TEST(WorkbookModule, OpensTheBuiltModuleAndNamesWhatIsMissing) {
    AnsiString unavailable;
    EXPECT_NE(WorkbookModule::Get(unavailable), nullptr);
    EXPECT_TRUE(unavailable.IsEmpty());

    struct Case {
        const char* path;
        std::string error;
    };
    const Case cases[] = {
        {"/nonexistent/talvenor-workbooks.so", "Cannot load /nonexistent/talvenor-workbooks.so: "},
        {"libz.so.1", "libz.so.1 lacks the function TalvenorReadWorkbook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(WorkbookModule::Load(c.path, error), nullptr);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    }
}

}  // namespace
