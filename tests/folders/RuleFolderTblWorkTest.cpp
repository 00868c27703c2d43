// Restructuring a table over real tables: the column mapping (names made unique, source types, column
// infos, the record id last), the work table and folder it builds, the records carried over along the
// mapping, and every refusal and failure leaving no file of the work table behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "RuleFolderTestUtil.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "folders/workers/TableUpdDlg.h"
#include "rtl/FaultFileSystem.h"
#include "rtl/Files.h"
#include "tests/query/DbHandleTestUtil.h"

namespace {

// What the user does in the dialog window, and the answers to the questions asked.
std::function<int(TTableUpdDlg*)> g_user;
std::vector<std::string> g_questions;
int g_answer = IDYES;

class ScriptedView : public CTableUpdView {
public:
    explicit ScriptedView(TTableUpdDlg* dialog) : dialog_(dialog) {}
    int ShowModal() override {
        int result = g_user(dialog_);
        return result == TTableUpdDlg::ResultOk && !dialog_->OkBtnClick() ? TTableUpdDlg::ResultCancel : result;
    }

private:
    TTableUpdDlg* dialog_;
};
CTableUpdView* MakeView(TTableUpdDlg* dialog) { return new ScriptedView(dialog); }
int Answer(const AnsiString& text, const AnsiString& caption, int) {
    g_questions.push_back(caption.str() + ": " + text.str());
    return g_answer;
}
int PressOk(TTableUpdDlg*) { return TTableUpdDlg::ResultOk; }

std::vector<std::string> Items(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i).str());
    return out;
}

class CreateWork : public dbtest::Handle {
protected:
    void SetUp() override {
        dbtest::Handle::SetUp();
        AddTable("顧客", {{"ID", "int"}, {"名前", "string"}}, {{"7", "O'Neil"}, {"8", "田中"}});
        AddTable("受注", {{"顧客", "int"}, {"金額", "real"}, {"区分", "keyword"}, {"品名", "string"}, {"備考", "string"}},
                 {{"7", "100.25", "卸,小売", "りんご", "x"}, {"8", "3.5", "小売", "みかん", "y"}});
        TStringList names, infos;
        names.Add("品名");
        infos.Add("0,既定,");
        ASSERT_EQ(handle.SetColInfos("受注", &names, &infos), 1);

        orders = new CRuleFolderTbl(nullptr);
        orders->Name = "受注表";
        orders->TableName = "受注";
        orders->FileName = File("受注").c_str();
        orders->RelPairs.Add("顧客");
        orders->RelPairs.Add("顧客.ID");
        orders->CloseImage = 5;
        orders->AcTableId = "T1";
        root.AddChild(orders);
        auto* customers = new CRuleFolderTbl(nullptr);
        customers->TableName = "顧客";
        customers->FileName = File("顧客").c_str();
        root.AddChild(customers);
        ASSERT_TRUE(orders->InitTable());
        ASSERT_TRUE(customers->InitTable());
        orders->CapInfoList = std::make_unique<CCapInfoList>();
        orders->UpdateCapInfoList();  // the table's columns with their source types
        ASSERT_GE(orders->CapInfoList->GetByDbName("受注.金額"), 0);
        // A child folder whose condition and columns follow the restructuring.
        CRuleFolder* child = orders->CreateChild();
        child->Name = "高額";
        child->Cond = "受注.金額 > 10";
        child->CapInfoList = std::make_unique<CCapInfoList>();
        child->CapInfoList->Add(Column("受注.金額"));
        child->CapInfoList->Add(Column("受注.備考"));

        // The columns the user arranged: headings 金額, 金額, 金額, 2024 and a.b.
        view.Add(Shown("受注.金額", "金額", 2));
        view.Get(0)->Type = CCapInfo::TypeInteger;  // a real shown as integer
        view.Add(Shown("受注.区分", "金額", 3));
        view.Add(Shown("顧客.名前", "金額 (顧客)", 0));
        view.Add(Shown("受注.顧客", "2024", 1));
        view.Add(Shown("受注.品名", "a.b", 0));
        view.Add(Column("受注.備考", false));           // hidden: no column
        view.Add(Shown("受注.__REC__ID__", "ID", 1));  // the record id: mapped last anyway

        g_user = PressOk;
        g_questions.clear();
        g_answer = IDYES;
        SetTableUpdViewFactory(MakeView);
        SetMessageBoxHook(Answer);
        ClearPrintErrStr();
        before = Files();
    }
    void TearDown() override {
        SetTableUpdViewFactory(nullptr);
        SetMessageBoxHook(nullptr);
        FileSystem::SetDefault(nullptr);
        dbtest::Handle::TearDown();
    }

