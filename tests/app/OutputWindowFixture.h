// The fixture of the output tests: the main window on a copy of the bundled sample, its message boxes
// answered with Escape and noted, an operation-log table to read back, and a folder listed by name.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/Files.h"
#include "sample/Sample.h"
#include "tests/app/RecordFixture.h"
#include "users/QvLog.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

using Records = std::vector<std::vector<std::string>>;

constexpr const char* kLogTable = "QVログ";

struct OutputWindow : ::testing::Test {
    QTemporaryDir dir;
    AnsiString out;
    // Taken when the fixture is constructed, before SetUp makes the window, so TearDown can return
    // to it.
    AnsiString cwd = GetCurrentDir();
    std::unique_ptr<TFormMain> window;
    std::unique_ptr<QTimer> driver;
    std::vector<AnsiString> boxTexts;

    void SetUp() override {
        SplashMinimumMs = 0;
        out = dir.path().toStdString().c_str();
        ASSERT_TRUE(MakeSample(TALVENOR_SAMPLE_TABLES, out));
        window = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        driver = std::make_unique<QTimer>();
        // The timer also ticks inside a modal box's own event loop, so a box opened in the middle
        // of a call is answered there instead of blocking the test.
        QObject::connect(driver.get(), &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList) {
                    // The text is read before Escape, which may close the box.
                    boxTexts.push_back(d->Label1->Caption());
                    QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        // Started before the window shows, so that boxes of the start-up are answered too.
        driver->start(5);
        window->resize(1200, 700);
        window->show();
        // Ends as soon as the tree has a root, after ten rounds at the latest.
        for (int i = 0; i < 10 && !window->TreeView1->Items()->GetFirstNode(); ++i) QApplication::processEvents();
        ASSERT_TRUE(recordtest::AddLogTable(window->TopFolder, out, kLogTable));
        QvLog->SeTableName(kLogTable);
        QvLog->SetRuleFolder(window->TopFolder);
    }
    void TearDown() override {
        // QvLog outlives the window and points at its TopFolder, so that pointer is cleared before
        // the window goes.
        driver.reset();
        QvLog->SetRuleFolder(nullptr);
        window.reset();
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
    }
    void List(const char* name) {
        TTreeNode* root = window->TreeView1->Items()->GetFirstNode();
        TTreeNode* node = nullptr;
        // Looks only at the root's direct children; of several with the same caption the last
        // wins.
        for (int i = 0; root && i < root->Count(); ++i)
            if (root->Item(i)->Text() == name) node = root->Item(i);
        ASSERT_NE(node, nullptr) << name;
        window->TreeView1->SetSelected(node);
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
    }
    void SelectAll() {
        TStringGridEx* g = window->StringGridEx1;
        // Both corners are inclusive: with 1 fixed column and row, 5 columns and 11 rows, this is
        // 1, 1 to 4, 10.
        g->SetSelection(TGridRect{g->FixedCols(), g->FixedRows(), g->ColCount() - 1, g->RowCount() - 1});
    }
    // The operation and text of every log row.
    Records Log() {
        Records r;
        // Each record holds a single string, the row's two fields joined by "|"; rows with an
        // empty operation are left out.
        for (const std::string& line : recordtest::Rows(out, kLogTable, "QVログ.操作,QVログ.本文", "QVログ.操作 <> ''"))
            r.push_back({line});
        return r;
    }
};
