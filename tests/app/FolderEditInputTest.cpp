// The folder editing window on the bundled sample, driven with the mouse and keys: values typed into the
// basic tab that are no date or no whole number of their range are refused with a message naming the
// field and leave the saved tree as it was, Cancel on the switch question puts the tree back on the folder
// shown, the basic rows scroll at the window's minimum size, and every guide panel shows its picture.
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>

#include <functional>

#include "SampleWindowFixture.h"
#include "app/foldedit/EditAllFolDlg.h"
#include "app/tree/RuleTreeFrame.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/defs/RuleFolder.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/ToolBar.h"

namespace {

struct FolderEditInput : SampleWindow {
    static void Settle() {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }
    // The folder editing window opened from the tree's pop-up on the node, driven by drive (which closes it).
    void EditFolder(const char* text, const std::function<void(TEditAllFolDlg*)>& drive) {
        TTreeNode* node = Node(text);
        ASSERT_NE(node, nullptr) << text;
        EditFolder(node, drive);
    }
    void EditFolder(TTreeNode* node, const std::function<void(TEditAllFolDlg*)>& drive) {
        bool ran = false;
        QTimer watch;
        WhenModalShown<TEditAllFolDlg>(watch, [&](TEditAllFolDlg* d) {
            ran = true;
            drive(d);
        });
        w->TreeView1->scrollToItem(node);
        Settle();
        ASSERT_TRUE(ChoosePopupItem(w->TreeView1->viewport(), w->TreeView1->visualItemRect(node).center(), "編集"));
        Settle();
        ASSERT_TRUE(ran);
    }
    static void Close(TEditAllFolDlg* d) {
        QTest::mouseClick(d->ToolBar1->widgetForAction(d->ActClose->QtAction()), Qt::LeftButton);
    }
    static void ClickTab(TFolEditFrame* f, TTabSheet* sheet) {
        QTabBar* bar = f->Pages->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(f->Pages->indexOf(sheet)).center());
    }
    // Replaces the text of a box of the basic tab as typed, then saves with Ctrl+S.
    static void TypeAndSave(TFolEditFrame* f, TEdit* box, const char* text) {
        // After a message box the window system makes the window the active one again.
        Activate(f->window());
        ClickTab(f, f->SheetBasic);
        QTest::mouseClick(box, Qt::LeftButton);
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(ToQString(AnsiString(text)));
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
    }
    // A folder of the saved tree by its path of names below the root.
    static CRuleFolder* Saved(CRuleFolder* root, std::initializer_list<const char*> names) {
        CRuleFolder* folder = root;
        for (const char* name : names) folder = ChildNamed(folder, name);
        return folder;
    }
};

// 期間開始日 of a period-division folder (opened from one of its periods in the tree): texts that are no day of the calendar are refused, each with a
// message naming the field and the text, and the folder keeps its period; a date saves.
TEST_F(FolderEditInput, APeriodStartThatIsNoDateIsRefusedNamingTheField) {
    Node("売上")->Expand(false);
    Settle();
    ASSERT_NE(Node("2024年"), nullptr);
    Node("2024年")->Expand(false);
    Settle();
    const char* const refused[] = {"2024/13/45", "2023/02/29", "abc", "2024/04/31"};
    // The period folder stands in the tree as its periods: any of them opens the folder itself.
    ASSERT_GT(Node("2024年")->Count(), 0);
    EditFolder(Node("2024年")->Item(0), [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ASSERT_EQ(f->ShownFolder()->Name, "4週ごと");
        for (const char* text : refused) {
            SCOPED_TRACE(text);
            boxes.clear();
            TypeAndSave(f, f->Edit40, text);
            EXPECT_EQ(boxes, std::vector<std::string>{std::string("期間開始日「") + text + "」は日付ではありません。"});
            EXPECT_TRUE(f->UpdateEnabled());
            Activate(d);
            EXPECT_EQ(QApplication::focusWidget(), f->Edit40);
        }
        boxes.clear();
        TypeAndSave(f, f->Edit40, "2024/02/29");
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(f->UpdateEnabled());
        Close(d);
    });
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* period = Saved(saved.get(), {"売上", "2024年", "4週ごと"});
    ASSERT_NE(period, nullptr);
    AnsiString start;
    int days = 0, count = 0;
    period->GetDateDivInfo(start, days, count);
    EXPECT_EQ(start, "2024/02/29");
    EXPECT_EQ(days, 28);
    EXPECT_EQ(count, 13);
}