    static CCapInfo* Shown(const char* dbName, const char* heading, int srcType) {
        CCapInfo* cap = Column(dbName);
        cap->Name = heading;
        cap->SrcType = srcType;
        cap->Type = srcType == 2 ? CCapInfo::TypeReal : srcType == 1 ? CCapInfo::TypeInteger : CCapInfo::TypeText;
        return cap;
    }
    std::vector<std::string> Files() {
        std::vector<std::string> names;
        for (const AnsiString& name : FindEntries(dir.File("").c_str(), "*", false)) names.push_back(name.str());
        return names;
    }

    CTopRuleFolder root;
    CRuleFolderTbl* orders = nullptr;
    CCapInfoList view;
    TTableUpdDlg dialog;
    std::vector<std::string> before;  // the scratch folder's files before the restructuring
};

using RuleFolderTblWorkLines = std::vector<std::string>;

}  // namespace

TEST(WorkColumnBase, NamesFromHeadings) {
    struct Case {
        const char* heading;
        int ordinal;
        const char* base;
    };
    const Case cases[] = {
        {"金額", 1, "金額"},   {"2024", 3, "カラム3"}, {"(税込)", 2, "カラム2"}, {"1月", 1, "1月"},
        {"a.b", 5, "a_b"},     {"売上 合計", 1, "売上"}, {"", 7, "カラム7"},     {"'引用'", 4, "カラム4"},
    };
    for (const Case& c : cases) EXPECT_EQ(CRuleFolderTbl::WorkColumnBase(c.heading, c.ordinal), c.base) << c.heading;
}

TEST_F(CreateWork, BuildsWorkTableAndCarriesRecordsAlongTheMapping) {
    const int children = root.Children.Count();
    std::unique_ptr<CRuleFolderTbl> work(orders->CreateWork(&dialog, &view));
    ASSERT_NE(work, nullptr) << PrintErrStr().str();
    EXPECT_TRUE(g_questions.empty());

    // The mapping, record id last.
    EXPECT_EQ(Items(dialog.OldColNames),
              (RuleFolderTblWorkLines{"受注.金額", "受注.区分", "顧客.名前", "受注.顧客", "受注.品名", "受注.__REC__ID__"}));
    EXPECT_EQ(Items(dialog.NewColNames), (RuleFolderTblWorkLines{"受注_WK1.金額", "受注_WK1.金額1", "受注_WK1.金額2", "受注_WK1.カラム4",
                                                "受注_WK1.a_b", "受注_WK1.__REC__ID__"}));
    EXPECT_EQ(dialog.RenameCount(), 5);  // the dialog showed the mapping before the record id was added
    EXPECT_EQ(dialog.RenameNew(3), "カラム4");

    // The work folder: beside the old one, not in the tree yet.
    EXPECT_EQ(work->TableName, "受注_WK1");
    EXPECT_EQ(work->Name, "受注_WK1");
    EXPECT_EQ(work->FileName, File("受注_WK1").c_str());
    EXPECT_EQ(work->Parent, &root);
    EXPECT_EQ(root.Children.Count(), children);
    EXPECT_EQ(work->CloseImage, 5);
    EXPECT_EQ(work->AcTableId, "T1");
    ASSERT_EQ(work->Children.Count(), 1);
    CRuleFolder* child = work->Children.Get(0);
    EXPECT_EQ(child->Cond, "受注_WK1.金額 > 10");
    ASSERT_GE(child->CapInfoList->Count(), 1);
    EXPECT_EQ(child->CapInfoList->Get(0)->DbName, "受注_WK1.金額");
    EXPECT_LT(child->CapInfoList->GetByColName("備考"), 0);  // no new column: dropped
    EXPECT_GE(work->CapInfoList->GetByDbName("受注_WK1.金額2"), 0);
    EXPECT_EQ(orders->Children.Get(0)->Cond, "受注.金額 > 10");  // the old tree is untouched

    // Columns of the source types; the column info of 品名 carried over.
    TStringList names, types, infos;
    work->DbHandle->GetCols3("受注_WK1", &names, &types, &infos);
    EXPECT_EQ(Items(names), (RuleFolderTblWorkLines{"__REC__ID__", "金額", "金額1", "金額2", "カラム4", "a_b"}));
    types.Delete(0);
    EXPECT_EQ(Items(types), (RuleFolderTblWorkLines{"real", "keyword", "string", "int", "string"}));
    EXPECT_EQ(infos.Strings(5), "0,既定,");

    // The caller's copy along the mapping, and the table read back by a fresh handle.
    TStringList from = dialog.OldColNames, to = dialog.NewColNames;
    from.Delete(from.Count() - 1);
    to.Delete(to.Count() - 1);
    AnsiString fromCols, toCols;
    for (int i = 0; i < from.Count(); ++i) {
        fromCols += (i ? "," : "") + from.Strings(i);
        toCols += (i ? "," : "") + to.Strings(i);
    }
    orders->DbHandle->ListStart(orders->SearchRelation("顧客"), fromCols);
    TStringList row;
    int copied = 0;
    while (orders->DbHandle->ListNext(&row)) copied += work->DbHandle->Insert(toCols, "受注_WK1", &row) ? 1 : 0;
    orders->DbHandle->ListEnd();
    EXPECT_EQ(copied, 2);
    work.reset();

    CDbHandle reader;
    ASSERT_TRUE(reader.AddFile(File("受注_WK1").c_str(), "受注_WK1"));
    std::vector<TStringList> rows;
    reader.ListStart("", "受注_WK1.金額,受注_WK1.金額1,受注_WK1.金額2,受注_WK1.カラム4,受注_WK1.a_b");
    while (reader.ListNext(&row)) rows.push_back(row);
    std::vector<std::string> lines = dbtest::Lines(rows);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (RuleFolderTblWorkLines{"100.25|卸,小売|O'Neil|7|りんご", "3.5|小売|田中|8|みかん"}));
}

