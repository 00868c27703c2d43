// The run-time folder node: children and expansion, names, paths and identity, shortcuts, copies and
// caption lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuleFolderTestUtil.h"
#include "folders/base/StringsList.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "folders/workers/WorkerFlags.h"

namespace {

// Root "Top" > table folder 受付 > enumeration 地域 over 東京, 大阪, a/b; and a shortcut folder beside it.
struct Tree {
    // Builds the definitions only; nodes come later, when a test expands them. The raw pointers
    // are for the tests' convenience: DbHandle owns the handle, and the folders hang under top, so
    // none of them may be deleted or outlive the Tree.
    Tree() {
        table = new FakeTableFolder(&top, "受付");
        table->Name = "受付";
        top.AddChild(table);
        handle = new FakeHandle;
        table->DbHandle.reset(handle);
        handle->Columns["受付"] = {{"地域", "string", ""}};
        // The arguments are ignored and the values come unsorted on purpose, so a sorted child
        // list can only be the work of the expansion.
        handle->Enum = [](const AnsiString&, const AnsiString&, int, std::vector<std::pair<AnsiString, bool>>& out) {
            out = {{"東京", false}, {"大阪", false}, {"a/b", false}};
        };
        area = table->CreateChild();
        area->Name = "地域";
        area->Type = CRuleFolder::TypeEnum;
        area->EnumCol = "地域";
        // This child definition gives every value node something to open; without it the value
        // nodes would be leaves and paths such as /受付/東京/詳細 would not exist.
        area->CreateChild()->Name = "詳細";
        link = table->CreateChild();
        link->Name = "近道";
        link->Type = CRuleFolder::TypeLink;
        top.Name = "Top";
    }
    CDbFolder* Root() { return top.GetDbFolder(); }

