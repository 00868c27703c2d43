// Result rows dropped on folders over real tables: values set from the target's condition, keywords added
// and erased, records copied, moved and linked into other tables, the confirmation switch, the log rows
// and the rights asked per record.
#include <gtest/gtest.h>

#include "RecordOpsFixture.h"
#include "folders/workers/CmdYesNoUnit.h"
#include "folders/workers/ListPorts.h"
#include "script/QvStrMacro.h"

namespace {

using recopstest::AllSelected;

// A node for a new condition folder under parent's folder, with cond as the folder's and the node's own.
struct Target {
    Target(CDbFolder& parent, const AnsiString& cond) : node(&parent) {
        folder = parent.RuleFolder->CreateChild();
        folder->Cond = cond;
        node.RuleFolder = folder;
        node.Name = "先";
        node.Cond = cond;
    }
    CRuleFolder* folder;
    CDbFolder node;
};

}  // namespace

TEST(RecordDrop, SameTableDropSetsTheConditionsValueOnChangedRowsOnly) {
    recopstest::Tables t;
    t.ConfirmDialogs();
    CStringsList rows;
    t.Listed(t.ordersNode, "", rows);
    ASSERT_EQ(rows.Count(), 6);
    std::vector<bool> grid = AllSelected(6);
    Target shipped(t.ordersNode, "状態 = '出荷済'");
    CCapInfoList* caps = t.ordersNode.GetCapInfoList();

    EXPECT_TRUE(shipped.node.IsDropOK(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false));
    EXPECT_FALSE(shipped.node.Drop(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false));

    EXPECT_EQ(t.Column(t.ordersNode, "受注.状態"), std::vector<std::string>(6, "出荷済"));
    EXPECT_EQ(t.rights.asked[0x08], 4);  // one update per changed row
    ASSERT_EQ(t.shown.size(), 1u);
    EXPECT_EQ(t.shown[0], "内容の変更|カラム「状態」の内容を「出荷済」にします。\r\n");
    ASSERT_EQ(t.log.size(), 2u);
    EXPECT_EQ(t.log[0], "ログ|受注|データドロップ|カラム「状態」の内容を「出荷済」にします。\r\n");
    EXPECT_EQ(t.log[1], "ログ|受注|データドロップ|処理したレコードは 6 件。");
    EXPECT_TRUE(t.popups.empty());

    // A column the result shows but does not let the user edit is not set: nothing is left to do.
    caps->Get(caps->GetByDbName("受注.状態"))->Editable = false;
    EXPECT_FALSE(shipped.node.IsDropOK(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false));
    // Nor is a condition that is not a conjunction of column = literal.
    caps->Get(caps->GetByDbName("受注.状態"))->Editable = true;
    Target either(t.ordersNode, "状態 = '新規' OR 状態 = '受付'");
    EXPECT_FALSE(either.node.IsDropOK(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false));
}

TEST(RecordDrop, KeywordsAreAddedOnceAndErased) {
    struct Case {
        int choice;  // of the keyword popup
        const char* value;
        const char* after;
    } cases[] = {
        {1, "緑", "赤,青,緑"},
        {1, "青", "赤, 青"},  // already there: the cell stays as it was, blank included
        {2, "赤", "青"},
        {2, "黄", "赤, 青"},
        {-1, "緑", "赤, 青"},  // the popup dismissed: nothing happens, no dialog
    };
    for (const Case& c : cases) {
        recopstest::Tables t({{"1", "新規", "赤, 青", "100"}});
        t.ConfirmDialogs();
        t.popupAnswer = c.choice;
        CStringsList rows;
        t.Listed(t.ordersNode, "", rows);
        std::vector<bool> grid = AllSelected(1);
        Target colour(t.ordersNode, AnsiString("色 = '") + c.value + "'");
        colour.node.Drop(&t.ordersNode, t.ordersNode.GetCapInfoList(), &rows, cmdtest::GridOf(grid), false);
        EXPECT_EQ(t.popups, std::vector<std::string>{"キーワード追加"}) << c.value;
        EXPECT_EQ(t.Column(t.ordersNode, "受注.色"), std::vector<std::string>{c.after}) << c.value;
        EXPECT_EQ(t.shown.size(), c.choice < 0 ? 0u : 1u) << c.value;
    }
}

