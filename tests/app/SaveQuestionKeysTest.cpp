// The save question of a closing main window on the bundled sample, answered with the letters its buttons
// mark (はい(&Y), いいえ(&N), キャンセル(&C)) pressed alone on the focused button: キャンセル keeps the
// window open, いいえ closes it leaving the tree file as it was, はい writes the change into it. The tree
// file is read afresh after each answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "SampleWindowFixture.h"
#include "app/boxes/QvMessageDlg.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "vcl/QtText.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/TreeView.h"

namespace {

const char* const kLarge = "大口取引（10万円以上）";

struct SaveQuestionKeys : SampleWindow {
    // The folder 大口取引 deleted with the Delete key in the tree, its question answered with Return.
    void DeleteLargeDeals() {
        Node("売上")->Expand(false);
        QApplication::processEvents();
        TTreeNode* node = Node(kLarge);
        ASSERT_NE(node, nullptr);
        w->TreeView1->scrollToItem(node);
        QApplication::processEvents();
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w->TreeView1->visualItemRect(node).center());
        QApplication::processEvents();
        ASSERT_EQ(w->TreeView1->Selected(), Node(kLarge));
        answers = {Qt::Key_Return};
        QTest::keyClick(w->TreeView1, Qt::Key_Delete);
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        ASSERT_EQ(Node(kLarge), nullptr);
        // From here the boxes are answered by the test's own keys.
        answerer->stop();
    }
    // Closes the window from its title bar and answers the box that shows with key, pressed alone on the
    // box's focused widget; the texts of the boxes that showed.
    std::vector<std::string> CloseAnswering(Qt::Key key) {
        std::vector<std::string> seen;
        QTimer press;
        QObject::connect(&press, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    seen.push_back(ToAnsi(d->Label1->text()).str());
                    QApplication::setActiveWindow(d);
                    QWidget* focused = QApplication::focusWidget();
                    QTest::keyClick(focused && d->isAncestorOf(focused) ? focused : d, key);
                    // A key that answers nothing leaves the box: it is closed, and the test sees two.
                    QApplication::processEvents();
                    if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        press.start(5);
        w->close();
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        press.stop();
        return seen;
    }
    // Whether the tree file, read afresh, holds 大口取引 under 売上.
    bool FileHoldsLargeDeals() {
        CTopRuleFolder reread;
        reread.SetIniFileName("talvenor-sample", "talvenor-sample");
        EXPECT_TRUE(reread.ReadFromFile());
        return ChildNamed(ChildNamed(&reread, "売上"), kLarge) != nullptr;
    }
};

const std::vector<std::string> kQuestion{"フォルダに変更があります。保存しますか？"};

TEST_F(SaveQuestionKeys, CancelKeepsTheWindowAndNoLeavesTheFileAsItWas) {
    DeleteLargeDeals();
    ASSERT_TRUE(FileHoldsLargeDeals());
    EXPECT_EQ(CloseAnswering(Qt::Key_C), kQuestion);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(FileHoldsLargeDeals());
    EXPECT_EQ(CloseAnswering(Qt::Key_N), kQuestion);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(FileHoldsLargeDeals());
}

TEST_F(SaveQuestionKeys, YesWritesTheChangeIntoTheTreeFile) {
    DeleteLargeDeals();
    EXPECT_EQ(CloseAnswering(Qt::Key_Y), kQuestion);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(FileHoldsLargeDeals());
}

}  // namespace
