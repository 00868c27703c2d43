// Column lists kept in line with their tables, column references rewritten after a rebuild, and folder
// paths.
#include <gtest/gtest.h>

#include "RuleFolderTestUtil.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"

namespace {

std::string RuleFolderColumnsNames(const CCapInfoList& list) {
    AnsiString s;
    for (int i = 0; i < list.Count(); ++i) {
        const CCapInfo* c = list.Get(i);
        s += c->DbName + (c->Visible ? "" : "(h)") + ";";
    }
    return s.str();
}

// A root with table folder T over a fake handle that reports the given columns.
struct RuleFolderColumnsTree {
    CTopRuleFolder root;
    CRuleFolderTbl* table;
    FakeHandle* handle;
    explicit RuleFolderColumnsTree(std::vector<FakeHandle::Col> columns) {
        table = new CRuleFolderTbl(nullptr);
        table->TableName = "T";
        root.AddChild(table);
        auto h = std::make_unique<FakeHandle>();
        handle = h.get();
        handle->AddFile("t.oxr", "T");
        handle->Columns["T"] = std::move(columns);
        table->DbHandle = std::move(h);
        table->CapInfoList = std::make_unique<CCapInfoList>();
    }
};

std::vector<FakeHandle::Col> TableColumns() {
    return {{"__REC__ID__", "int", ""}, {"A", "real", "16,def,"}, {"B", "keyword", ""}};
}

}  // namespace

TEST(RuleFolderColumns, RefreshFollowsTheTable) {
    RuleFolderColumnsTree t(TableColumns());
    CCapInfoList& list = *t.table->CapInfoList;
    list.Add(Column("T.B"));
    list.Add(Column("T.X"));
    list.Add(Column("T.B", false));
    list.Add(Column("__拡張項目__.f", true, "T.A*2"));
    t.table->UpdateCapInfoList();
    EXPECT_EQ(RuleFolderColumnsNames(list), "T.B;__拡張項目__.f;T.__REC__ID__(h);T.A;");
    const CCapInfo* b = list.Get(0);
    EXPECT_EQ(b->SrcType, 3);  // keyword
    EXPECT_EQ(b->Type, CCapInfo::TypeText);
    EXPECT_FALSE(list.Get(2)->Editable);  // the record id
    const CCapInfo* a = list.Get(3);
    EXPECT_EQ(a->Name, "A");
    EXPECT_EQ(a->Type, CCapInfo::TypeReal);
    EXPECT_EQ(a->Align, 2);
    EXPECT_TRUE(a->Flags & CCapInfo::FlagComma);
    EXPECT_EQ(a->ColDefFlags, 16u);
    EXPECT_EQ(a->ColDefText1, "def");
    EXPECT_TRUE(a->Editable);

    // A list with nothing shown shows everything but record ids.
    for (int i = 0; i < list.Count(); ++i) list.Get(i)->Visible = false;
    t.table->UpdateCapInfoList();
    EXPECT_EQ(RuleFolderColumnsNames(list), "T.B;__拡張項目__.f;T.__REC__ID__(h);T.A;");
}

TEST(RuleFolderColumns, ColumnsOfOtherTablesAndOfTheSubtree) {
    RuleFolderColumnsTree t(TableColumns());
    auto* other = new CRuleFolderTbl(nullptr);
    other->TableName = "U";
    other->CapInfoList = std::make_unique<CCapInfoList>();
    other->CapInfoList->Add(Column("U.k"));
    t.root.AddChild(other);

    CCapInfoList& top = *t.table->CapInfoList;
    top.Add(Column("T.__REC__ID__", false));
    top.Add(Column("T.A"));
    top.Add(Column("T.D"));
    top.Add(Column("U.k"));
    top.Add(Column("U.gone"));
    CRuleFolder* child = t.table->CreateChild();
    child->CapInfoList = std::make_unique<CCapInfoList>();  // own and empty
    CRuleFolder* plain = t.table->CreateChild();  // no list of its own: untouched

    t.table->UpdateCapInfoListHir();
    // U.k stays because U's table folder shows it; U.gone and T.D are gone.
    EXPECT_EQ(RuleFolderColumnsNames(top), "T.__REC__ID__(h);T.A;U.k;T.B;");
    // B was in neither list: both get it. A and the record id were held by the table folder's list, which
    // the walk visits first, so they are not appended to the child's.
    EXPECT_EQ(RuleFolderColumnsNames(*child->CapInfoList), "T.B;");
    EXPECT_EQ(plain->CapInfoList, nullptr);

    // Summary lists only take their source types.
    t.table->SumCapInfoList = std::make_unique<CCapInfoList>();
    t.table->SumCapInfoList->Add(Column("T.A"));
    t.table->SumCapInfoList->Add(Column("U.k"));
    other->CapInfoList->Get(0)->SrcType = 2;
    t.table->UpdateSumCapInfoListHir();
    EXPECT_EQ(t.table->SumCapInfoList->Get(0)->SrcType, 2);
    EXPECT_EQ(t.table->SumCapInfoList->Get(1)->SrcType, 2);
    EXPECT_EQ(t.table->SumCapInfoList->Count(), 2);
}

TEST(RuleFolderColumns, ChangeColNamesRewritesReferences) {
    CRuleFolder folder(nullptr);
    folder.CapInfoList = std::make_unique<CCapInfoList>();
    CCapInfo* a = Column("T.a");
    a->Flags |= CCapInfo::FlagSumExtension;
    folder.CapInfoList->Add(a);
    folder.CapInfoList->Add(Column("T.b"));
    folder.CapInfoList->Add(Column("__拡張項目__.f", true, "T.a"));
    folder.CapInfoList->Add(Column("S.z"));
    folder.EnumCol = "t.A";
    folder.Cond = "T.a = 'x''y' AND T.b <> \"q\" AND T.a = $(T.a)";
    CRuleFolder* child = folder.CreateChild();
    child->Cond = "T.a=1";
    TStringList oldNames, newNames;
    oldNames.Add("T.a");
    oldNames.Add("T.b");
    newNames.Add("W.a2");

    folder.ChangeColNames("T", &oldNames, &newNames);
    EXPECT_EQ(RuleFolderColumnsNames(*folder.CapInfoList), "W.a2;__拡張項目__.f;");
    EXPECT_EQ(folder.CapInfoList->Get(0)->Flags & CCapInfo::FlagSumExtension, 0u);
    EXPECT_EQ(folder.EnumCol, "W.a2");
    // Only the names change: quotes, doubled quotes and "$(" stay as written.
    EXPECT_EQ(folder.Cond, "W.a2 = 'x''y' AND T.b <> \"q\" AND W.a2 = $(W.a2)");
    EXPECT_EQ(child->Cond, "W.a2=1");

    // A computed column goes too when the rebuilt table is the pseudo table itself.
    TStringList none;
    folder.ChangeColNames("__拡張項目__", &none, &none);
    EXPECT_EQ(folder.CapInfoList->Count(), 0);
}

TEST(RuleFolderColumns, FullNames) {
    CTopRuleFolder root;
    root.Name = "R";
    CRuleFolder* a = root.CreateChild();
    a->Name = "a";
    CRuleFolder* b = a->CreateChild();
    b->Name = "x/y";
    EXPECT_EQ(a->GetFullName(), "/R/a");
    EXPECT_EQ(b->GetFullName(), "/R/a/x/y");
    EXPECT_EQ(b->GetFullName(true), "/R/a/x//y");
    EXPECT_EQ(CRuleFolder::fnescape("表/ソ"), "表//ソ");  // "ソ" ends in the byte 0x5C, not a slash
}
