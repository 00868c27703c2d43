// Column values changed on many records, records copied and moved between tables and records created from
// a master's rows, each through the confirm-and-run dialog over real tables, with the rights asked.
#include <gtest/gtest.h>

#include "RecordOpsFixture.h"
#include "folders/workers/CmdYesNoUnit.h"

namespace {

using recopstest::AllSelected;

// Runs the dialog's operation with "はい"; the processed count and the log lines.
struct Confirmed {
    Confirmed() {
        cmdtest::FakeCmdView::user = [this](TCmdYesNoDlg* d) {
            title = d->CmdName.str();
            message = d->CmdMessage.str();
            d->SetOnDone([this](TCmdYesNoDlg* done) {
                count = done->ProcessedCount();
                memo = cmdtest::LastView()->memo;
            });
            d->OKBtnClick();
        };
        cmdtest::FakeCmdView::closeWhenDone = true;
    }
    std::string title, message;
    int count = -1;
    std::vector<std::string> memo;
};

}  // namespace

TEST(RecordCopy, ColumnChangesInPlaceOrInCopies) {
    recopstest::Tables t;
    Confirmed run;
    CStringsList rows;
    t.Listed(t.ordersNode, "", rows);
    std::vector<bool> grid = AllSelected(6);
    grid[6] = false;  // five selected
    TStringList names, values;
    names.Add("受注.状態");
    values.Add("保留");
    names.Add("受注.金額");
    values.Add("7");
    names.Add("受注.番号");  // no such column: dropped, the others apply
    values.Add("9");
    CCapInfoList* caps = t.ordersNode.GetCapInfoList();

    EXPECT_FALSE(t.ordersFolder->CopyModData(caps, &rows, cmdtest::GridOf(grid), &names, &values, false));
    EXPECT_EQ(run.title, "レコード内容の変更");
    EXPECT_EQ(run.message, "表「受注」のレコード内容を変更します。\r\nカラム「受注.状態」の内容を「保留」にします。"
                           "\r\nカラム「受注.金額」の内容を「7」にします。\r\nカラム「受注.番号」の内容を「9」にします。");
    EXPECT_EQ(run.count, 5);
    EXPECT_EQ(t.rights.asked[0x08], 5);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.金額"), (std::vector<std::string>{"7", "7", "7", "7", "7", "600"}));
    EXPECT_EQ(t.Column(t.ordersNode, "受注.色"), (std::vector<std::string>{"赤", "青", "", "赤,青", "", ""}));

    // Copies: five new records carry the change, the sources stay as they are.
    values.Strings(0) = "複写";
    EXPECT_FALSE(t.ordersFolder->CopyModData(caps, &rows, cmdtest::GridOf(grid), &names, &values, true));
    EXPECT_EQ(run.title, "レコードの複写と内容の変更");
    EXPECT_EQ(run.count, 5);
    EXPECT_EQ(t.Count(t.ordersNode), 11);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.色", "受注.状態 = '複写'"),
              (std::vector<std::string>{"赤", "青", "", "赤,青", ""}));
    EXPECT_EQ(t.Column(t.ordersNode, "受注.状態", "受注.状態 = '保留'").size(), 5u);

    // A record deleted meanwhile: "レコードがありません。", the others written, the answer false.
    TStringList gone;
    gone.Add(rows.Get(0, caps->GetByDbName("受注.__REC__ID__")));
    ASSERT_TRUE(t.ordersFolder->DbHandle->DeleteRecByIds("受注", &gone));
    values.Strings(0) = "再";
    EXPECT_FALSE(t.ordersFolder->CopyModData(caps, &rows, cmdtest::GridOf(grid), &names, &values, false));
    EXPECT_EQ(run.count, 4);
    EXPECT_EQ(run.memo, std::vector<std::string>{"レコードがありません。"});
    int written = -1;
    EXPECT_FALSE(t.ordersFolder->CopyModData_b(caps, &rows, &names, &values, false, nullptr, &written));
    EXPECT_EQ(written, 5);  // all six rows, one gone

    // A change of an unrelated table's column writes nothing at all.
    names.Add("在庫.備考");
    values.Add("x");
    EXPECT_FALSE(t.ordersFolder->CopyModData_b(caps, &rows, &names, &values, false, nullptr, &written));
    EXPECT_EQ(written, 0);

    // Without the add right a copy writes nothing.
    names.Delete(3);
    values.Delete(3);
    t.rights.refusedTable = 0x01;
    EXPECT_FALSE(t.ordersFolder->CopyModData_a(caps, &rows, &names, &values));
    EXPECT_EQ(t.Count(t.ordersNode), 10);
}

