// The summary column list editor opened from the main window on the bundled sample, driven as a user
// would: on a sub-folder of 売上 that inherits its summary columns, カラム追加, 金額 as the source, 集計 and
// 合計, then OK. The sub-folder gets a list of its own with "金額の合計", the table folder's list stays as it
// was (in memory and in the saved folder tree), and the summary tab shows the new column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "SampleWindowFixture.h"
#include "app/tree/TreeNodeData.h"
#include "app/views/GridCaps.h"
#include "editors/columns/FormSumCapEdit.h"
#include "editors/columns/SumColEditFrame.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/defs/TopRuleFolder.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/RadioGroup.h"
#include "views/CapInfoAccess.h"

#include <QRadioButton>

namespace {

std::vector<AnsiString> Headings(const CCapInfoList* list) {
    std::vector<AnsiString> names;
    for (int i = 0; list && i < list->Count(); ++i) names.push_back(CapAccess::Name(list->Get(i)));
    return names;
}

}  // namespace

struct SumColumnEditor : SampleWindow {};

TEST_F(SumColumnEditor, AnInheritingSubFolderGetsATotalColumnThroughTheListEditor) {
    // The table folder summarises by clerk; 大口取引 inherits that list.
    List("売上");
    CRuleFolder* sales = NodeRuleFolder(Node("売上"));
    sales->SumCapInfoList = std::make_unique<CCapInfoList>();
    sales->SumCapInfoList->Add(GridCaps::SummaryColumnOf(w->ResultCaps->Get(w->ResultCaps->GetByDbName("売上.担当者"))));
    ASSERT_EQ(Headings(sales->SumCapInfoList.get()), std::vector<AnsiString>{"担当者"});
    Node("売上")->Expand(false);
    QApplication::processEvents();
    List("大口取引（10万円以上）");
    CRuleFolder* large = NodeRuleFolder(Node("大口取引（10万円以上）"));
    ASSERT_EQ(large->SumCapInfoList, nullptr);
    Tab(1);
    const int clerk = Column("担当者");
    const QPoint p = Centre(clerk, Grid()->FixedRows());
    w->MouseX = p.x();
    w->MouseY = p.y();

    bool driven = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* editor = dynamic_cast<TFormSumCapEdit*>(top);
            if (!editor || !editor->isVisible() || driven) continue;
            driven = true;
            QTest::mouseClick(editor->FreeColBtn, Qt::LeftButton);
            TSumColEditFrame* frame = editor->SumColFrm;
            for (int i = 0; i < frame->DbNameCBox->ItemCount(); ++i)
                if (frame->DbNameCBox->Items(i) == "売上.金額") frame->DbNameCBox->SetItemIndex(i);
            // A radio button takes a click on its mark.
            auto click = [](QRadioButton* button) {
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
            };
            click(frame->SumKindRg->Button(1));    // 集計
            click(frame->SumMethodRg->Button(1));  // 合計
            EXPECT_EQ(frame->NameEdit->Text(), "金額の合計");
            EXPECT_EQ(editor->CheckListBox1->Items(1), "金額の合計");
            QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        }
    });
    driver.start(10);
    w->SCapEdit->Execute();
    driver.stop();
    ASSERT_TRUE(driven);

    ASSERT_NE(large->SumCapInfoList, nullptr);
    EXPECT_EQ(Headings(large->SumCapInfoList.get()), (std::vector<AnsiString>{"担当者", "金額の合計"}));
    EXPECT_EQ(Headings(sales->SumCapInfoList.get()), std::vector<AnsiString>{"担当者"});
    EXPECT_GE(Column("金額の合計"), 0);  // the summary tab shows it

    // The saved tree: the sub-folder has its own list, the table folder's is unchanged.
    const std::unique_ptr<CTopRuleFolder> reread = SavedTree();
    ASSERT_NE(reread, nullptr);
    CRuleFolder* readSales = ChildNamed(reread.get(), "売上");
    ASSERT_NE(readSales, nullptr);
    CRuleFolder* readLarge = ChildNamed(readSales, "大口取引（10万円以上）");
    ASSERT_NE(readLarge, nullptr);
    ASSERT_NE(readLarge->SumCapInfoList, nullptr);
    EXPECT_EQ(Headings(readLarge->SumCapInfoList.get()), (std::vector<AnsiString>{"担当者", "金額の合計"}));
    EXPECT_EQ(Headings(readSales->SumCapInfoList.get()), std::vector<AnsiString>{"担当者"});
}
