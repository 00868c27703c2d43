// The folder definition files through the tree's pop-up on the bundled sample, as a user meets the file
// chooser: 定義の書き出し lists folder definition files only and gives a name typed without an extension
// the extension flx, and 定義の読み込み lists them and reads the written file back under another folder.
#include <QFileDialog>
#include <QLineEdit>

#include "SampleWindowFixture.h"
#include "folders/defs/RuleFolder.h"
#include "vcl/controls/TreeView.h"

namespace {

struct DefinitionFileDialog : SampleWindow {
    // Runs the pop-up item on the node; in the file chooser that opens, notes its filters and types name
    // (then Enter) into the box that has the focus.
    QStringList ChooseInDialog(const char* node, const char* item, const QString& name) {
        QStringList filters;
        bool typed = false;
        QTimer driver;
        WhenModalShown<QFileDialog>(driver, [&](QFileDialog* d) {
            filters = d->nameFilters();
            QWidget* box = QApplication::focusWidget();
            EXPECT_NE(qobject_cast<QLineEdit*>(box), nullptr);
            if (box) {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                TypeText(name);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            typed = true;
        });
        TTreeNode* target = Node(node);
        EXPECT_NE(target, nullptr) << node;
        if (!target) return filters;
        w->TreeView1->scrollToItem(target);
        QApplication::processEvents();
        EXPECT_TRUE(ChoosePopupItem(w->TreeView1->viewport(), w->TreeView1->visualItemRect(target).center(), item));
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        EXPECT_TRUE(typed) << item;
        return filters;
    }
};

TEST_F(DefinitionFileDialog, AWrittenFolderGetsTheExtensionFlxAndIsListedForReading) {
    Node("売上")->Expand(false);
    QApplication::processEvents();
    const QString base = dir.path() + "/" + ToQString(AnsiString("大口"));
    const QStringList written = ChooseInDialog("大口取引（10万円以上）", "定義の書き出し", base);
    EXPECT_EQ(written, QStringList{ToQString(AnsiString("フォルダ定義ファイル (*.flx)"))});
    ASSERT_TRUE(QFile::exists(base + ".flx"));
    EXPECT_FALSE(QFile::exists(base));

    const int before = ChildNamed(ChildNamed(w->TopFolder, "売上"), "2023年")->Children.Count();
    const QStringList read = ChooseInDialog("2023年", "定義の読み込み", base + ".flx");
    EXPECT_EQ(read, written);
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* year = ChildNamed(ChildNamed(saved.get(), "売上"), "2023年");
    ASSERT_NE(year, nullptr);
    ASSERT_EQ(year->Children.Count(), before + 1);
    EXPECT_EQ(year->Children.Get(before)->Name, "大口取引（10万円以上）");
    EXPECT_EQ(year->Children.Get(before)->Cond, "売上.金額 >= 100000");
}

}  // namespace