TEST(RecordCopy, RecordsAreCopiedAndMovedByColumnsOfEqualName) {
    recopstest::Tables t;
    Confirmed run;
    CStringsList rows;
    t.Listed(t.ordersNode, "", rows);
    std::vector<bool> grid(7, false);
    grid[2] = grid[3] = true;
    CCapInfoList* caps = t.ordersNode.GetCapInfoList();

    EXPECT_EQ(t.stockFolder->CopyRecord(t.ordersFolder, caps, &rows, cmdtest::GridOf(grid), false), 0);
    EXPECT_EQ(run.title, "レコードの複写");
    EXPECT_EQ(run.message, "表「受注」のレコードを\r\n表「在庫」に複写します。");
    EXPECT_EQ(run.count, 2);
    EXPECT_EQ(t.Column(t.stockNode, "在庫.金額"), (std::vector<std::string>{"200", "300"}));
    EXPECT_EQ(t.Count(t.ordersNode), 6);

    // A move with the delete right refused copies nothing.
    t.rights.refusedRecord = 0x10;
    t.stockFolder->CopyRecord(t.ordersFolder, caps, &rows, cmdtest::GridOf(grid), true);
    EXPECT_EQ(run.title, "レコードの移動");
    EXPECT_EQ(run.count, 0);
    EXPECT_EQ(run.memo, std::vector<std::string>(2, "データを削除するアクセス権がありません。"));
    EXPECT_EQ(t.Count(t.stockNode), 2);

    // Allowed, each source goes once its copy is in.
    t.rights.refusedRecord = 0;
    t.stockFolder->CopyRecord(t.ordersFolder, caps, &rows, cmdtest::GridOf(grid), true);
    EXPECT_EQ(run.count, 2);
    EXPECT_EQ(t.Count(t.stockNode), 4);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.金額"), (std::vector<std::string>{"100", "400", "500", "600"}));

    // The source row gone: the run stops there.
    EXPECT_EQ(t.stockFolder->CopyRecord_a(t.ordersFolder, caps, &rows, false), 1);
    // No column in common, no record-id caption.
    EXPECT_EQ(t.customersFolder->CopyRecord_a(t.stockFolder, caps, &rows, false), -1);
    EXPECT_EQ(t.customersFolder->CopyRecord_a(t.ordersFolder, caps, &rows, false), 0);
    EXPECT_EQ(t.Count(t.customersNode), 2);
}

