// The drop popups the main window gives the folder layer: the item clicked answers its tag, a dismissed
// menu -1, and the rule folder keeps the choice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "app/records/DropMenus.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"

namespace {

// Once the menu shows: clicks the item of that caption, or closes the menu when caption is empty.
void AnswerMenu(const QString& caption) {
    QTimer::singleShot(0, [caption] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) {
                for (QAction* a : m->actions())
                    if (!caption.isEmpty() && a->text() == caption) a->trigger();
                m->close();
            }
    });
}

}  // namespace

TEST(DropMenus, ThePopupsAnswerTheTagOfTheItemChosen) {
    InstallDropMenus(true);
    CRuleFolder folder(nullptr);
    AnswerMenu(QString::fromUtf16(u"移動"));
    EXPECT_EQ(folder.SelCopyMode(), 2);
    EXPECT_EQ(folder.CopyModeChoice, 2);
    AnswerMenu(QString::fromUtf16(u"キーワード消去"));
    EXPECT_EQ(folder.SelKeyChgMode(), 2);
    AnswerMenu(QString::fromUtf16(u"キーワード置換"));
    EXPECT_EQ(folder.SelKeyChgMode(), 0);
    AnswerMenu(QString());
    EXPECT_EQ(folder.SelCopyMode(), -1);
    EXPECT_EQ(folder.CopyModeChoice, -1);
    EXPECT_TRUE(FolderHooks().IsSubTotalRow);
    InstallDropMenus(false);
    EXPECT_EQ(folder.SelCopyMode(), -1);  // no window to show a menu in
}
