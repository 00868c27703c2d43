// The import dialog opened from the main window on the bundled sample, as a user reaches it: データ →
// CSV取込 on a listed folder, its pages and pickers driven by clicks.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTabBar>
#include <QUrl>

#include <fstream>

#include "SampleWindowFixture.h"
#include "app/import/ReadCsvDlg.h"
#include "app/import/SelectFolderDlg.h"
#include "folders/defs/RuleFolder.h"
#include "query/handle/DbHandle.h"
#include "query/select/RecFileList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PageControl.h"
#include "views/MavoGrid.h"

namespace {

QImage IconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

// The invoice numbers of the sales table in folder, read afresh.
std::vector<std::string> InvoiceNumbers(const std::string& folder) {
    CDbHandle handle;
    EXPECT_TRUE(handle.AddFile(AnsiString(folder) + "/売上.oxr", "売上"));
    CRecFileList* files = handle.GetRecFileList();
    files->SetOnFetch([](CRecSelect*, int) { return true; });
    std::vector<std::string> numbers;
    if (files->Select("伝票番号", "売上", ""))
        for (TStringList row; files->Fetch(&row);) numbers.push_back(row[0].str());
    return numbers;
}

}  // namespace

// 表選択 lists every table folder with the folder's own picture from the main window's folder icons, as
// the tree shows it.
TEST_F(SampleWindow, TheImportsTablePickerDrawsEachTableWithItsFolderIcon) {
    List("売上");
    std::vector<std::string> listed;
    int drawn = 0;
    QTimer steps;
    WhenModalShown<TReadCsvDlg>(steps, [&](TReadCsvDlg* d) {
        QTabBar* tabs = d->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTimer* again = &steps;
        WhenModalShown<TSelectFolderDlg>(*again, [&](TSelectFolderDlg* pick) {
            for (int i = 0; i < pick->FolderListBox->count(); ++i) {
                QListWidgetItem* item = pick->FolderListBox->item(i);
                auto* table = static_cast<CRuleFolder*>(item->data(Qt::UserRole).value<void*>());
                listed.push_back(ToAnsi(item->text()).str());
                ASSERT_NE(table, nullptr);
                const int index = std::max(0, table->GetImageIndex(false));
                EXPECT_FALSE(item->icon().isNull()) << listed.back();
                if (!item->icon().isNull() && IconImage(item->icon()) == IconImage(w->ImageList1->Icon(index))) ++drawn;
            }
            QTest::mouseClick(pick->Button2, Qt::LeftButton);
        });
        QTest::mouseClick(d->SelectTabBtn, Qt::LeftButton);
        again->stop();
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    ChooseMenu(w->MainMenu2, "データ", "CSV取込");
    ASSERT_FALSE(listed.empty());
    EXPECT_NE(std::find(listed.begin(), listed.end(), AnsiString("売上").str()), listed.end());
    EXPECT_EQ(drawn, static_cast<int>(listed.size()));
}

// 表選択 binds the dialog to another table: the preview then has that table's places, or as many columns
// as the previewed file has fields when it has more; the places the first table had beyond that go, and the
// definition grids follow. 売上 has seven columns, 商品 four; 商品 was never listed, so its columns have no
// measured width yet and still show whole headings.
TEST_F(SampleWindow, TheTableChosenInThePickerGivesThePreviewItsColumns) {
    List("売上");
    const std::string folder = dir.path().toStdString();
    struct Case {
        const char* line;
        int columns;
    };
    for (const Case& c : {Case{"P90,鉛筆,文具,80,余り\r\n", 5}, Case{"P90,鉛筆\r\n", 4}}) {
        const std::string path = folder + "/fields.csv";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.line;
        std::vector<std::string> headings;
        int before = 0, defColumns = 0;
        QTimer steps;
        WhenModalShown<TReadCsvDlg>(steps, [&](TReadCsvDlg* d) {
            QTest::mouseClick(d->FileNameEdit, Qt::LeftButton);
            TypeKey(Qt::Key_A, Qt::ControlModifier);
            TypeText(QString::fromStdString(path));
            TypeKey(Qt::Key_Return);
            before = d->Preview->ColCount();
            QTabBar* tabs = d->PageControl1->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            QTimer* again = &steps;
            WhenModalShown<TSelectFolderDlg>(*again, [&](TSelectFolderDlg* pick) {
                QListWidget* list = pick->FolderListBox;
                QListWidgetItem* products = nullptr;
                for (int i = 0; i < list->count(); ++i)
                    if (ToAnsi(list->item(i)->text()) == "商品") products = list->item(i);
                ASSERT_NE(products, nullptr);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(products).center());
                QTest::mouseClick(pick->Button1, Qt::LeftButton);
            });
            QTest::mouseClick(d->SelectTabBtn, Qt::LeftButton);
            again->stop();
            for (int col = 0; col < d->Preview->ColCount(); ++col) {
                const AnsiString heading = d->Preview->Cells(col, 0).Trim();
                headings.push_back(heading.str());
                if (!heading.IsEmpty()) {
                    EXPECT_GE(d->Preview->ColWidths(col), d->Preview->fontMetrics().horizontalAdvance(ToQString(heading)))
                        << heading.str();
                }
            }
            defColumns = d->DefGrid->ColCount();
            QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
        ChooseMenu(w->MainMenu2, "データ", "CSV取込");
        EXPECT_EQ(before, 7) << c.line;
        std::vector<std::string> expected = {"商品コード", "商品名", "分類", "単価"};
        expected.resize(static_cast<size_t>(c.columns));
        EXPECT_EQ(headings, expected) << c.line;
        EXPECT_EQ(defColumns, c.columns + 1) << c.line;
    }
}

// Files dropped on the window go through the import dialog: a later file is imported without a dialog of
// its own only once 開始 was confirmed for every file. The user cancels the dialog of the first file: the
// second file shows the dialog again, is cancelled too, and the table is as it was.
TEST_F(SampleWindow, AfterACancelledImportDialogTheNextDroppedFileAsksAgain) {
    List("売上");
    const std::string folder = dir.path().toStdString();
    std::vector<QUrl> urls;
    for (const char* name : {"drop1.csv", "drop2.csv"}) {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << "90001,2025/01/05,C001,P01,1,100,x\r\n";
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    const std::vector<std::string> before = InvoiceNumbers(folder);
    std::vector<std::string> shown;  // the file name each dialog showed
    QTimer steps;
    std::function<void(TReadCsvDlg*)> cancel = [&](TReadCsvDlg* d) {
        shown.push_back(d->GetFileName().str());
        WhenModalShown<TReadCsvDlg>(steps, cancel);
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    };
    WhenModalShown<TReadCsvDlg>(steps, cancel);
    QMimeData data;
    data.setUrls(QList<QUrl>(urls.begin(), urls.end()));
    const QPoint at = w->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &drop);
    steps.stop();
    ASSERT_EQ(shown.size(), 2u) << "rows before " << before.size() << ", after " << InvoiceNumbers(folder).size();
    EXPECT_NE(shown[1].find("drop2.csv"), std::string::npos) << shown[1];
    EXPECT_EQ(InvoiceNumbers(folder), before);
}