TEST(RecordCopy, RecordsAreCreatedFromAMasterThroughTheRelation) {
    recopstest::Tables t(recopstest::Rows{});
    Confirmed run;
    CStringsList rows;
    t.Listed(t.customersNode, "", rows);
    std::vector<bool> grid = AllSelected(2);
    CCapInfoList* caps = t.customersNode.GetCapInfoList();
    const int idCap = caps->GetByDbName("顧客.__REC__ID__");

    EXPECT_EQ(t.ordersFolder->CopyFromMaster(t.customersFolder, caps, &rows, cmdtest::GridOf(grid),
                                             "受注.顧客ID = 顧客.__REC__ID__"),
              0);
    EXPECT_EQ(run.title, "関連付いたレコードの作製");
    EXPECT_EQ(run.message, "表「受注」にレコードを作り\r\n表「顧客」と関連付けます。");
    EXPECT_EQ(run.count, 2);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.顧客ID"),
              (std::vector<std::string>{rows.Get(0, idCap).str(), rows.Get(1, idCap).str()}));

    // With changes; the master key read as given by the relation's second name.
    TStringList names, values;
    names.Add("受注.状態");
    values.Add("新規");
    names.Add("受注.金額");
    values.Add("50");
    t.ordersFolder->CopyModFromMaster(t.customersFolder, caps, &rows, cmdtest::GridOf(grid), "受注.顧客ID = 顧客.ID",
                                      &names, &values);
    EXPECT_EQ(run.count, 2);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.顧客ID", "受注.状態 = '新規'"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(t.Column(t.ordersNode, "受注.金額", "受注.状態 = '新規'"), (std::vector<std::string>{"50", "50"}));

    // A change that cannot be converted writes nothing, though the changes before it could be.
    names.Add("在庫.備考");
    values.Add("x");
    t.ordersFolder->CopyModFromMaster(t.customersFolder, caps, &rows, cmdtest::GridOf(grid), "受注.顧客ID = 顧客.ID",
                                      &names, &values);
    EXPECT_EQ(run.count, 0);
    EXPECT_EQ(run.memo, std::vector<std::string>{"カラム「在庫.備考」の内容を変換できません。"});
    EXPECT_EQ(t.Count(t.ordersNode), 4);

    // The relation the other way round, and a row whose id is no record id.
    t.ordersFolder->CopyFromMaster(t.customersFolder, caps, &rows, cmdtest::GridOf(grid), "顧客.ID = 受注.顧客ID");
    EXPECT_EQ(run.memo, std::vector<std::string>{"関連付けがありません。"});
    rows.Get(0)->Strings(idCap) = "0 OR 1 = 1";
    EXPECT_EQ(t.ordersFolder->CopyFromMaster_a(t.customersFolder, caps, &rows, "受注.顧客ID = 顧客.ID"), 1);
    EXPECT_EQ(t.Count(t.ordersNode), 5);
    // Without the add right nothing is created.
    t.rights.refusedTable = 0x01;
    EXPECT_EQ(t.ordersFolder->CopyFromMaster_a(t.customersFolder, caps, &rows, "受注.顧客ID = 顧客.ID"), 0);
    EXPECT_EQ(t.ordersFolder->CopyFromMaster_a(t.ordersFolder, caps, &rows, "受注.顧客ID = 顧客.ID"), -1);
    EXPECT_EQ(t.Count(t.ordersNode), 5);
}

TEST(RecordCopy, AChangeOfAMastersColumnSetsTheLinkedKeyAndMatchesItsValueLiterally) {
    recopstest::Tables t;
    t.ordersFolder->RelPairs.Add("顧客ID");
    t.ordersFolder->RelPairs.Add("顧客.ID");
    CStringsList rows;
    t.Listed(t.ordersNode, "", rows);
    CCapInfoList* caps = t.ordersNode.GetCapInfoList();
    TStringList names, values;
    names.Add("顧客.名前");
    values.Add("O'Neil");
    int written = -1;
    EXPECT_TRUE(t.ordersFolder->CopyModData_b(caps, &rows, &names, &values, false, nullptr, &written));
    EXPECT_EQ(written, 6);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.顧客ID"), std::vector<std::string>(6, "1"));
    // A value with quotes and operators names no customer: nothing is written.
    values.Strings(0) = "x' OR 名前 <> '";
    EXPECT_FALSE(t.ordersFolder->CopyModData_b(caps, &rows, &names, &values, false, nullptr, &written));
    EXPECT_EQ(written, 0);
    EXPECT_EQ(t.Column(t.ordersNode, "受注.顧客ID"), std::vector<std::string>(6, "1"));
}