// 最大検索数: a text that is no whole number, or one out of -1 to 999999, is refused naming the field and
// is not dropped in silence; a number in range saves.
TEST_F(FolderEditInput, ASearchLimitThatIsNoNumberOfItsRangeIsRefusedNamingTheField) {
    Node("売上")->Expand(false);
    Settle();
    const char* const refused[] = {"abc99999999999", "99999999999", "1000000", "-2", "12x"};
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        for (const char* text : refused) {
            SCOPED_TRACE(text);
            boxes.clear();
            TypeAndSave(f, f->EditMaxSearch, text);
            EXPECT_EQ(boxes, std::vector<std::string>{std::string("最大検索数「") + text +
                                                      "」は -1 から 999999 までの整数ではありません。"});
            EXPECT_TRUE(f->UpdateEnabled());
        }
        boxes.clear();
        TypeAndSave(f, f->EditMaxSearch, "500");
        EXPECT_TRUE(boxes.empty());
        Close(d);
    });
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* big = Saved(saved.get(), {"売上", "大口取引（10万円以上）"});
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->MaxSearch, 500);
}

// Cancel on the switch question: the tree is back on the folder the frame shows, with its changes kept, and
// they save from there.
TEST_F(FolderEditInput, CancelOnTheSwitchQuestionPutsTheTreeBackOnTheFolderShown) {
    Node("売上")->Expand(false);
    Settle();
    EditFolder("2024年", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        TTreeView* tree = d->TreeFrame->TreeView1;
        TTreeNode* shown = tree->Selected();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->Text(), "2024年");
        ClickTab(f, f->SheetBasic);
        QTest::mouseClick(f->EditName, Qt::LeftButton);
        TypeKey(Qt::Key_End);
        TypeText(ToQString(AnsiString("度")));
        TTreeNode* other = nullptr;
        for (int i = 0; i < shown->Parent()->Count(); ++i)
            if (shown->Parent()->Item(i)->Text() == "2023年") other = shown->Parent()->Item(i);
        ASSERT_NE(other, nullptr);
        boxes.clear();
        answers = {Qt::Key_Escape};  // キャンセル
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(other).center());
        Settle();
        Activate(d);
        EXPECT_EQ(boxes, std::vector<std::string>{"フォルダを更新して別のフォルダに切替えます。よろしいですか？"});
        EXPECT_EQ(tree->Selected(), shown);
        ASSERT_EQ(tree->selectedItems().size(), 1);
        EXPECT_EQ(tree->selectedItems().first(), shown);
        EXPECT_EQ(f->ShownFolder(), static_cast<CRuleFolder*>(shown->Data));
        EXPECT_EQ(f->EditName->Text(), "2024年度");
        EXPECT_TRUE(f->UpdateEnabled());
        QTest::mouseClick(f->EditName, Qt::LeftButton);
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        Settle();
        EXPECT_FALSE(f->UpdateEnabled());
        answers = {Qt::Key_Return};  // はい, should a close question come
        Close(d);
    });
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    EXPECT_NE(Saved(saved.get(), {"売上", "2024年度"}), nullptr);
    EXPECT_NE(Saved(saved.get(), {"売上", "2023年"}), nullptr);
}

// At the window's minimum size the basic tab scrolls: the wheel brings the rows below 最大検索数 (the
// icons and colours) into sight.
TEST_F(FolderEditInput, TheBasicRowsScrollAtTheMinimumSize) {
    Node("売上")->Expand(false);
    Settle();
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        d->resize(d->minimumSize());
        Settle();
        EXPECT_EQ(d->size(), QSize(600, 300));
        ClickTab(f, f->SheetBasic);
        Settle();
        auto* area = f->SheetBasic->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        // Within the viewport's height (the narrow window scrolls sideways as well).
        const auto inSight = [&](QWidget* control) {
            const QRect r(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
            return r.top() >= 0 && r.bottom() < area->viewport()->height();
        };
        ASSERT_TRUE(area->verticalScrollBar()->isVisible());
        EXPECT_FALSE(inSight(f->ColorBack));
        // Clicks on the scroll bar's groove below its handle page down.
        QScrollBar* bar = area->verticalScrollBar();
        for (int i = 0; i < 20 && !inSight(f->ColorBack); ++i) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 20));
            Settle();
        }
        EXPECT_TRUE(inSight(f->ColorBack));
        Close(d);
    });
}

// Each guide panel shown carries its picture: drawn pixels at the panel's left, in the window's picture.
TEST_F(FolderEditInput, EveryGuidePanelShowsItsPicture) {
    Node("売上")->Expand(false);
    Settle();
    EditFolder("大口取引（10万円以上）", [&](TEditAllFolDlg* d) {
        TFolEditFrame* f = d->EditFrame;
        ClickTab(f, f->SheetGuide);
        Settle();
        int panels = 0;
        for (QWidget* panel : f->GuidePanels) {
            if (panel->isHidden()) continue;
            ++panels;
            const QImage shot = Picture(panel);
            const QColor ground = shot.pixelColor(2, 2);
            const int drawn = CountPixels(shot, QRect(8, 8, 32, 32), [&](const QColor& c) { return c != ground; });
            EXPECT_GT(drawn, 60) << panel->geometry().y();
        }
        EXPECT_GE(panels, 5);
        Close(d);
    });
}

}  // namespace
