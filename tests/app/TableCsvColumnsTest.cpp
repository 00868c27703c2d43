// The table editor's columns from a sample file: the import dialog in column-definition mode behind the
// column tabs' hook gives one column per preview column, with its guessed type.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include "app/import/ReadCsvDlg.h"
#include "app/import/TableCsvColumns.h"
#include "editors/columns/TableColumnsFrame.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/UpDown.h"

namespace {

// Runs body on the import dialog once it shows.
void OnImportDialog(std::function<void(TReadCsvDlg*)> body) {
    QTimer::singleShot(0, [body] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TReadCsvDlg*>(w); d && d->isVisible()) return body(d);
        OnImportDialog(body);
    });
}

}  // namespace

TEST(TableCsvColumns, TheImportDialogGivesTheSampleFilesColumns) {
    // A name of this process's own, so runs of the test suite side by side do not read each other's file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("table_csv_columns_" + std::to_string(getpid()) + ".csv")).string();
    std::ofstream(file) << "code,qty,price\nA1,3,1.5\nB2,4,2.25\n";
    InstallTableCsvColumns(true);
    ASSERT_TRUE(TTableColumnsFrame::CsvColumnsHook);
    OnImportDialog([file](TReadCsvDlg* d) {
        EXPECT_TRUE(d->ColumnDefMode);
        d->SetFileName(file.c_str());
        d->PreRead();
        d->StartLineUd->SetPosition(1);
        d->OKBtn->Click();
    });
    std::vector<TCsvColumn> columns;
    EXPECT_TRUE(TTableColumnsFrame::CsvColumnsHook(nullptr, columns));
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].Name, "code");
    EXPECT_EQ(columns[0].DataType, 0);
    EXPECT_EQ(columns[1].Name, "qty");
    EXPECT_EQ(columns[1].DataType, 1);
    EXPECT_EQ(columns[2].DataType, 2);
    std::filesystem::remove(file);

    OnImportDialog([](TReadCsvDlg* d) { d->CancelBtn->Click(); });
    EXPECT_FALSE(TTableColumnsFrame::CsvColumnsHook(nullptr, columns));
    InstallTableCsvColumns(false);
    EXPECT_FALSE(TTableColumnsFrame::CsvColumnsHook);
}

// The dialog opens with the file name of the last import still filled in: 開始 at once gives that file's
// columns, as its preview shows them; the column-definition mode shows no caption of the selection panel
// and nothing of an import run.
TEST(TableCsvColumns, AFileNameTheDialogOpensWithGivesItsColumns) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("table_csv_opened_" + std::to_string(getpid()) + ".csv")).string();
    std::ofstream(file) << "code,qty\nA1,3\n";
    const AnsiString remembered = ReadCsvDlgFileName;
    ReadCsvDlgFileName = file.c_str();
    InstallTableCsvColumns(true);
    std::vector<std::string> shown;
    OnImportDialog([&shown](TReadCsvDlg* d) {
        for (QWidget* part : std::initializer_list<QWidget*>{d->ModeLabel, d->OperationLabel, d->KeepStoredCheck})
            if (part->isVisible()) shown.push_back(ToAnsi(part->property("text").toString()).str());
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    std::vector<TCsvColumn> columns;
    EXPECT_TRUE(TTableColumnsFrame::CsvColumnsHook(nullptr, columns));
    InstallTableCsvColumns(false);
    ReadCsvDlgFileName = remembered;
    std::filesystem::remove(file);
    EXPECT_EQ(shown, std::vector<std::string>{});
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].Name, "code");
    EXPECT_EQ(columns[1].DataType, 1);
}
