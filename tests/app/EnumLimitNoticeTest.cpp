// An enumeration folder that stopped at its value limit, expanded in the main window's tree beside the
// sample: the notice of the limit shows once, when the user expands it; a record deleted in another
// table afterwards rebuilds the tree without telling it again.
#include "SampleWindowFixture.h"
#include "folders/defs/RuleFolderTbl.h"
#include "tests/app/RecordFixture.h"
#include "tests/folders/TableFolderUtil.h"

namespace {

constexpr const char* kLimitNotice = "フォルダの列挙を１万で中止しました。";

struct EnumLimitNotice : SampleWindow {
    oxtest::TempDir tables;

    // A table of more distinct numbers than an enumeration lists, under a heading enumerating them.
    void AddLargeEnumeration() {
        std::vector<std::vector<std::string>> rows;
        for (int i = 0; i <= CRuleFolder::MaxEnumValues; ++i) rows.push_back({"n" + std::to_string(100000 + i)});
        CRuleFolderTbl* numbers = tablefolder::Add(*w->TopFolder, tables, "番号", {{"番号", OxrTypeString}}, rows);
        numbers->CapInfoList = std::make_unique<CCapInfoList>();
        numbers->UpdateCapInfoList();
        CRuleFolder* heading = numbers->CreateChild();
        heading->Name = "番号別";
        heading->Type = CRuleFolder::TypeHeading;
        CRuleFolder* values = heading->CreateChild();
        values->Name = "番号別";
        values->Type = CRuleFolder::TypeEnum;
        values->EnumCol = "番号.番号";
        w->RefreshTreeView(nullptr);
        QApplication::processEvents();
    }
    size_t Notices() const { return std::count(boxes.begin(), boxes.end(), std::string(kLimitNotice)); }
};

TEST_F(EnumLimitNotice, TheLimitIsToldOnExpandingOnlyNotAfterARecordWrite) {
    AddLargeEnumeration();
    TTreeNode* numbers = Node("番号");
    ASSERT_NE(numbers, nullptr);
    numbers->Expand(false);
    QApplication::processEvents();
    TTreeNode* heading = Node("番号別");
    ASSERT_NE(heading, nullptr);
    // The heading expanded with the keyboard, as a user opens it.
    w->TreeView1->SetSelected(heading);
    QApplication::processEvents();
    w->TreeView1->setFocus();
    QTest::keyClick(w->TreeView1, Qt::Key_Right);
    QTRY_VERIFY_WITH_TIMEOUT(heading->Expanded() && Notices() == 1, 60000);
    EXPECT_EQ(heading->Count(), CRuleFolder::MaxEnumValues);

    // A sale deleted from the list of 売上 (データ → 削除, confirmed): the tree is rebuilt, the large
    // enumeration with it, and nothing more is said than the question.
    const AnsiString out = dir.path().toStdString().c_str();
    const size_t before = recordtest::Rows(out, "売上", "売上.伝票番号", "").size();
    List("売上");
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column("伝票番号"), 1));
    QApplication::processEvents();
    boxes.clear();
    answers = {Qt::Key_Return};
    ChooseMenu(w->MainMenu2, "データ", "削除");
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(recordtest::Rows(out, "売上", "売上.伝票番号", "").size(), before - 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"削除します。よろしいですか？"});
    EXPECT_TRUE(Node("番号別")->Expanded());
}

}  // namespace
