// Texts of the main window and the folder editing window shown whole, on the bundled sample: the folder
// process button captioned with the process's name, the choices of the 検索処理 tab, and the keys the
// フォルダ menu shows beside 戻る and 進む with Qt's Japanese texts installed as the program installs them.
#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>
#include <QToolBar>
#include <QTranslator>

#include <map>

#include "SampleWindowFixture.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "app/main/KeyNameTranslator.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/defs/RuleFolder.h"
#include "vcl/QtTranslations.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/ToolBar.h"

namespace {

// Whether a button shows its whole text: as wide as it asks to be, and the text's advance fits inside.
void ExpectWhole(const QAbstractButton* b, const char* what) {
    const int text = b->fontMetrics().horizontalAdvance(b->text());
    EXPECT_GE(b->width(), b->sizeHint().width()) << what << " " << b->text().toStdString();
    EXPECT_GT(b->width(), text) << what << " " << b->text().toStdString();
}

// A child's rectangle lies inside its parent's.
void ExpectInside(const QWidget* child, const char* what) {
    const QRect inside = QRect(QPoint(0, 0), child->parentWidget()->size());
    EXPECT_TRUE(inside.contains(child->geometry())) << what << " " << child->geometry().x() << "+"
                                                     << child->geometry().width() << " in " << inside.width();
}

struct WholeCaptions : SampleWindow {
    void SetUp() override {
        InstallQtTranslations();
        SampleWindow::SetUp();
    }
    void TearDown() override {
        SampleWindow::TearDown();
        // The other tests of the program see Qt's own texts.
        if (auto* japanese = QCoreApplication::instance()->findChild<QTranslator*>("QtJapanese")) {
            QCoreApplication::removeTranslator(japanese);
            delete japanese;
        }
    }
    void ClickNode(const char* text) {
        TTreeNode* node = Node(text);
        ASSERT_NE(node, nullptr) << text;
        w->TreeView1->scrollToItem(node);
        QApplication::processEvents();
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w->TreeView1->visualItemRect(node).center());
        QApplication::processEvents();
        ASSERT_EQ(w->TreeView1->Selected(), node);
    }
};

TEST_F(WholeCaptions, TheProcessButtonShowsTheWholeProcessName) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    CRuleFolder* big = ChildNamed(ChildNamed(w->TopFolder, "売上"), "大口取引（10万円以上）");
    ASSERT_NE(big, nullptr);
    big->SearchCmdName = "金額に1加算";
    big->SearchCmd = "金額 = 金額 + 1";
    big->ActionFlags |= 0x200;
    ClickNode("大口取引（10万円以上）");
    auto* button = qobject_cast<QToolButton*>(w->ToolBar5->widgetForAction(w->FolDoCmd->QtAction()));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ToAnsi(button->text()), "処理「金額に1加算」の実行");
    ASSERT_TRUE(button->isVisible());
    // The bars are laid out anew once the caption's change reached them.
    for (int i = 0; i < 100 && button->width() < button->sizeHint().width(); ++i) QTest::qWait(5);
    ExpectWhole(button, "process button");
    ExpectInside(button, "process button");
    ExpectInside(w->ToolBar5, "process bar");
    // Another folder without a process: the button says so, whole as well.
    ClickNode("2024年");
    EXPECT_EQ(ToAnsi(button->text()), "処理無し");
    ExpectWhole(button, "no process");
    ExpectInside(button, "no process");
}

TEST_F(WholeCaptions, TheProcessingTabShowsEveryChoiceWhole) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    bool seen = false;
    QTimer driver;
    WhenModalShown<TEditAllFolDlg>(driver, [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        QTabBar* bar = f->Pages->tabBar();
        const int index = f->Pages->indexOf(f->SheetSearch);
        ASSERT_GE(index, 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        QApplication::processEvents();
        ASSERT_EQ(f->Pages->ActivePage(), f->SheetSearch);
        seen = true;
        for (int i = 0; i < 2; ++i) {
            ExpectWhole(f->GroupConfirm->Button(i), "実行時の確認");
            ExpectInside(f->GroupConfirm->Button(i), "実行時の確認");
        }
        // Both groups end where the tab's memos end at the latest: wherever the memos show whole (the
        // window remembers its size from the last one), so do they.
        const int memoRight = f->SearchTab.Note->geometry().right();
        EXPECT_LE(f->GroupConfirm->geometry().right(), memoRight);
        EXPECT_LE(f->StageBoxes[0]->parentWidget()->geometry().right(), memoRight);
        EXPECT_LT(f->StageBoxes[0]->parentWidget()->geometry().right(), f->GroupConfirm->x());
        for (int i = 0; i < 3; ++i) {
            ExpectWhole(f->SearchTab.Target->Button(i), "処理対象");
            ExpectInside(f->SearchTab.Target->Button(i), "処理対象");
        }
        for (TCheckBox* box : f->StageBoxes) {
            ExpectWhole(box, "実行場面");
            ExpectInside(box, "実行場面");
        }
        QTest::mouseClick(d->ToolBar1->widgetForAction(d->ActClose->QtAction()), Qt::LeftButton);
    });
    ASSERT_TRUE(ChoosePopupItem(w->TreeView1->viewport(),
                                w->TreeView1->visualItemRect(Node("大口取引（10万円以上）")).center(), "編集"));
    EXPECT_TRUE(seen);
}

TEST_F(WholeCaptions, TheFolderMenuNamesTheBackspaceKeysWhole) {
    QMenu* folderMenu = nullptr;
    for (QAction* a : w->MainMenu2->actions())
        if (PlainCaption(a) == ToQString(AnsiString("フォルダ"))) folderMenu = a->menu();
    ASSERT_NE(folderMenu, nullptr);
    std::map<std::string, std::string> keys;
    for (QAction* a : folderMenu->actions())
        keys[ToAnsi(PlainCaption(a)).str()] = ToAnsi(a->text().section(QLatin1Char('\t'), 1)).str();
    EXPECT_EQ(keys["戻る"], "Backspace");
    EXPECT_EQ(keys["進む"], "Shift+Backspace");
}

// Narrowed, the window shows 戻る and 進む in its tool bar's » menu: Qt names their keys there, in full over
// the Japanese translation's misspelt name, as the program installs its translations.
TEST_F(WholeCaptions, TheToolBarsMoreMenuNamesTheBackspaceKeysWhole) {
    InstallKeyNameTranslator();
    QAction* forward = w->FolForward->QtAction();
    QToolBar* bar = nullptr;
    for (QToolBar* b : w->findChildren<QToolBar*>())
        if (b->actions().contains(forward)) bar = b;
    ASSERT_NE(bar, nullptr);
    w->resize(420, 600);
    QApplication::processEvents();
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_TRUE(more && more->isVisible());
    QString shown;
    bool listed = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        look.stop();
        listed = menu->actions().contains(forward);
        shown = forward->shortcut().toString(QKeySequence::NativeText);
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    look.start(10);
    QTest::mouseClick(more, Qt::LeftButton);
    QTRY_VERIFY(!look.isActive());
    if (auto* names = QCoreApplication::instance()->findChild<QTranslator*>(TKeyNameTranslator::Name)) {
        QCoreApplication::removeTranslator(names);
        delete names;
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(shown, QStringLiteral("Shift+Backspace"));
}

}  // namespace
