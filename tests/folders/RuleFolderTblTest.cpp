// Table folder: its stream record, table-to-file resolution, registration on its handle, copies, renames
// and the look-ups that stop at it.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"

namespace {

// The name is set before AddChild because adding may alter it to keep siblings unique. The
// parent's child list then owns the folder, so callers only borrow the returned pointer and must
// not delete it.
CRuleFolderTbl* AddTable(CRuleFolder* parent, const char* table, const char* file) {
    auto* folder = new CRuleFolderTbl(nullptr);
    folder->Name = table;
    folder->TableName = table;
    folder->FileName = file;
    parent->AddChild(folder);
    return folder;
}

}  // namespace

TEST(RuleFolderTbl, NewTableFolder) {
    CRuleFolderTbl folder(nullptr);
    EXPECT_EQ(folder.Type, CRuleFolder::TypeHeading);
    EXPECT_EQ(folder.ActionFlags, 0x68u);
    EXPECT_EQ(folder.GetClassNameW(), "table");
    folder.TableName = "受注";
    EXPECT_EQ(folder.GetTableName(5), "受注");
    CRuleFolder* child = folder.CreateChild();
    EXPECT_EQ(child->GetTableName(0), "受注");
}

// A table folder's record is a string list followed by the plain folder record. This list holds
// just the table and file names, so the relation entries a fuller list would carry are absent and
// have to come out empty.
TEST(RuleFolderTbl, ShortTableRecordStillReadsTheFolder) {
    TMemoryStream s;
    CStreamUtil util(&s);
    TStringList table;
    table.Add("受注");
    table.Add("a.oxr");
    util.Write(&table);
    CRuleFolder plain(nullptr);
    plain.Name = "表";
    plain.ActionFlags = 0x100;
    plain.WriteStream(&s);
    // Writing left the position at the end; without going back to 0 the read would find nothing.
    s.SetPosition(0);

    CRuleFolderTbl folder(nullptr);
    // A leftover pair, to show that reading replaces the old relations instead of adding to them.
    folder.RelPairs.Add("old");
    ASSERT_TRUE(folder.ReadStream(&s));
    EXPECT_EQ(folder.TableName, "受注");
    EXPECT_EQ(folder.FileName, "a.oxr");
    EXPECT_EQ(folder.RelPairs.Count(), 0);
    EXPECT_EQ(folder.RelSubsts.Count(), 0);
    EXPECT_EQ(folder.Name, "表");
    // The stored 0x100 is joined with the 0x68 every new table folder starts with: 0x100 | 0x68 =
    // 0x168.
    EXPECT_EQ(folder.ActionFlags, 0x168u);
    EXPECT_NE(folder.CapInfoList, nullptr);
    EXPECT_NE(folder.SumCapInfoList, nullptr);

    // A table record without the folder record behind it is a failed read.
    TMemoryStream cut;
    CStreamUtil(&cut).Write(&table);
    cut.SetPosition(0);
    CRuleFolderTbl other(nullptr);
    EXPECT_FALSE(other.ReadStream(&cut));
}

// The second 受注 sits under a heading, not beside the first, so both can carry the same name and
// the look-up has to choose between them by starting folder.
TEST(RuleFolderTbl, TablesResolveToFilesAndRegister) {
    CTopRuleFolder root;
    CRuleFolderTbl* orders = AddTable(&root, "受注", "own.oxr");
    AddTable(&root, "顧客", "cust.oxr");
    CRuleFolder* heading = root.CreateChild();
    CRuleFolderTbl* twin = AddTable(heading, "受注", "twin.oxr");
    EXPECT_EQ(orders->Table2File("受注"), "own.oxr");
    EXPECT_EQ(twin->Table2File("受注"), "twin.oxr");  // its own name answers with its own file
    EXPECT_EQ(twin->Table2File("顧客"), "cust.oxr");
    EXPECT_EQ(twin->Table2File("無し"), "");

    EXPECT_NE(orders->DbHandle, nullptr);  // a table folder makes its own
    orders->DbHandle.reset();
    EXPECT_FALSE(orders->InitTable());  // no handle
    auto handle = std::make_unique<FakeHandle>();
    // The raw pointer stays usable after the move because the folder keeps the handle alive until
    // it is replaced.
    FakeHandle* h = handle.get();
    orders->DbHandle = std::move(handle);
    // A table registered beforehand; the single entry after InitTable shows that the folder clears
    // old registrations before adding its own.
    h->AddFile("x.oxr", "先客");
    EXPECT_TRUE(orders->InitTable());
    ASSERT_EQ(h->Tables.size(), 1u);
    EXPECT_EQ(h->Tables[0].second, "own.oxr");

    TStringList texts;
    // Of the names here only 顧客 leads to a new registration: 受注.x lies inside a quoted literal, 不明
    // resolves to no file, and 受注 in the second argument is registered already. The count
    // therefore goes from 1 to 2.
    texts.Add("顧客.名前 = '受注.x' AND 不明.a = 1");
    orders->CheckTable(&texts, "受注.金額 > 0");
    ASSERT_EQ(h->Tables.size(), 2u);
    EXPECT_EQ(h->Tables[1].first, "顧客");
    EXPECT_EQ(h->Tables[1].second, "cust.oxr");
}

