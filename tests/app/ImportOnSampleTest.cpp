// The import dialog opened from the main window on the bundled sample, as a user reaches it: データ →
// CSV取込 on a listed folder, its pages and pickers driven by clicks.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTabBar>

#include "SampleWindowFixture.h"
#include "app/import/ReadCsvDlg.h"
#include "app/import/SelectFolderDlg.h"
#include "folders/defs/RuleFolder.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ImageList.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PageControl.h"

namespace {

QImage IconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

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
