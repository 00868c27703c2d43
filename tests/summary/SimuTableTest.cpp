// The simulation table: pages written and read back under the folder's id, a failed insert that keeps the
// pages stored before, and no pages leaving no rows and no id.
#include <gtest/gtest.h>

#include "AnalysisTree.h"
#include "rtl/FaultFileSystem.h"
#include "summary/analyses/SimuTable.h"

using analysistest::Tree;

namespace {
CSimuTable::TPage Page(const std::vector<std::string>& lists) {
    CSimuTable::TPage page;
    for (const std::string& text : lists) {
        page.push_back(std::make_unique<TStringList>());
        page.back()->SetText(text.c_str());
    }
    return page;
}
std::vector<std::string> Texts(const CSimuTable::TPage& page) {
    std::vector<std::string> out;
    for (const auto& list : page) out.push_back(list->Text().str());
    return out;
}
int Quiet(const AnsiString&, const AnsiString&, int) { return IDOK; }
}  // namespace

TEST(SimuTable, PagesAreWrittenAndReadBackUnderTheFoldersId) {
    Tree tree;
    tree.table->SimuId = 77;  // a new table resets the ids of the source's subtree
    CSimuTable table;
    ASSERT_TRUE(table.Open(tree.folder));
    EXPECT_EQ(tree.table->SimuId, 0u);
    EXPECT_EQ(table.TableName(), "売上_QvsimU");
    ASSERT_NE(tree.TableFolder("売上_QvsimU"), nullptr);
    EXPECT_EQ(tree.TableFolder("売上_QvsimU")->FileName, tree.dir.File("売上_QvsimU.oxr").c_str());

    const CSimuTable::TPage a = Page({"0\r\n1\r\n0\r\n0\r\n2\r\n1\r\n", "cap\r\n", "row1\r\n", "row2\r\n"});
    const CSimuTable::TPage b = Page({"1\r\n0\r\n1\r\n0\r\n0\r\n0\r\n", "cap b\r\n"});
    ASSERT_TRUE(table.Save(tree.folder, {&a, &b}));
    EXPECT_NE(tree.folder->SimuId, 0u);

    CSimuTable again;
    ASSERT_TRUE(again.Open(tree.folder));
    std::vector<CSimuTable::TPage> pages = again.Restore(tree.folder);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Texts(pages[0]), Texts(a));
    EXPECT_EQ(Texts(pages[1]), Texts(b));

    // Saved again with one page: only that page remains.
    ASSERT_TRUE(again.Save(tree.folder, {&b}));
    pages = again.Restore(tree.folder);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(Texts(pages[0]), Texts(b));

    // No pages: the rows go, and the next restore forgets the id.
    ASSERT_TRUE(again.Save(tree.folder, {}));
    EXPECT_TRUE(again.Restore(tree.folder).empty());
    EXPECT_EQ(tree.folder->SimuId, 0u);
}

TEST(SimuTable, AFailedInsertKeepsThePagesStoredBefore) {
    Tree tree;
    CSimuTable table;
    ASSERT_TRUE(table.Open(tree.folder));
    const CSimuTable::TPage a = Page({"0\r\n", "old\r\n"});
    ASSERT_TRUE(table.Save(tree.folder, {&a}));
    const CSimuTable::TPage b = Page({"0\r\n", "new 1\r\n", "new 2\r\n", "new 3\r\n"});
    SetMessageBoxHook(Quiet);
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    bool failedOnce = false;
    for (long n = 1; n < 200; ++n) {
        fs.Reset();
        fs.FailNthWrite(n);
        const bool ok = table.Save(tree.folder, {&b});
        fs.Reset();
        const std::vector<CSimuTable::TPage> pages = table.Restore(tree.folder);
        ASSERT_EQ(pages.size(), 1u) << n;
        if (ok) {
            EXPECT_EQ(Texts(pages[0]), Texts(b));
            break;
        }
        failedOnce = true;
        EXPECT_EQ(Texts(pages[0]), Texts(a)) << n;
    }
    FileSystem::SetDefault(nullptr);
    SetMessageBoxHook(nullptr);
    EXPECT_TRUE(failedOnce);
}