TEST(RuleFolderTbl, OwnHandleResolvesThroughTheTree) {
    CTopRuleFolder root;
    CRuleFolderTbl* orders = AddTable(&root, "受注", "own.oxr");
    AddTable(&root, "顧客", "cust.oxr");
    ASSERT_TRUE(orders->InitTable());
    CRecFileList* files = orders->DbHandle->GetRecFileList();
    EXPECT_EQ(files->Table2File("受注"), "own.oxr");
    EXPECT_EQ(files->Table2File("顧客"), "cust.oxr");  // not registered: asked of the folder
    // A copy resolves against its own folder, which may name another file.
    CRuleFolderTbl copy(nullptr);
    orders->SetVals(&copy);
    // Set after SetVals, so the registration copied with the handle still says own.oxr while the
    // folder itself says copy.oxr. Only once ClearTable drops that registration does the handle
    // ask its folder, and the answer shows which folder it is tied to.
    copy.FileName = "copy.oxr";
    EXPECT_EQ(copy.DbHandle->GetRecFileList()->Table2File("受注"), "own.oxr");  // registered before the copy
    copy.DbHandle->ClearTable();
    EXPECT_EQ(copy.DbHandle->GetRecFileList()->Table2File("受注"), "copy.oxr");
}

TEST(RuleFolderTbl, CopiesAndRenames) {
    CTopRuleFolder root;
    CRuleFolderTbl* orders = AddTable(&root, "受注", "a.oxr");
    orders->RelPairs.Add("顧客");
    orders->RelPairs.Add("顧客.ID");
    orders->RelSubsts.Add("0");
    auto handle = std::make_unique<FakeHandle>();
    handle->AddFile("a.oxr", "受注");
    orders->DbHandle = std::move(handle);
    CRuleFolder* child = orders->CreateChild();
    child->Cond = "受注.金額 > 0 AND 顧客.ID = '受注.x'";

    // The parent passed to Clone does not take the copy into its children, so the unique_ptr is
    // its only owner.
    std::unique_ptr<CRuleFolder> copy(orders->Clone(&root));
    auto* table = dynamic_cast<CRuleFolderTbl*>(copy.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->TableName, "受注");
    EXPECT_EQ(table->RelPairs.Count(), 2);
    EXPECT_EQ(table->RelSubsts.Strings(0), "0");
    ASSERT_NE(table->DbHandle, nullptr);
    EXPECT_NE(table->DbHandle.get(), orders->DbHandle.get());
    // The cast relies on the copied handle being of the same class as the source handle; the one
    // entry is the registration made before cloning.
    EXPECT_EQ(static_cast<FakeHandle*>(table->DbHandle.get())->Tables.size(), 1u);
    ASSERT_EQ(table->Children.Count(), 1);
    EXPECT_EQ(table->Children.Get(0)->Cond, child->Cond);

    CRuleFolder plain(nullptr);
    orders->SetVals(&plain);  // not a table folder: left alone
    EXPECT_EQ(plain.DbHandle, nullptr);

    // The rename goes down into the children's conditions but replaces only real table prefixes:
    // 受注.金額 changes, while the quoted '受注.x' and the other table's 顧客.ID stay.
    orders->ChangeTableName("注文");
    EXPECT_EQ(orders->TableName, "注文");
    EXPECT_EQ(child->Cond, "注文.金額 > 0 AND 顧客.ID = '受注.x'");
}

// Folder b has no columns or command of its own, so whatever it finds comes from its sibling a by
// way of the table folder, and the root's column must stay out of reach.
TEST(RuleFolderTbl, LookUpsStopAtTheTableFolder) {
    CTopRuleFolder root;
    root.CapInfoList = std::make_unique<CCapInfoList>();
    root.CapInfoList->Add(Column("__拡張項目__.上"));
    CRuleFolderTbl* orders = AddTable(&root, "受注", "a.oxr");
    CRuleFolder* a = orders->CreateChild();
    a->CapInfoList = std::make_unique<CCapInfoList>();
    a->CapInfoList->Add(Column("__拡張項目__.税込", true, "受注.金額*1.1"));
    a->SearchCmd = "x";
    CRuleFolder* b = orders->CreateChild();

    EXPECT_NE(b->SearchCapInfo("__拡張項目__.税込"), nullptr);  // through the table folder's subtree
    EXPECT_EQ(b->SearchCapInfo("__拡張項目__.上"), nullptr);    // never above it
    CCapInfoList free;
    EXPECT_EQ(b->GetFreeCapInfoList(&free), 1);
    // Built with false, the list only borrows; a still belongs to the tree.
    CRuleFolderList scripted(false);
    EXPECT_EQ(b->GetAllRuleList(&scripted), 1);
    EXPECT_EQ(scripted.Get(0), a);
}