TEST(RecordDrop, RowsOfAnUnrelatedTableAreCopiedOrMovedByTheirSharedColumns) {
    recopstest::Tables t;
    t.ConfirmDialogs();
    CStringsList rows;
    t.Listed(t.ordersNode, "", rows);
    std::vector<bool> grid(7, false);
    grid[1] = grid[4] = true;  // 新規/赤/100 and 出荷済/赤,青/400
    CCapInfoList* caps = t.ordersNode.GetCapInfoList();
    EXPECT_EQ(t.stockFolder->CountCopyCol(caps, t.ordersFolder), 3);
    EXPECT_TRUE(t.stockNode.IsDropOK(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false));
    EXPECT_TRUE(t.popups.empty());  // asking shows nothing

    // "移動" with the delete right refused: nothing is copied, the sources stay.
    t.popupAnswer = 2;
    t.rights.refusedRecord = 0x10;
    t.stockNode.Drop(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false);
    EXPECT_EQ(t.popups, std::vector<std::string>{"コピー"});
    EXPECT_EQ(t.Count(t.stockNode), 0);
    EXPECT_EQ(t.Count(t.ordersNode), 6);
    ASSERT_EQ(t.log.size(), 2u);
    EXPECT_EQ(t.log[0], "ログ|在庫|データドロップ|表「受注」のレコードを\r\n表「在庫」に移動します。\r\n"
                        "データを削除するアクセス権がありません。\r\nデータを削除するアクセス権がありません。");

    // "移動" allowed: the shared columns are copied and the sources deleted.
    t.rights.refusedRecord = 0;
    t.stockNode.Drop(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false);
    EXPECT_EQ(t.Column(t.stockNode, "在庫.金額"), (std::vector<std::string>{"100", "400"}));
    EXPECT_EQ(t.Column(t.stockNode, "在庫.色"), (std::vector<std::string>{"赤", "赤,青"}));
    EXPECT_EQ(t.Column(t.stockNode, "在庫.備考"), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(t.Column(t.ordersNode, "受注.金額"), (std::vector<std::string>{"200", "300", "500", "600"}));
    EXPECT_EQ(t.shown.back(), "レコードの移動|表「受注」のレコードを\r\n表「在庫」に移動します。\r\n");

    // The copy key copies without the popup; the sources stay.
    CStringsList left;
    t.Listed(t.ordersNode, "", left);
    std::vector<bool> first(5, false);
    first[1] = true;
    t.popups.clear();
    t.stockNode.Drop(&t.ordersNode, caps, &left, cmdtest::GridOf(first), true);
    EXPECT_TRUE(t.popups.empty());
    EXPECT_EQ(t.Count(t.stockNode), 3);
    EXPECT_EQ(t.Count(t.ordersNode), 4);
    EXPECT_EQ(t.shown.back(), "レコードの複写|表「受注」のレコードを\r\n表「在庫」に複写します。\r\n");

    // "キャンセル" and a dismissed popup: nothing happens, no dialog.
    const size_t dialogs = t.shown.size();
    for (int answer : {0, -1}) {
        t.popupAnswer = answer;
        t.stockNode.Drop(&t.ordersNode, caps, &left, cmdtest::GridOf(first), false);
    }
    EXPECT_EQ(t.shown.size(), dialogs);
    EXPECT_EQ(t.Count(t.stockNode), 3);
}

TEST(RecordDrop, RowsOfARelatedTableGetOneLinkedRecordEach) {
    recopstest::Tables t(recopstest::Rows{});
    t.ordersFolder->RelPairs.Add("顧客ID");
    t.ordersFolder->RelPairs.Add("顧客.ID");
    t.ConfirmDialogs();
    CStringsList rows;
    t.Listed(t.customersNode, "", rows);
    std::vector<bool> grid = AllSelected(2);
    Target fresh(t.ordersNode, "状態 = '新規'");
    fresh.node.Drop(&t.customersNode, t.customersNode.GetCapInfoList(), &rows, cmdtest::GridOf(grid), false);
    EXPECT_TRUE(t.popups.empty());
    EXPECT_EQ(t.Column(t.ordersNode, "受注.顧客ID"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(t.Column(t.ordersNode, "受注.状態"), (std::vector<std::string>{"新規", "新規"}));
    EXPECT_EQ(t.Column(t.ordersNode, "受注.金額"), (std::vector<std::string>{"", ""}));
    ASSERT_EQ(t.shown.size(), 1u);
    EXPECT_EQ(t.shown[0],
              "関連付いたレコードの作製、内容の変更|表「受注」にレコードを作り\r\n表「顧客」と関連付けします。\r\n"
              "カラム「状態」の内容を「新規」にします。\r\n");

    // The relation read by LexRecCond: its shape and its columns.
    TStringList cols;
    t.ordersFolder->DbHandle->GetCols2("受注", &cols, nullptr);
    CCapInfoList* caps = t.customersNode.GetCapInfoList();
    struct Case {
        const char* relation;
        const char* message;
    } cases[] = {
        {"受注.顧客ID = 顧客.ID", ""},
        {"顧客.ID = 受注.顧客ID", "関連付けがありません。"},
        {"受注.顧客ID = 顧客.ID AND 受注.状態 = 顧客.名前", "関連付けがありません。"},
        {"受注.顧客ID = '1'", "関連付けがありません。"},
        {"受注.顧客ID = 顧客.番号", "カラム 顧客.番号 が見つかりません。"},
        {"受注.番号 = 顧客.ID", "カラム 受注.番号 が見つかりません。"},
    };
    for (const Case& c : cases) {
        int target = -1, cap = -1;
        AnsiString message;
        EXPECT_EQ(CRuleFolder::LexRecCond(c.relation, "受注", &cols, caps, target, cap, message), !*c.message);
        EXPECT_EQ(message.str(), c.message) << c.relation;
        if (!*c.message) { EXPECT_EQ(cols.Strings(target), "顧客ID"); }
    }
}

TEST(RecordDrop, DropParametersAreLiteralTermsAndTheirValuesStayValues) {
    recopstest::Tables t;
    // A value with quotes, operators and a formula, quoted into the condition the one way values are.
    const AnsiString odd = "x' OR 状態 <> 'y $(1+1)";
    struct Case {
        AnsiString cond;
        bool shaped;
        std::vector<std::string> names, values;
    } cases[] = {
        {"状態 = '出荷済' AND 受注.金額 = 5", true, {"受注.状態", "受注.金額"}, {"出荷済", "5"}},
        {"状態 = '$(1+1)'", true, {"受注.状態"}, {"2"}},  // a formula a person wrote runs
        {"状態 = " + TQvStrMacro::CondStr(odd), true, {"受注.状態"}, {odd.str()}},
        {"状態 = '新規' OR 状態 = '受付'", false, {}, {}},
        {"状態 <> '新規'", false, {}, {}},
        {"(状態 = '新規')", false, {}, {}},
        {"状態 = 金額", false, {}, {}},
        {"NOT 状態 = '新規'", false, {}, {}},
        {"状態 = '新規' AND", false, {}, {}},
        {"", false, {}, {}},
    };
    for (const Case& c : cases) {
        Target target(t.ordersNode, c.cond);
        TStringList names, values;
        EXPECT_EQ(target.folder->GetDropParams(&target.node, &names, &values), c.shaped) << c.cond.str();
        std::vector<std::string> n, v;
        for (int i = 0; i < names.Count(); ++i) n.push_back(names.Strings(i).str());
        for (int i = 0; i < values.Count(); ++i) v.push_back(values.Strings(i).str());
        EXPECT_EQ(n, c.names) << c.cond.str();
        EXPECT_EQ(v, c.values) << c.cond.str();
    }
    AnsiString name, value;
    Target first(t.ordersNode, "状態 = '新規' OR 金額 > 1");
    EXPECT_TRUE(first.folder->GetDropParam(&first.node, name, value));
    EXPECT_EQ(name, "状態");
    EXPECT_EQ(value, "新規");

    // Dropped, the odd value lands in the cell as it is, on the dropped row only.
    t.ConfirmDialogs();
    CStringsList rows;
    t.Listed(t.ordersNode, "", rows);
    std::vector<bool> grid(7, false);
    grid[1] = true;
    Target odds(t.ordersNode, "状態 = " + TQvStrMacro::CondStr(odd));
    odds.node.Drop(&t.ordersNode, t.ordersNode.GetCapInfoList(), &rows, cmdtest::GridOf(grid), false);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.状態"),
              (std::vector<std::string>{odd.str(), "出荷済", "新規", "出荷済", "受付", "受付"}));
}

TEST(RecordDrop, TheConfirmationCanBeTurnedOffForTheRestOfTheRun) {
    recopstest::Tables t;
    CStringsList rows;
    t.Listed(t.ordersNode, "", rows);
    std::vector<bool> grid = AllSelected(6);
    Target target(t.ordersNode, "状態 = '受付'");
    CCapInfoList* caps = t.ordersNode.GetCapInfoList();
    int asked = 0;

    // Ticked and declined: nothing written, and the next drop asks again.
    cmdtest::FakeCmdView::user = [&](TCmdYesNoDlg* d) {
        ++asked;
        EXPECT_TRUE(d->CheckBox2Visible);
        d->CheckBox2Checked = true;
        d->CancelBtnClick();
    };
    target.node.Drop(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false);
    EXPECT_TRUE(CRuleFolder::DropConfirm);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.状態", "受注.状態 = '受付'").size(), 2u);

    // Ticked and confirmed: this drop runs, and the next one runs without the dialog.
    cmdtest::FakeCmdView::user = [&](TCmdYesNoDlg* d) {
        ++asked;
        d->CheckBox2Checked = true;
        d->OKBtnClick();
    };
    cmdtest::FakeCmdView::closeWhenDone = true;
    std::vector<bool> one(7, false);
    one[1] = true;
    target.node.Drop(&t.ordersNode, caps, &rows, cmdtest::GridOf(one), false);
    EXPECT_FALSE(CRuleFolder::DropConfirm);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.状態", "受注.状態 = '受付'").size(), 3u);

    Target back(t.ordersNode, "状態 = '新規'");
    back.node.Drop(&t.ordersNode, caps, &rows, cmdtest::GridOf(one), false);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.状態", "受注.状態 = '新規'").size(), 2u);
    EXPECT_EQ(t.log.size(), 4u);  // two rows per drop that ran
}

TEST(RecordDrop, RefusedUpdatesAndForeignIdsAreSkippedAndCounted) {
    recopstest::Tables t;
    t.ConfirmDialogs();
    CStringsList rows;
    t.Listed(t.ordersNode, "", rows);
    // A row whose id cell is no record id (a condition riding in) and one refused by the update right.
    const int idCap = t.ordersNode.GetCapInfoList()->GetByDbName("受注.__REC__ID__");
    rows.Get(0)->Strings(idCap) = "1 OR 1 = 1";
    std::vector<bool> grid(7, false);
    grid[1] = grid[3] = true;
    t.rights.refusedRecord = 0x08;
    int count = -1;
    std::vector<std::string> memo;
    cmdtest::FakeCmdView::user = [&](TCmdYesNoDlg* d) {
        d->SetOnDone([&](TCmdYesNoDlg* done) {
            count = done->ProcessedCount();
            memo = cmdtest::LastView()->memo;
        });
        d->OKBtnClick();
    };
    Target target(t.ordersNode, "状態 = '出荷済'");
    target.node.Drop(&t.ordersNode, t.ordersNode.GetCapInfoList(), &rows, cmdtest::GridOf(grid), false);
    EXPECT_EQ(count, 0);  // neither row was changed
    EXPECT_EQ(memo, (std::vector<std::string>{"レコードID「1 OR 1 = 1」は正しくありません。",
                                              "データを更新するアクセス権がありません。"}));
    EXPECT_EQ(t.Column(t.ordersNode, "受注.状態", "受注.状態 = '出荷済'").size(), 2u);
}

TEST(RecordDrop, TheFoldersProcessRunsOnDroppedRowsAndAMenuRunGoesOnWithTheListing) {
    recopstest::Tables t;
    t.ConfirmDialogs();
    CStringsList rows;
    t.Listed(t.ordersNode, "", rows);
    std::vector<bool> grid(7, false);
    grid[1] = grid[2] = true;
    CCapInfoList* caps = t.ordersNode.GetCapInfoList();
    // A folder without values of its own whose process runs on drops.
    Target marked(t.ordersNode, "");
    marked.folder->SearchCmdName = "印付け";
    marked.folder->SearchCmdNote = "金額を消します。";
    marked.folder->SearchCmd = "setvalue('金額', '0'), '済'";
    marked.folder->ActionFlags = 0x80 | 0x400;
    EXPECT_TRUE(marked.node.IsDropOK(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false));
    marked.node.Drop(&t.ordersNode, caps, &rows, cmdtest::GridOf(grid), false);
    EXPECT_EQ(t.shown.back(), "印付け|金額を消します。");
    EXPECT_EQ(t.Column(t.ordersNode, "受注.金額"), (std::vector<std::string>{"0", "0", "300", "400", "500", "600"}));
    EXPECT_EQ(t.log.front(), "ログ|受注|データドロップ|金額を消します。\r\n済\r\n済");

    // The menu process over the first two rows shown goes on with the listing's rows not shown yet.
    struct Shown : CRecidRegistry {
        int AddRec(TStringList* row) override { return ids.insert(row->Strings(id).str()).second ? 0 : -1; }
        int id = 0;
        std::set<std::string> ids;
    } shown;
    shown.id = caps->GetByDbName("受注.__REC__ID__");
    t.ordersFolder->SetListViewRecids(&shown);
    t.ordersFolder->SearchCmdName = "受付";
    t.ordersFolder->SearchCmd = "setvalue('状態', '受付済')";
    t.ordersFolder->ActionFlags = 0x80 | 0x200;
    t.ordersNode.ListStart2("");
    CStringsList first;
    TStringList row;
    for (int r; first.Count() < 2 && (r = t.ordersNode.ListNextNB(&row)) >= 0;)
        if (r == 1) first.Add(new TStringList(row));
    shown.AddRec(first.Get(0));
    shown.AddRec(first.Get(1));
    shown.AddRec(rows.Get(3));  // shown before in another way: not processed again
    cmdtest::FakeCmdView::user = [](TCmdYesNoDlg* d) {
        EXPECT_TRUE(d->CheckBox1Enabled);
        d->CheckBox1Checked = true;
        d->RadioIndex = 0;
        d->OKBtnClick();
    };
    EXPECT_TRUE(t.ordersNode.DoCommand(RfCmdMenu, caps, &first, 0, nullptr));
    t.ordersNode.ListEnd();
    t.ordersFolder->SetListViewRecids(nullptr);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.状態"),
              (std::vector<std::string>{"受付済", "受付済", "受付済", "出荷済", "受付済", "受付済"}));
}