TEST_F(CreateWork, CancelAndDeclinedQuestionsLeaveNoFile) {
    // Cancelled in the dialog.
    g_user = [](TTableUpdDlg*) { return TTableUpdDlg::ResultCancel; };
    EXPECT_EQ(orders->CreateWork(&dialog, &view), nullptr);
    EXPECT_EQ(Files(), before);
    // No window at all: nobody confirms, nothing is done.
    SetTableUpdViewFactory(nullptr);
    TTableUpdDlg windowless;
    EXPECT_EQ(orders->CreateWork(&windowless, &view), nullptr);
    EXPECT_EQ(Files(), before);
    SetTableUpdViewFactory(MakeView);
    g_user = PressOk;

    // The backup file exists and the user keeps it.
    ASSERT_TRUE(WriteWholeFile(File("旧受注").c_str(), "keep"));
    before = Files();
    g_answer = IDNO;
    EXPECT_EQ(orders->CreateWork(&dialog, &view), nullptr);
    EXPECT_EQ(g_questions, (RuleFolderTblWorkLines{"確認: バックアップ用のファイル " + File("旧受注") + " は既に存在します。削除してよろしいですか？"}));
    EXPECT_EQ(Files(), before);

    // The work file exists and the user keeps it.
    g_questions.clear();
    dialog.Backup = false;
    ASSERT_TRUE(WriteWholeFile(File("受注_WK1").c_str(), "not a table"));
    EXPECT_EQ(orders->CreateWork(&dialog, &view), nullptr);
    EXPECT_EQ(g_questions, (RuleFolderTblWorkLines{"確認: ファイル " + File("受注_WK1") + " は既に存在します。削除して作り直しますか？"}));
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(File("受注_WK1").c_str(), kept));
    EXPECT_EQ(kept, "not a table");

    // Agreed: the file is made anew.
    g_answer = IDYES;
    std::unique_ptr<CRuleFolderTbl> work(orders->CreateWork(&dialog, &view));
    ASSERT_NE(work, nullptr);
    TStringList names;
    work->DbHandle->GetCols3("受注_WK1", &names, nullptr, nullptr);
    EXPECT_EQ(Items(names), (RuleFolderTblWorkLines{"__REC__ID__", "金額", "金額1", "金額2", "カラム4", "a_b"}));
}

TEST_F(CreateWork, CreatingANewTableBesideTheOld) {
    g_user = [](TTableUpdDlg* d) {
        d->Update = false;
        d->SetName(TTableUpdDlg::RowCreate, TTableUpdDlg::ItemTable, "受注2");
        d->SetName(TTableUpdDlg::RowCreate, TTableUpdDlg::ItemFile, "受注2.dat");
        return TTableUpdDlg::ResultOk;
    };
    std::unique_ptr<CRuleFolderTbl> work(orders->CreateWork(&dialog, &view));
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->TableName, "受注2");
    EXPECT_EQ(work->FileName, File("受注2").c_str());
    EXPECT_EQ(dialog.NewColNames.Strings(0), "受注2.金額");
}

TEST_F(CreateWork, FailureAtAnyWriteLeavesNoFileBehind) {
    FaultFileSystem fs;
    FileSystem::SetDefault(&fs);
    bool built = false;
    for (long n = 1; n < 5000 && !built; ++n) {
        SCOPED_TRACE(n);
        fs.Reset();
        fs.FailNthWrite(n);
        ClearPrintErrStr();
        std::unique_ptr<CRuleFolderTbl> work(orders->CreateWork(&dialog, &view));
        if (work) {
            built = true;
            continue;
        }
        EXPECT_FALSE(PrintErrStr().IsEmpty());  // the failure was reported
        EXPECT_EQ(Files(), before);
    }
    EXPECT_TRUE(built);
}
