// The main window's folder edit and create commands on the bundled sample: the folder editing window opened
// on the selected folder and the tree refreshed with what it changed; the creation dialog reached through
// the folder definitions with the shortcut presets, and refused where there is no data handle.
#include <QTimer>

#include "SampleWindowFixture.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"

namespace {

struct FolEditCommand : SampleWindow {
    // Selects a folder of the sample and prepares the folder commands for it, as the pop-up does.
    CRuleFolder* Target(const char* path) {
        TStringList names;
        CRuleFolder::Path2FolList(path, &names);
        TTreeNode* node = w->SelectFolder(&names, true);
        EXPECT_NE(node, nullptr) << path;
        if (!node) return nullptr;
        QApplication::processEvents();
        w->PopupMenuTVPopup(nullptr);
        return w->PopupFolder ? w->PopupFolder->RuleFolder : nullptr;
    }
};

TEST_F(FolEditCommand, EditOpensTheWindowOnTheFolderAndRefreshesTheTree) {
    CRuleFolder* year = Target("売上/2024年");
    ASSERT_NE(year, nullptr);
    const AnsiString path = year->GetFullName();
    AnsiString caption;
    bool seen = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TEditAllFolDlg*>(top); d && d->isVisible() && !seen) {
                seen = true;
                caption = d->Caption();
                d->EditFrame->Pages->SetActivePage(d->EditFrame->SheetBasic);
                d->EditFrame->EditName->SetText("2024年度");
                d->EditFrame->ActUpdate->Execute();
                d->ActClose->Execute();
            }
    });
    driver.start(10);
    ASSERT_TRUE(w->FolEdit->Enabled());
    w->FolEdit->Execute();
    driver.stop();
    ASSERT_TRUE(seen);
    EXPECT_EQ(caption, "フォルダ編集 - " + path);
    EXPECT_EQ(year->Name, "2024年度");
    EXPECT_NE(Node("2024年度"), nullptr);
    EXPECT_EQ(Node("2024年"), nullptr);
    EXPECT_EQ(w->PopupFolder, nullptr);
    EXPECT_FALSE(w->TreeRefreshOff);
}

TEST_F(FolEditCommand, CreateReachesTheDialogThroughTheFolderWithTheShortcutPresets) {
    struct Call {
        CRuleFolder* parent;
        int tag;
        AnsiString name, path;
    };
    std::vector<Call> calls;
    FolderHooks().CreateDialog = [&](CRuleFolder* parent, int tag, const AnsiString& name, const AnsiString& path) {
        calls.push_back({parent, tag, name, path});
        return 0;
    };
    CRuleFolder* year = Target("売上/2024年");
    ASSERT_NE(year, nullptr);
    w->FolCreate5->Execute();
    w->FolCreate3->Execute();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].parent, year);
    EXPECT_EQ(calls[0].tag, 5);
    EXPECT_EQ(calls[0].name, "2024年");
    EXPECT_EQ(calls[0].path, w->PopupFolder->GetFullName(true));
    EXPECT_EQ(calls[1].tag, 3);
    EXPECT_EQ(calls[1].name, "");  // only a shortcut is preset
    EXPECT_EQ(calls[1].path, "");
    FolderHooks().CreateDialog = nullptr;

    // A folder without a data handle cannot take a child.
    CRuleFolder lone(nullptr);
    EXPECT_EQ(lone.Create(nullptr, 2), -1);
}

TEST_F(FolEditCommand, FastEnumerationIsNeverOffered) {
    ASSERT_NE(Target("売上/2024年"), nullptr);
    EXPECT_FALSE(w->FolFast->Enabled());
}

}  // namespace
