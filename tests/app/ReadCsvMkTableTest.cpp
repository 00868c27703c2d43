// The import dialog's 表作成 as a user meets it: a table fitted to a sample file headed 品名,単価,入荷日 is
// proposed in the table editor (a string, an integer and, after its question, a 10桁日付 column), made
// with its file, bound to the dialog, and 開始 imports every row into it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/boxes/QvMessageDlg.h"
#include "app/import/ReadCsvDlg.h"
#include "editors/columns/TableColumnsFrame.h"
#include "editors/tables/EditTableDlg.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "io/PdReadingTh.h"
#include "io/ReadCsvParam.h"
#include "query/handle/DbHandle.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "tests/recfile/OxTestUtil.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/UpDown.h"
#include "vcl/QtText.h"

namespace {

// Answers every box with its default button and fills the table editor once, until stopped.
struct ReadCsvMkTableUser {
    std::vector<std::string> boxes;
    std::vector<std::string> columns;
    std::string file;
    bool stop = false;
    QObject alive;  // a pending look ends with the watcher
    void Watch() {
        QTimer::singleShot(5, &alive, [this] {
            if (stop) return;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = dynamic_cast<TQvMessageDlg*>(w); box && box->isVisible()) {
                    boxes.push_back(ToAnsi(box->Label1->text()).str());
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
                    break;
                }
                if (auto* editor = dynamic_cast<TEditTableDlg*>(w); editor && editor->isVisible()) {
                    for (int i = 0; i < editor->Columns->ListBox3->Count(); ++i)
                        columns.push_back(editor->Columns->ListBox3->Items(i).str());
                    editor->Edit2Memo->AddLine(file.c_str());
                    editor->OKBtn->click();
                    break;
                }
            }
            Watch();
        });
    }
};

int Yes(const AnsiString&, const AnsiString&, int) { return IDYES; }

}  // namespace

TEST(ReadCsvMkTable, TheImportDialogMakesATableFromTheSampleAndImportsIntoIt) {
    oxtest::TempDir dir;
    const std::string csv = dir.File("仕入.csv");
    ASSERT_TRUE(WriteWholeFile(csv.c_str(), "品名,単価,入荷日\nりんご,120,2024/01/05\nみかん,80,2024/02/10\n"));
    SetMessageBoxHook(Yes);
    CTopRuleFolder root;
    auto* other = new CRuleFolderTbl(nullptr);
    other->TableName = "既存";
    other->FileName = dir.File("kizon.oxr").c_str();
    root.AddChild(other);

    TReadCsvDlg dialog;
    dialog.SetItems(other);
    dialog.SetFileName(csv.c_str());
    dialog.PreRead();
    dialog.StartLineUd->SetPosition(1);
    ReadCsvMkTableUser user;
    user.file = dir.File("仕入");
    user.Watch();
    dialog.MkTable(dialog.CreateTabBtn);
    user.stop = true;

    EXPECT_EQ(user.columns, (std::vector<std::string>{"品名", "単価", "入荷日"}));
    ASSERT_FALSE(user.boxes.empty());
    EXPECT_NE(user.boxes[0].find("入荷日 を日付とし"), std::string::npos);
    ASSERT_EQ(root.Children.Count(), 2);
    auto* made = dynamic_cast<CRuleFolderTbl*>(root.Children.Get(1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TableName, "仕入");
    EXPECT_EQ(dialog.GetTableName(), "仕入");
    TStringList names, types, infos, pairs;
    made->GetDbHandle()->GetCols4("仕入", &names, &types, &infos, &pairs);
    ASSERT_EQ(names.Count(), 4);  // the record id first
    EXPECT_EQ(types.Strings(1), "string");
    EXPECT_EQ(types.Strings(2), "int");
    EXPECT_NE(infos.Strings(3), "0,,");  // the date input rule

    // 開始 imports both rows.
    dialog.StartLineUd->SetPosition(2);
    TReadingTh worker(true);
    dialog.GetReadCsvParam(worker.Param.get());
    worker.Start();
    worker.WaitFor();
    CDbHandle* handle = made->GetDbHandle();
    handle->ListStart("", "仕入.品名");
    TStringList row;
    int rows = 0;
    for (int r; (r = handle->ListNextNB(&row)) >= 0;) rows += r == 1;
    EXPECT_EQ(rows, 2);
    SetMessageBoxHook(nullptr);
}
