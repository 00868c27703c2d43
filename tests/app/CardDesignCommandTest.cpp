// The card window's "配置変え" on the sample's sales: the card designer lies over the card, a value box is
// dragged with the mouse onto the grid with its caption, frames added and pasted from the designer's menu
// get the window's editing handlers, and leaving the design writes the layout into the folder; the tree saved
// and read back into a new main window keeps it, and the card opened there shows the box at its new place.
#include <QTimer>

#include <algorithm>
#include <functional>

#include "cards/CardCapFields.h"
#include "cards/CardDlg.h"
#include "cards/QvCardDesignBox.h"
#include "folders/defs/RuleFolder.h"
#include "tests/app/SampleWindowFixture.h"
#include "vcl/controls/ActionList.h"

namespace {

using CardDesignCommand = SampleWindow;

// Runs check on the card window the card command opens over the listed folder, then closes it.
bool WithCard(TFormMain* window, const std::function<void(TCardDlg*)>& check) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TCardDlg* card = window->CardWindow;
        if (card && card->isVisible()) {
            ran = true;
            check(card);
        }
        if (card) card->OpeCloseExecute();
    });
    window->OpeCard->Execute();
    return ran;
}

TQvCardColumn* ColumnHeaded(TCardDlg* card, const char* caption) {
    for (int i = 0; i < card->CardBox1->Columns.Count(); ++i)
        if (card->CardBox1->Columns.GetItem(i)->GetCaption() == caption) return card->CardBox1->Columns.GetItem(i);
    return nullptr;
}

// The frame on the card that is not among before; null when none.
TQvCardMemo* NewFrame(TCardDlg* card, const std::vector<TQvCardMemo*>& before) {
    TQvCardMemo* found = nullptr;
    for (TQvCardMemo* f : card->CardBox1->Frames())
        if (std::find(before.begin(), before.end(), f) == before.end()) found = f;
    return found;
}

}  // namespace

TEST_F(CardDesignCommand, AValueBoxDraggedInTheDesignStaysThereInTheSavedTree) {
    List("売上");
    int dropped = -1, columnLeft = -1, columnTop = -1, labelShift = 0;
    ASSERT_TRUE(WithCard(w.get(), [&](TCardDlg* card) {
        TQvCardColumn* quantity = ColumnHeaded(card, "数量");
        ASSERT_NE(quantity, nullptr);
        TQvCardMemo* value = quantity->Memo();
        const int left = value->Left(), top = value->Top(), labelLeft = quantity->Label()->Left();
        EXPECT_EQ(card->CardBox1->RuleFolder, card->GetRuleFolder()) << "the settings dialog's formula menu";
        EXPECT_NE(card->CardBox1->RuleFolder, nullptr);

        card->OpeDesign->Execute();
        TQvCardDesignBox* designer = card->CardBox1->GetDesignBox();
        ASSERT_NE(designer, nullptr);
        EXPECT_TRUE(designer->isVisible());
        EXPECT_FALSE(card->OpeNext->Enabled());

        // The mouse on the designer, from the middle of the value box 37 pixels to the right.
        const QPoint from = designer->mapFromGlobal(
            value->parentWidget()->mapToGlobal(QPoint(left + value->Width() / 2, top + value->Height() / 2)));
        QTest::mousePress(designer, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(designer, from + QPoint(18, 0));
        QTest::mouseMove(designer, from + QPoint(37, 0));
        QTest::mouseRelease(designer, Qt::LeftButton, Qt::NoModifier, from + QPoint(37, 0));
        const int content = left + card->CardBox1->HorzPosition() + 37;
        const int snapped = (content / 8 + (content % 8 > 4 ? 1 : 0)) * 8;
        EXPECT_EQ(value->Left() + card->CardBox1->HorzPosition(), snapped);
        EXPECT_EQ(value->Top(), top);
        labelShift = quantity->Label()->Left() - labelLeft;
        EXPECT_EQ(labelShift, value->Left() - left) << "the caption goes with its value box";

        // A frame the designer adds gets the handlers of the window's own frames.
        const std::vector<TQvCardMemo*> before = card->CardBox1->Frames();
        designer->MenuPoint = TPoint{8, designer->height() - 40};
        designer->MenuCmdAddItem();
        TQvCardMemo* added = NewFrame(card, before);
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(added->OnEditing && added->OnEdited);
        // So does its pasted copy.
        designer->MenuCmdCopyItem();
        const std::vector<TQvCardMemo*> copied = card->CardBox1->Frames();
        designer->MenuCmdPasteItem();
        TQvCardMemo* pasted = NewFrame(card, copied);
        ASSERT_NE(pasted, nullptr);
        EXPECT_TRUE(pasted->OnEditing && pasted->OnEdited);

        card->OpeDesign->Execute();
        EXPECT_EQ(card->CardBox1->GetDesignBox(), nullptr);
        EXPECT_TRUE(card->OpeNext->Enabled());
        EXPECT_GT(card->ChangeCount, 0);
        dropped = value->Left() + card->CardBox1->HorzPosition();
        columnLeft = quantity->GetLeft();
        columnTop = quantity->GetTop();
    }));
    ASSERT_EQ(dropped % 8, 0);
    EXPECT_NE(labelShift, 0);

    // The tree as saved holds the column's new place and the added frame.
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* sales = ChildNamed(saved.get(), "売上");
    ASSERT_NE(sales, nullptr);
    ASSERT_NE(sales->SearchCapInfoList(), nullptr);
    const TCardCapFields fields = CardCap::Read(CardCap::Find(sales->SearchCapInfoList(), "数量"));
    EXPECT_EQ(fields.CardLeft, columnLeft);
    EXPECT_EQ(fields.CardTop, columnTop);
    ASSERT_NE(sales->SearchCardInfoList(), nullptr);
    EXPECT_NE(sales->SearchCardInfoList()->Text().Pos("文字枠"), 0);

    // A new main window on the saved tree opens the card with the box where it was dropped.
    w.reset();
    const AnsiString out = dir.path().toStdString().c_str();
    w = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
    w->resize(900, 600);
    ShowAndWait(w.get());
    for (int i = 0; i < 10 && !Node("売上"); ++i) QApplication::processEvents();
    List("売上");
    ASSERT_TRUE(WithCard(w.get(), [&](TCardDlg* card) {
        TQvCardColumn* quantity = ColumnHeaded(card, "数量");
        ASSERT_NE(quantity, nullptr);
        EXPECT_EQ(quantity->Memo()->Left() + card->CardBox1->HorzPosition(), dropped);
        EXPECT_EQ(quantity->GetLeft(), columnLeft);
        bool frame = false;
        for (TQvCardMemo* f : card->CardBox1->Frames()) frame = frame || (f->Tag < 0 && f->GetText() == "文字枠");
        EXPECT_TRUE(frame) << "the added frame comes back from the layout";
    }));
}
