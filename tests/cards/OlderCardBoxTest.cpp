// The earlier card box and its designer: captions whose width with the gap ends on 8 pixels and that sit
// level with the value box, rows opened below the previous column, only changes reaching the box, the copy
// of a designed scroll box named "CB", design mode with caption and value box travelling together (a
// caption resized only moves), the positions read back after the design, and the registrations; the
// earlier designer's hit test (an item's area before another's handle) and hidden controls that stay
// hidden and are never disabled.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "cards/older/CardBox.h"
#include "vcl/ComponentPalette.h"
#include "vcl/controls/Edit.h"

namespace {

const char* const Captions[] = {"伝票番号", "売上日", "得意先コード", "金額"};

class OlderCard : public testing::Test {
protected:
    void SetUp() override { box.resize(640, 480); }

    TCardColumn* AddColumn(const char* caption, const char* text, int width = 120) {
        TCardColumn* c = box.Columns.Add();
        c->SetCaption(caption);
        c->SetText(text);
        c->SetTextWidth(width);
        return c;
    }

    void Drag(QWidget* w, QPoint from, QPoint to) {
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(w, (from + to) / 2);
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    }

    TCardBox box;
};

QPoint Centre(TControl* c) { return QPoint(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2); }

}  // namespace

TEST_F(OlderCard, CaptionsEndOnEightPixelsAndSitLevelWithTheValueBox) {
    for (const char* caption : Captions) {
        TCardColumn* c = AddColumn(caption, "1");
        c->SetPos(10, 10);
        TCardLabel* label = c->Label();
        TWinCanvas canvas(label);
        canvas.Canvas().Font().Assign(label->Font());
        const int text = canvas.Canvas().TextWidth(caption);
        EXPECT_EQ((label->Width() + c->Gap) % 8, 0) << caption;
        EXPECT_GE(label->Width(), text);
        EXPECT_LT(label->Width(), text + 8);
        EXPECT_EQ(label->Height(), canvas.Canvas().TextHeight("A") + 3);
        EXPECT_EQ(label->Top(), c->Memo()->Top());  // no caption offset
        EXPECT_EQ(c->Memo()->Left(), label->Left() + label->Width() + c->Gap);
        EXPECT_EQ(c->Memo()->Left() % 8, 0);
        EXPECT_EQ(c->Width(), label->Width() + c->Gap + c->Memo()->Width());
    }
    // A new gap keeps the caption's width until the caption changes.
    TCardColumn* c = box.Columns.GetItem(0);
    const int before = c->Label()->Width();
    c->SetGap(6);
    EXPECT_EQ(c->Label()->Width(), before);
    c->SetCaption("伝票");
    EXPECT_EQ((c->Label()->Width() + 6) % 8, 0);
}

TEST_F(OlderCard, ArrangingOpensARowBelowThePreviousColumn) {
    box.SnapToGrid = false;
    box.AutoArrange = true;
    TCardColumn* a = AddColumn(Captions[0], "10001");
    TCardColumn* b = AddColumn(Captions[1], "2024/03/13");
    b->SetNewLine(false);
    TCardColumn* c = AddColumn(Captions[2], "C001\r\nC002\r\nC003");
    c->SetNewLine(true);
    TCardColumn* d = AddColumn(Captions[3], "15750");
    box.DoArrangeItem(nullptr);

    EXPECT_EQ(a->Left, box.LeftMargin);
    EXPECT_EQ(a->Top, box.TopMargin);
    EXPECT_EQ(b->Left, a->Left + a->Label()->Width() + a->Gap + a->Memo()->Width() + box.HorzGap);
    EXPECT_EQ(b->Top, a->Top);
    // Below the previous column (b), not below the lowest control on the card.
    EXPECT_EQ(c->Left, box.LeftMargin);
    EXPECT_EQ(c->Top, b->Top + std::max(b->Memo()->Height(), b->Label()->Height()) + box.VertGap);
    EXPECT_EQ(d->Top, c->Top + std::max(c->Memo()->Height(), c->Label()->Height()) + box.VertGap);
    EXPECT_GT(c->Memo()->Height(), b->Memo()->Height());  // three lines

    // With the grid, every value box lands on it.
    box.SnapToGrid = true;
    box.DoArrangeItem(nullptr);
    for (int i = 0; i < box.Columns.Count(); ++i) {
        EXPECT_EQ(box.Columns.GetItem(i)->Memo()->Left() % 8, 0);
        EXPECT_EQ(box.Columns.GetItem(i)->Memo()->Top() % 8, 0);
    }
}

