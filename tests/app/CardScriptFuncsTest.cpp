// The card window functions of folder scripts on the sample's sales, with the record card opened from the
// main window's card button: the script of the listed folder reaches the card bound to it by the
// function's own name, so setchecked ticks a check-box frame the user sees, getchecked reads what the
// user clicked and cardbutton turns a tool button off.
#include <gtest/gtest.h>

#include <QTimer>

#include "app/tree/TreeNodeData.h"
#include "cards/CardDlg.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "folders/binding/RuleMacro.h"
#include "folders/defs/RuleFolder.h"
#include "tests/app/SampleWindowFixture.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/QvCheckBox.h"
#include "vcl/controls/ToolBar.h"

namespace {

// Runs script text as a script of folder runs it; "FAILED" when it does not run.
AnsiString RunFolderScript(CRuleFolder* folder, const char* script) {
    CRuleMacro binding(folder);
    AnsiString value;
    const AnsiString text = script;
    return binding.GetMacroExpr(&text, value) ? value : AnsiString("FAILED");
}

TEST_F(SampleWindow, FolderScriptsReachTheCardByTheFunctionsName) {
    List("売上");
    CRuleFolder* sales = NodeRuleFolder(w->ListedTreeNode);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TCardDlg* card = w->CardWindow;
        ASSERT_NE(card, nullptr);
        ran = true;
        Activate(card);
        ASSERT_EQ(sales->CardWindow, card);
        // A free check-box frame named "agree" on the card, as the designer places one (the card owns it).
        auto* frame = new TQvCardMemo;
        frame->SetParent(card->CardBox1->Content());
        frame->SetBounds(200, 8, 120, 22);
        frame->SetText("同意する\r\nagree");
        frame->SetShowMode(cmCheckBox);
        ASSERT_NE(frame->CheckBox, nullptr);
        frame->CheckBox->show();
        QApplication::processEvents();

        EXPECT_EQ(RunFolderScript(sales, "getchecked('agree')"), AnsiString("0"));
        EXPECT_EQ(RunFolderScript(sales, "setchecked('agree', 1)"), AnsiString());
        EXPECT_TRUE(frame->CheckBox->Checked());
        EXPECT_EQ(RunFolderScript(sales, "getchecked('agree')"), AnsiString("1"));
        // The user's click is what the next call reads.
        QTest::mouseClick(frame->CheckBox, Qt::LeftButton, Qt::NoModifier, QPoint(6, frame->CheckBox->height() / 2));
        EXPECT_FALSE(frame->CheckBox->Checked());
        EXPECT_EQ(RunFolderScript(sales, "getchecked('agree')"), AnsiString("0"));
        // 追加 (the fifth button) off; the others stay.
        EXPECT_EQ(RunFolderScript(sales, "cardbutton(1, 1, 1, 1, 0)"), AnsiString());
        QWidget* add = card->ToolBar1->widgetForAction(card->OpeAdd->QtAction());
        ASSERT_NE(add, nullptr);
        EXPECT_FALSE(add->isEnabled());
        EXPECT_TRUE(card->ToolBar1->widgetForAction(card->OpeClose->QtAction())->isEnabled());
        QWidget* close = card->ToolBar1->widgetForAction(card->OpeClose->QtAction());
        QTest::mouseClick(close, Qt::LeftButton);  // the card's closing clears its frames, this one too
    });
    QWidget* open = w->ToolBar4->widgetForAction(w->OpeCard->QtAction());
    ASSERT_NE(open, nullptr);
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_EQ(sales->CardWindow, nullptr);
    // Without a card the functions have nothing to answer.
    EXPECT_EQ(RunFolderScript(sales, "getchecked('agree')"), AnsiString());
}

}  // namespace