    CTopRuleFolder top;
    FakeTableFolder* table;
    FakeHandle* handle;
    CRuleFolder* area;
    CRuleFolder* link;
};

// Reads the children as they stand and expands nothing, so the caller has to open the node first.
std::vector<std::string> Names(const CDbFolder* node) {
    std::vector<std::string> names;
    for (int i = 0; i < node->Children.Count(); ++i) names.push_back(node->Children.Get(i)->Name.str());
    return names;
}

TEST(DbFolder, NewNodeAndExpansion) {
    CDbFolder fresh(nullptr);
    EXPECT_EQ(fresh.Name, "名前なし");
    // A node that was never expanded reports children although its list is still empty.
    EXPECT_TRUE(fresh.Cond.IsEmpty() && !fresh.RuleFolder && fresh.HasChildren());
    fresh.UpdateChildren();  // no definition: nothing to expand
    EXPECT_EQ(fresh.Children.Count(), 0);

    Tree t;
    CDbFolder* root = t.Root();
    EXPECT_EQ(root->Name, "Top");
    EXPECT_EQ(root->RuleFolder, &t.top);
    root->UpdateChildren();
    ASSERT_EQ(Names(root), std::vector<std::string>{"受付"});
    CDbFolder* table = root->Children.Get(0);
    table->UpdateChildren();
    // The handle delivers 東京, 大阪, a/b; the nodes come out sorted by character code, and the
    // shortcut, from the second child definition, follows them.
    EXPECT_EQ(Names(table), (std::vector<std::string>{"a/b", "大阪", "東京", "近道"}));
    EXPECT_FALSE(table->Children.Get(0)->Leaf);  // the enumeration folder has a child
    EXPECT_TRUE(table->Children.Get(3)->Leaf);
}

TEST(DbFolder, RereadingTheTreeDropsTheNodesOfTheOldDefinitions) {
    Tree t;
    CDbFolder* root = t.Root();
    // Opens nodes two levels down, so that there are old children for the reread to drop.
    ASSERT_NE(root->Path2Folder("/受付/東京"), nullptr);
    TMemoryStream stream;
    ASSERT_TRUE(t.top.WriteStream(&stream));
    // Renamed after writing, so the name Top found below can only have come from the stream.
    t.top.Name = "Old";
    // Writing left the position at the end; reading has to start from the beginning.
    stream.SetPosition(0);
    ASSERT_TRUE(t.top.ReadStream(&stream));
    EXPECT_EQ(root->Children.Count(), 0);
    EXPECT_EQ(root->Name, "Top");
    // The root node object survives a reread, so pointers to it stay good, while pointers to nodes
    // below it do not.
    EXPECT_EQ(t.top.GetDbFolder(), root);
}

TEST(DbFolder, PathsNamesAndIdentity) {
    Tree t;
    CDbFolder* root = t.Root();
    // Nodes that were never opened are expanded on the way.
    CDbFolder* ab = root->Path2Folder("/Top/受付/a//b");
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(ab->Name, "a/b");
    // Without the argument the slash stays single, which reads well but cannot be told from a
    // separator; only the doubled form finds its way back through Path2Folder.
    EXPECT_EQ(ab->GetFullName(), "/Top/受付/a/b");
    EXPECT_EQ(ab->GetFullName(true), "/Top/受付/a//b");
    EXPECT_EQ(root->Path2Folder(ab->GetFullName(true)), ab);
    EXPECT_EQ(root->Path2Folder("受付/a//b/"), ab);
    // A path with a leading slash is resolved from the root, even when asked of a node deep in
    // another branch.
    EXPECT_EQ(ab->Path2Folder("/受付/東京/詳細")->Name, "詳細");
    EXPECT_EQ(root->Path2Folder("/受付/京都"), nullptr);
    EXPECT_EQ(root->Path2Folder("/"), root);

    // After the root's F1_ come positions counted from 1 and joined by underscores: 受付 is child 1
    // and 東京 its third child, giving F1_1_3.
    EXPECT_EQ(root->GetIdStr(), "F1_");
    EXPECT_EQ(ab->GetIdStr(), "F1_1_1");
    EXPECT_EQ(root->Path2Folder("/受付/東京")->GetIdStr(), "F1_1_3");

    TStringList names;
    // The list runs from the node up to the root, so index 0 is a/b and index 2 is Top, each entry
    // carrying its node as the object. FindByName expects the same order.
    EXPECT_EQ(ab->GetNameList(&names), 3);
    EXPECT_EQ(names.Strings(0), "a/b");
    EXPECT_EQ(root->FindByName(&names), ab);
    EXPECT_EQ(names.Objects(2), root);
    names.Put(0, "京都");
    EXPECT_EQ(root->FindByName(&names), nullptr);
    TStringList none;
    EXPECT_EQ(root->FindByName(&none), nullptr);
    EXPECT_EQ(ab->GetTopFolder(), root);
}

TEST(DbFolder, ShortcutsResolveToTheirTarget) {
    Tree t;
    CDbFolder* root = t.Root();
    // The path lookup returns the shortcut node itself; only GetDbFolder follows it to the target.
    CDbFolder* shortcut = root->Path2Folder("/受付/近道");
    ASSERT_NE(shortcut, nullptr);
    EXPECT_EQ(shortcut->GetDbFolder(), shortcut);  // no target path
    // Set after the node was made: the target is looked up at each call, not kept from the
    // expansion.
    t.link->LinkPath = "/受付/東京";
    EXPECT_EQ(shortcut->GetDbFolder(), root->Path2Folder("/受付/東京"));
    // A target that does not exist makes the shortcut answer with itself again, not with null.
    t.link->LinkPath = "/受付/京都";
    EXPECT_EQ(shortcut->GetDbFolder(), shortcut);
}

TEST(DbFolder, ValidityAndCopies) {
    Tree t;
    CDbFolder* root = t.Root();
    CDbFolder* tokyo = root->Path2Folder("/受付/東京");
    CDbFolder* table = tokyo->Parent;
    // IsValid asks whether the argument lies in the receiver's subtree, so it holds downwards
    // only.
    EXPECT_TRUE(root->IsValid(tokyo));
    EXPECT_FALSE(tokyo->IsValid(root));
    tokyo->WasListed = true;
    tokyo->SavedCond = "x";
    // Opens 東京, so that the deep copy has a child to take along and the shallow one has a child to
    // leave out.
    tokyo->Path2Folder("/受付/東京/詳細");

    std::unique_ptr<CDbFolder> shallow(tokyo->Clone_a(nullptr, false));
    EXPECT_EQ(shallow->Name, tokyo->Name);
    EXPECT_EQ(shallow->Cond, tokyo->Cond);
    EXPECT_EQ(shallow->RuleFolder, tokyo->RuleFolder);
    EXPECT_TRUE(shallow->WasListed);
    EXPECT_TRUE(shallow->SavedCond.IsEmpty());
    EXPECT_EQ(shallow->Children.Count(), 0);
    std::unique_ptr<CDbFolder> deep(tokyo->Clone(nullptr));
    ASSERT_EQ(deep->Children.Count(), 1);
    EXPECT_EQ(deep->Children.Get(0)->Parent, deep.get());

    // Deleted by the parent (nothing new is made meanwhile), the node no longer belongs to the tree.
    table->DeleteChildren();
    // From here tokyo points to a deleted node: its address may be compared, but nothing may be
    // read through it.
    EXPECT_FALSE(root->IsValid(tokyo));
    EXPECT_FALSE(table->IsValid(tokyo));

    // A copy bound to a copy of the definition; a copy of the root definition answers with its own node.
    CDbFolder* again = root->Path2Folder("/受付/東京");
    std::unique_ptr<CDbFolder> plain(again->Clone2());
    // Clone2 copies the definition as well, and the caller has to free that copy separately from
    // the node.
    std::unique_ptr<CRuleFolder> copiedArea(plain->RuleFolder);
    EXPECT_NE(copiedArea.get(), t.area);
    EXPECT_EQ(copiedArea->Name, "地域");
    EXPECT_EQ(plain->Name, "東京");
    // This node gets no owner of its own, because it belongs to the copied top definition; a
    // second owner would free it twice.
    CDbFolder* rootCopy = root->Clone2();
    std::unique_ptr<CRuleFolder> copiedTop(rootCopy->RuleFolder);
    EXPECT_EQ(rootCopy, static_cast<CTopRuleFolder*>(copiedTop.get())->GetDbFolder());
    EXPECT_EQ(rootCopy->Name, "Top");
}

TEST(DbFolder, ExpansionFromMemoryAndOnTheWorker) {
    Tree t;
    CDbFolder* root = t.Root();
    CDbFolder* table = root->Path2Folder("/受付");
    table->UpdateChildren();
    // Without a derived search nothing can be enumerated from memory: the node is left without children.
    EXPECT_EQ(table->UpdateChildren_a(nullptr, nullptr), 0);
    EXPECT_EQ(table->Children.Count(), 0);

    // With one, the rows it derives become the enumeration's values, with no row limit meanwhile.
    CCapInfoList* caps = nullptr;
    t.table->CapInfoList = std::make_unique<CCapInfoList>();
    t.table->CapInfoList->Add(Column("受付.地域"));
    // The hook is static and this lambda captures locals by reference, so it must be reset before
    // the test ends.
    CDbFolder::DerivedSearch = [&](CDbFolder* target, CDbFolder*, CCapInfoList*, CStringsList*, CCapInfoList* dest,
                                   CStringsList* rows, const CDbFolder::TFolderCondFunc*) {
        EXPECT_EQ(target, table);
        EXPECT_EQ(target->RuleFolder->MaxSearch, -1);
        caps = dest;
        // Three rows with one repeated value: the call answers 3, the number of rows, but only two
        // value nodes are made.
        for (const char* v : {"札幌", "那覇", "札幌"}) {
            auto* row = new TStringList;
            row->Add(v);
            rows->Add(row);
        }
        return 3;
    };
    // Any limit other than -1 will do here; it lets the test see the limit both lifted inside the
    // hook and put back afterwards.
    t.table->MaxSearch = 50;
    // Forgets the enumerations of the earlier expansions, so an empty list afterwards proves that
    // the handle was not asked.
    t.handle->EnumStarts.clear();
    EXPECT_EQ(table->UpdateChildren_a(nullptr, nullptr), 3);
    CDbFolder::DerivedSearch = nullptr;
    EXPECT_EQ(caps, t.table->CapInfoList.get());
    EXPECT_EQ(t.table->MaxSearch, 50);
    // 近 sorts before 那 by character code, yet the shortcut stays last: sorting covers the values
    // of one enumeration, not the whole child list.
    EXPECT_EQ(Names(table), (std::vector<std::string>{"札幌", "那覇", "近道"}));
    EXPECT_TRUE(t.handle->EnumStarts.empty());

    // A definition without enumeration or period children: the children go, the answer is 0.
    CDbFolder* sapporo = root->Path2Folder("/受付/札幌");
    ASSERT_NE(sapporo, nullptr);
    sapporo->UpdateChildren();
    ASSERT_EQ(sapporo->Children.Count(), 1);
    EXPECT_EQ(sapporo->UpdateChildren_a(nullptr, nullptr), 0);
    EXPECT_EQ(sapporo->Children.Count(), 0);

    // The ordinary expansion runs on the expansion worker, which starts with the abort flag and the notice
    // cleared.
    AbortExpand = 1;
    ExpandNotice = "old";
    table->UpdateChildren_b();
    EXPECT_EQ(ExpandNotice.load(), nullptr);
    // The full list shows that the stale abort flag did not cut the expansion short, and that the
    // call returns only once the children are in place.
    EXPECT_EQ(Names(table), (std::vector<std::string>{"a/b", "大阪", "東京", "近道"}));
    CDbFolder::ExpandProc(nullptr);
}

TEST(DbFolder, CaptionListsAndForwarders) {
    Tree t;
    CDbFolder* root = t.Root();
    CDbFolder* tokyo = root->Path2Folder("/受付/東京");
    EXPECT_EQ(tokyo->GetCapInfoList(), nullptr);
    t.table->CapInfoList = std::make_unique<CCapInfoList>();
    t.table->CapInfoList->Add(Column("受付.地域"));
    // The definition of 東京 has no list of its own, so the one of the table folder above it is
    // used.
    EXPECT_EQ(tokyo->GetCapInfoList(), t.table->CapInfoList.get());
    // The list is shared, and asking for it marks it with the asking node, so Node names whoever
    // asked last.
    EXPECT_EQ(t.table->CapInfoList->Node, tokyo);
    t.table->SumCapInfoList = std::make_unique<CCapInfoList>();
    t.table->SumCapInfoList->Add(Column("受付.地域"));
    EXPECT_EQ(tokyo->GetSumCapInfoList(), t.table->SumCapInfoList.get());
    EXPECT_EQ(t.table->SumCapInfoList->Node, tokyo);

    // The definition gets a copy, so later changes to its columns leave the table's list alone.
    tokyo->SetSumCapInfoList(t.table->SumCapInfoList.get());
    ASSERT_NE(t.area->SumCapInfoList, nullptr);
    EXPECT_NE(t.area->SumCapInfoList.get(), t.table->SumCapInfoList.get());
    EXPECT_EQ(t.area->SumCapInfoList->Get(0)->DbName, "受付.地域");
    CCapInfoList* own = t.area->SumCapInfoList.get();
    tokyo->SetSumCapInfoList(own);  // already the definition's own list: unchanged
    EXPECT_EQ(t.area->SumCapInfoList.get(), own);

    int changed = 0;
    // Set through the node but stored in its definition, which is why firing the definition's
    // OnChange reaches it.
    tokyo->SetOnChange([&](CRuleFolder*) { ++changed; });
    t.area->OnChange(t.area);
    EXPECT_EQ(changed, 1);
    t.area->OpenImage = 7;
    EXPECT_EQ(tokyo->GetImageIndex(true), 7);
    CCapInfoList mixed;
    mixed.Add(Column("受付.地域"));
    mixed.Add(Column("__拡張項目__.f", true, "1+1"));
    // Only the computed column is registered with the handle; the plain table column is passed
    // over.
    tokyo->SetFreeCol(&mixed);
    EXPECT_EQ(t.handle->FreeCols, std::vector<AnsiString>{"__拡張項目__.f"});
    CDbFolder::SetGridShowNum(true);
    EXPECT_TRUE(CDbFolder::GridShowNum);
    // The setting is static and would otherwise carry over into later tests.
    CDbFolder::SetGridShowNum(false);
}

}  // namespace