TEST_F(OlderCard, OnlyChangesReachTheBoxAndTheCopyIsNamedCB) {
    TObject* changed = nullptr;
    int enters = 0;
    box.OnChange = [&changed](TObject* s) { changed = s; };
    box.OnEnter = [&enters](TObject*) { ++enters; };
    TCardColumn* c = AddColumn(Captions[0], "1");
    box.show();
    c->SetText("2");
    EXPECT_EQ(changed, static_cast<TObject*>(c->Memo()));
    c->Memo()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(c->Memo()->OnEnter, nullptr);

    TScrollBox designed;
    designed.Name = "ScrollBox1";
    designed.setGeometry(5, 6, 300, 200);
    designed.SetColor(clBtnFace);
    TCardBox copy;
    copy.Set(&designed);
    EXPECT_EQ(copy.Name, AnsiString("ScrollBox1CB"));
    EXPECT_EQ(copy.Left(), 5);
    EXPECT_EQ(copy.Width(), 300);
    EXPECT_EQ(copy.Color(), clBtnFace);
}

TEST_F(OlderCard, CaptionAndValueBoxTravelTogetherInTheDesigner) {
    TCardColumn* a = AddColumn(Captions[0], "10001");
    a->SetPos(16, 16);
    TCardColumn* b = AddColumn(Captions[1], "2024/03/13");
    b->SetPos(16, 80);
    box.show();
    box.SetEditting(true);
    TCardDesignBox* d = box.GetDesignBox();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(a->Memo()->isVisible());
    EXPECT_TRUE(a->Memo()->isEnabled());  // hidden, never disabled

    // The value box dragged right: its caption goes along, on the grid.
    const int memoLeft = a->Memo()->Left(), labelLeft = a->Label()->Left();
    Drag(d, Centre(a->Memo()), Centre(a->Memo()) + QPoint(37, 0));
    const int moved = a->Memo()->Left() - memoLeft;
    EXPECT_EQ(a->Memo()->Left() % 8, 0);
    EXPECT_GT(moved, 0);
    EXPECT_EQ(a->Label()->Left(), labelLeft + moved);
    EXPECT_EQ(d->GetItem(a->Label())->Rect.Left, a->Label()->Left());  // its item follows

    // The caption dragged down: the value box follows.
    const int top = b->Memo()->Top();
    Drag(d, Centre(b->Label()), Centre(b->Label()) + QPoint(0, 24));
    EXPECT_EQ(b->Memo()->Top(), top + 24);
    EXPECT_EQ(b->Label()->Top(), top + 24);

    // Resizing the selected caption by its bottom-right handle only moves it (and its value box).
    const int w = b->Label()->Width(), h = b->Label()->Height();
    const TRect r = d->GetItem(b->Label())->Rect;
    const QPoint handle(r.Right - 2, r.Bottom - 2);
    Drag(d, handle, handle + QPoint(20, 10));
    EXPECT_EQ(b->Label()->Width(), w);
    EXPECT_EQ(b->Label()->Height(), h);

    // Resizing a value box by its top-left handle moves its caption by the corner's offset.
    QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, Centre(a->Memo()));
    const TRect m = d->GetItem(a->Memo())->Rect;
    const int capLeft = a->Label()->Left(), memoRight = a->Memo()->Left() + a->Memo()->Width();
    Drag(d, QPoint(m.Left + 2, m.Top + 2), QPoint(m.Left + 2 - 16, m.Top + 2));
    const int dx = ResizeRect(m, -16, 0, 0, 8).Left - m.Left;  // left edges move in whole grid steps
    ASSERT_LT(dx, 0);
    EXPECT_EQ(a->Memo()->Left(), m.Left + dx);
    EXPECT_EQ(a->Memo()->Left() + a->Memo()->Width(), memoRight);
    EXPECT_EQ(a->Label()->Left(), capLeft + dx);

    box.SetEditting(false);
    EXPECT_EQ(box.GetDesignBox(), nullptr);
    EXPECT_TRUE(a->Memo()->isVisible());
    EXPECT_EQ(a->Left, a->Memo()->Left() - a->Gap - a->Label()->Width());
    EXPECT_EQ(a->Top, a->Memo()->Top());
    EXPECT_EQ(a->Label()->Left(), a->Left);
    EXPECT_EQ(a->Label()->Top(), a->Top);
}

TEST(OlderDesign, AnItemsAreaComesBeforeAHandleOfASelectedItemBelow) {
    QWidget panel;
    panel.resize(400, 300);
    auto* lower = new TEdit(&panel);
    lower->setGeometry(40, 40, 100, 40);
    auto* upper = new TEdit(&panel);  // later child: on top
    upper->setGeometry(120, 60, 80, 40);  // covers the lower one's bottom-right handle (134..140, 74..80)
    auto* tiny = new TEdit(&panel);
    tiny->setGeometry(300, 200, 4, 4);  // its handles stick out on the far side
    panel.show();
    TDesignBox d(&panel);
    d.SetParent(&panel);
    d.SetVisible(true);
    ASSERT_EQ(d.Items.Count(), 3);
    TDesignItem* lowerItem = d.GetItem(lower);
    TDesignItem* upperItem = d.GetItem(upper);
    QTest::mouseClick(&d, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    EXPECT_TRUE(lowerItem->Selected);
    // (137, 77): inside the upper item (on none of its handles) and on the selected lower item's handle 2.
    ASSERT_EQ(d.CheckResizePos(lowerItem, 137, 77), 2);
    ASSERT_EQ(d.CheckResizePos(upperItem, 137, 77), -1);
    EXPECT_EQ(d.ItemAt(137, 77), upperItem);
    QTest::mouseClick(&d, Qt::LeftButton, Qt::NoModifier, QPoint(137, 77));
    EXPECT_TRUE(upperItem->Selected);
    EXPECT_FALSE(lowerItem->Selected);
    EXPECT_EQ(lower->Width(), 100);  // no resize started
    EXPECT_EQ(d.ItemAt(41, 41), lowerItem);
    // Where no area holds the point, a handle of any item does, selected or not.
    EXPECT_EQ(d.ItemAt(304, 201), d.GetItem(tiny));
    EXPECT_EQ(d.ItemAt(300, 250), nullptr);
    d.grab();  // paints every kind with the selection marks
}

TEST(OlderDesign, HiddenControlsBecomeItemsAndStayHidden) {
    QWidget panel;
    panel.resize(400, 300);
    auto* label = new TLabel(&panel);
    label->SetCaption("見出し");
    label->move(10, 10);
    auto* edit = new TEdit(&panel);
    edit->setGeometry(10, 40, 80, 24);
    auto* memo = new TMemo(&panel);
    memo->setGeometry(10, 80, 120, 60);
    auto* shown = new TEdit(&panel);
    shown->setGeometry(200, 40, 80, 24);
    panel.show();
    label->Hide();
    edit->Hide();
    memo->Hide();
    TDesignBox d(&panel);
    d.SetParent(&panel);
    d.SetVisible(true);
    EXPECT_EQ(d.Items.Count(), 4);
    EXPECT_FALSE(d.GetItem(edit)->Visible);
    EXPECT_TRUE(d.GetItem(shown)->Visible);
    EXPECT_TRUE(shown->isEnabled());  // hidden by the design, never disabled
    EXPECT_FALSE(shown->isVisible());
    d.SetVisible(false);
    EXPECT_EQ(d.Items.Count(), 0);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(memo->isVisible());
    EXPECT_TRUE(shown->isVisible());
    // The container is never enlarged for items beyond it.
    shown->move(500, 400);
    d.SetVisible(true);
    EXPECT_EQ(panel.width(), 400);
    EXPECT_GE(d.width(), 580);
    d.SetVisible(false);
}

TEST(OlderDesign, TheUnitsRegisterOnTheYovkPage) {
    TDesignBox::Register();
    TCardBox::Register();
    TCardBox::Register();
    const std::vector<AnsiString> page = PaletteComponents("Yovk");
    EXPECT_EQ(std::count(page.begin(), page.end(), AnsiString("TCardBox")), 1);
    EXPECT_EQ(std::count(page.begin(), page.end(), AnsiString("TDesignBox")), 1);
}
