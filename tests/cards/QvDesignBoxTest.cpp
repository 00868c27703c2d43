// The card designer over a card box with the sample's sales columns: a value box dragged with the mouse
// lands on the grid with its caption, a press and release without a drag only selects, a second press
// cancels a drag, Ctrl toggles, the rubber band toggles what it crosses but not what it touches, the left
// handle resizes in whole grid steps, hidden captions stay hidden, the context menu's commands, the
// picture copy as SVG and PNG cut to the items' bounding box, and the screen cursor over the handles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMimeData>
#include <QSvgRenderer>
#include <QTest>

#include "cards/QvCardBox.h"
#include "cards/QvCardDesignBox.h"
#include "vcl/QtText.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

namespace {

const char* const SalesColumns[] = {"伝票番号", "売上日", "得意先コード", "商品コード", "数量", "金額", "担当者"};
const char* const SalesValues[] = {"10001", "2024/03/13", "C001", "P02", "35", "15750", "佐藤 一郎"};

class CardDesign : public testing::Test {
protected:
    void SetUp() override {
        box.resize(640, 480);
        for (int i = 0; i < 7; ++i) {
            TQvCardColumn* c = box.Columns.Add();
            c->SetCaption(SalesColumns[i]);
            c->SetText(SalesValues[i]);
            c->SetTextWidth(120);
            c->SetPos(16, 16 + 40 * i);
        }
        box.show();
    }

    // A free frame on the card, as the card window adds them.
    TQvCardMemo* AddFrame(int left, int top, int width, int height, const char* text) {
        auto* frame = new TQvCardMemo;
        frame->SetParent(box.Content());
        frame->SetBounds(left, top, width, height);
        frame->SetText(text);
        frame->Tag = -1;
        return frame;
    }

    TQvCardDesignBox* Designer() { return box.GetDesignBox(); }
    QPoint Centre(TControl* c) { return QPoint(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2); }

    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(Designer(), Qt::LeftButton, mods, from);
        QTest::mouseMove(Designer(), (from + to) / 2);
        QTest::mouseMove(Designer(), to);
        QTest::mouseRelease(Designer(), Qt::LeftButton, mods, to);
    }

    TQvCardBox box;
};

}  // namespace

TEST_F(CardDesign, AValueBoxDraggedLandsOnTheGridWithItsCaption) {
    TQvCardColumn* amount = box.Columns.GetItem(5);
    TQvCardMemo* value = amount->Memo();
    const int left = value->Left(), labelLeft = amount->Label()->Left(), top = value->Top();
    const int otherLeft = box.Columns.GetItem(4)->Memo()->Left();
    box.SetEditting(true);
    ASSERT_NE(Designer(), nullptr);
    EXPECT_FALSE(value->isVisible());  // the designer paints it
    EXPECT_FALSE(value->isEnabled());

    const QPoint from = Centre(value);
    Drag(from, from + QPoint(37, 0));
    const int expected = ((left + 37) / 8 + ((left + 37) % 8 > 4 ? 1 : 0)) * 8;
    EXPECT_EQ(value->Left(), expected);
    EXPECT_EQ(value->Left() % 8, 0);
    EXPECT_EQ(value->Top(), top);
    EXPECT_EQ(amount->Label()->Left(), labelLeft + expected - left);  // the caption went along
    EXPECT_EQ(box.Columns.GetItem(4)->Memo()->Left(), otherLeft);
    EXPECT_TRUE(Designer()->IsSelected(value));

    box.SetEditting(false);
    EXPECT_EQ(Designer(), nullptr);
    EXPECT_EQ(amount->Left, amount->Label()->Left());
    EXPECT_EQ(amount->Label()->Left() + amount->Label()->Width() + amount->Gap, expected);
    EXPECT_TRUE(value->isEnabled());
    EXPECT_TRUE(value->PaintBox && value->PaintBox->isVisible());  // shown as text again, at the new place
    EXPECT_EQ(value->PaintBox->x(), expected);
}

TEST_F(CardDesign, PressesWithoutDragSelectOnlyAndASecondPressCancels) {
    TQvCardMemo* a = box.Columns.GetItem(0)->Memo();
    TQvCardMemo* b = box.Columns.GetItem(1)->Memo();
    box.SetEditting(true);
    const int left = a->Left();
    Drag(Centre(a), Centre(a) + QPoint(1, 1));  // under the 2-pixel start
    EXPECT_EQ(a->Left(), left);
    EXPECT_TRUE(Designer()->IsSelected(a));

    // Ctrl adds and removes.
    QTest::mouseClick(Designer(), Qt::LeftButton, Qt::ControlModifier, Centre(b));
    EXPECT_EQ(Designer()->SelectedCount(), 2);
    QTest::mouseClick(Designer(), Qt::LeftButton, Qt::ControlModifier, Centre(a));
    EXPECT_FALSE(Designer()->IsSelected(a));
    EXPECT_TRUE(Designer()->IsSelected(b));

    // A second press during a drag cancels it: nothing moves.
    TQvCardDesignBox* d = Designer();
    const int bLeft = b->Left();
    d->MouseDown(mbLeft, TShiftState(), Centre(b).x(), Centre(b).y());
    d->MouseMove(TShiftState(), Centre(b).x() + 40, Centre(b).y());
    EXPECT_TRUE(d->Dragging);
    d->MouseDown(mbRight, TShiftState(), Centre(b).x() + 40, Centre(b).y());
    EXPECT_EQ(d->MouseMode, TQvDesignBox::mmIdle);
    EXPECT_FALSE(d->Dragging);
    d->MouseUp(mbLeft, TShiftState(), Centre(b).x() + 40, Centre(b).y());
    EXPECT_EQ(b->Left(), bLeft);
}

TEST_F(CardDesign, TheRubberBandTogglesWhatItCrossesNotWhatItTouches) {
    TQvCardMemo* frame = AddFrame(400, 40, 128, 20, "文字枠");
    box.SetEditting(true);
    const QPoint start(600, 8);
    Drag(start, QPoint(528, 70));  // the band's left edge lies on the frame's right edge
    EXPECT_FALSE(Designer()->IsSelected(frame));
    Drag(start, QPoint(527, 70));  // one pixel across
    EXPECT_TRUE(Designer()->IsSelected(frame));
    Drag(start, QPoint(527, 70), Qt::ControlModifier);  // a second band over it
    EXPECT_FALSE(Designer()->IsSelected(frame));
}

TEST_F(CardDesign, TheScreenCursorShowsWhatAPressWouldDo) {
    TQvCardMemo* frame = AddFrame(400, 40, 128, 20, "文字枠");
    box.SetEditting(true);
    QTest::mouseClick(Designer(), Qt::LeftButton, Qt::NoModifier, QPoint(430, 50));
    ASSERT_TRUE(Designer()->IsSelected(frame));
    auto shownOver = [&](QPoint p) {
        QTest::mouseMove(Designer(), p);
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::ArrowCursor;
    };
    const struct {
        QPoint at;
        Qt::CursorShape shape;
        const char* what;
    } places[] = {
        {{525, 50}, Qt::SizeHorCursor, "right edge"},
        {{464, 57}, Qt::SizeVerCursor, "bottom edge"},
        {{402, 42}, Qt::SizeAllCursor, "top-left corner"},
        {{402, 57}, Qt::SizeAllCursor, "bottom-left corner"},
        {{525, 42}, Qt::SizeAllCursor, "top-right corner"},
        {{430, 50}, Qt::PointingHandCursor, "the frame itself"},
        {{600, 200}, Qt::ArrowCursor, "the empty card"},
    };
    for (const auto& p : places) EXPECT_EQ(shownOver(p.at), p.shape) << p.what;
    // A press on a corner shows the same cursor while the frame is resized, and the default after.
    QTest::mousePress(Designer(), Qt::LeftButton, Qt::NoModifier, QPoint(402, 57));
    QTest::mouseMove(Designer(), QPoint(380, 70));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    QTest::mouseRelease(Designer(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 70));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CardDesign, TheLeftHandleResizesInWholeStepsEvenWithoutTheGrid) {
    TQvCardMemo* frame = AddFrame(400, 40, 128, 24, "文字枠");
    box.SetEditting(true);
    Designer()->SetGrid(false);
    QTest::mouseClick(Designer(), Qt::LeftButton, Qt::NoModifier, Centre(frame));
    // Handle 4, the middle of the left edge, dragged 13 pixels left: the edge moves one whole step of 8.
    const QPoint handle(frame->Left() + 2, frame->Top() + frame->Height() / 2);
    Drag(handle, handle + QPoint(-13, 0));
    EXPECT_EQ(frame->Left(), 400 - 8);
    EXPECT_EQ(frame->Left() + frame->Width(), 528);
    // The right edge follows the mouse exactly.
    const QPoint right(frame->Left() + frame->Width() - 2, frame->Top() + frame->Height() / 2);
    Drag(right, right + QPoint(5, 0));
    EXPECT_EQ(frame->Left() + frame->Width(), 533);
    // Without the grid a move is not snapped and may leave the card.
    Drag(Centre(frame), Centre(frame) + QPoint(-395, 3));
    EXPECT_EQ(frame->Left(), -3);
    EXPECT_EQ(frame->Top(), 43);
}

TEST_F(CardDesign, HiddenCaptionsAreKeptButNeverPaintedOrHit) {
    TQvCardColumn* c = box.Columns.GetItem(2);
    c->Label()->hide();
    box.SetEditting(true);
    TQvDesignItem* item = Designer()->GetItem(c->Label());
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->Visible);
    EXPECT_EQ(Designer()->ItemAt(Centre(c->Label()).x(), Centre(c->Label()).y()), nullptr);
    box.SetEditting(false);
    EXPECT_TRUE(c->Label()->isHidden());

    // Hidden by the designer's command: invisible after the design.
    TQvCardColumn* d = box.Columns.GetItem(3);
    box.SetEditting(true);
    QTest::mouseClick(Designer(), Qt::LeftButton, Qt::NoModifier, Centre(d->Memo()));
    EXPECT_EQ(Designer()->SetLabelVisible(false), 1);
    EXPECT_EQ(Designer()->SetLabelVisible(false), 0);
    box.SetEditting(false);
    EXPECT_TRUE(d->Label()->isHidden());
}

TEST_F(CardDesign, AddCopyPasteAndDeleteFrames) {
    box.SetEditting(true);
    TQvCardDesignBox* d = Designer();
    QTest::mouseClick(d, Qt::LeftButton, Qt::NoModifier, Centre(box.Columns.GetItem(0)->Memo()));
    d->MenuPoint = TPoint{300, 100};
    d->MenuCmdAddItem();
    TQvCardMemo* added = dynamic_cast<TQvCardMemo*>(d->Items.Items(d->Items.Count() - 1)->Control);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Left(), 300);
    EXPECT_EQ(added->Top(), 100);
    EXPECT_EQ(added->Width(), 128);
    EXPECT_EQ(added->Height(), 20);
    EXPECT_EQ(added->GetText(), AnsiString("文字枠"));
    EXPECT_EQ(d->SelectedCount(), 2);  // with what was selected before

    // Copy of three frames (a value box among them), pasted 8 pixels right and down, the only selection.
    TQvCardMemo* other = AddFrame(300, 200, 100, 20, "二つ目");
    d->AddControl(other);
    d->SetSelect(d->GetItem(other), true);
    d->MenuCmdCopyItem();
    EXPECT_EQ(d->CopyBuffer.size(), 3u);
    const int before = d->Items.Count();
    d->MenuCmdPasteItem();
    ASSERT_EQ(d->Items.Count(), before + 3);
    EXPECT_EQ(d->SelectedCount(), 3);
    std::vector<TRect> pasted;
    for (int i = before; i < d->Items.Count(); ++i) {
        EXPECT_TRUE(d->Items.Items(i)->Selected);
        auto* f = dynamic_cast<TQvCardMemo*>(d->Items.Items(i)->Control);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Tag, -1);
        pasted.push_back(TRect{f->Left(), f->Top(), f->Width(), f->Height()});
    }
    EXPECT_NE(std::find(pasted.begin(), pasted.end(), TRect{308, 108, 128, 20}), pasted.end());
    EXPECT_NE(std::find(pasted.begin(), pasted.end(), TRect{308, 208, 100, 20}), pasted.end());

    // Delete takes the free frames only.
    d->SetSelectAll(true);
    const int frames = static_cast<int>(box.Frames().size());
    d->MenuCmdDelItem();
    EXPECT_EQ(static_cast<int>(box.Frames().size()), frames - 5);
    for (int i = 0; i < 7; ++i) EXPECT_NE(d->GetItem(box.Columns.GetItem(i)->Memo()), nullptr);
    // With only value boxes selected nothing goes.
    d->MenuCmdDelItem();
    EXPECT_EQ(static_cast<int>(box.Frames().size()), frames - 5);
    box.SetEditting(false);
}

TEST_F(CardDesign, GapsColoursAndFonts) {
    TQvCardMemo* f1 = AddFrame(400, 130, 100, 10, "c");
    TQvCardMemo* f2 = AddFrame(400, 10, 100, 10, "a");
    TQvCardMemo* f3 = AddFrame(400, 30, 100, 10, "b");
    box.SetEditting(true);
    TQvCardDesignBox* d = Designer();
    EXPECT_EQ(d->ArrangeFrame(arGap), 0);  // nothing selected: nothing happens
    for (TQvCardMemo* f : {f1, f2, f3}) d->SetSelect(d->GetItem(f), true);
    EXPECT_EQ(d->ArrangeFrame(arGap), 3);
    EXPECT_EQ(f2->Top(), 10);
    EXPECT_EQ(f3->Top(), 70);
    EXPECT_EQ(f1->Top(), 130);

    d->ApplyColor(2, clRed);
    EXPECT_EQ(f1->Font().Color(), clRed);
    EXPECT_EQ(f1->BaseFontColor, clRed);
    d->ApplyColor(3, clBlue);  // no caption: the background
    EXPECT_EQ(f2->Color(), clBlue);

    // A right-aligned caption keeps its right edge when its frame takes a larger font.
    d->SetSelectAll(false);
    TQvCardColumn* c = box.Columns.GetItem(1);
    const int right = c->Label()->Left() + c->Label()->Width(), width = c->Label()->Width();
    d->SetSelect(d->GetItem(c->Memo()), true);
    TFont big;
    big.Assign(c->Memo()->Font());
    big.SetSize(big.Size() * 2);
    EXPECT_TRUE(d->ApplyFont(big));
    EXPECT_GT(c->Label()->Width(), width);
    EXPECT_EQ(c->Label()->Left() + c->Label()->Width(), right);
    EXPECT_EQ(d->GetItem(c->Label())->Rect.Right, right);
    box.SetEditting(false);
}

TEST_F(CardDesign, TheCopyIsAnSvgAndAPngOfTheItemsBoundingBox) {
    TQvCardMemo* a = AddFrame(300, 40, 120, 24, "売上合計");
    TQvCardMemo* b = AddFrame(350, 100, 100, 30, "担当者別");
    box.SetEditting(true);
    TQvCardDesignBox* d = Designer();
    QApplication::clipboard()->setText(ToQString(AnsiString("前のまま")));
    d->CopyToClipboard(true);  // nothing selected: the clipboard stays
    EXPECT_EQ(QApplication::clipboard()->text(), ToQString(AnsiString("前のまま")));

    d->SetSelect(d->GetItem(a), true);
    d->SetSelect(d->GetItem(b), true);
    d->CopyToClipboard(true);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat("image/svg+xml"));
    ASSERT_TRUE(data->hasImage());
    const QByteArray svg = data->data("image/svg+xml");
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(150, 90));  // (300,40)-(450,130)
    const QString text = QString::fromUtf8(svg);
    EXPECT_TRUE(text.contains("<text")) << text.left(600).toStdString();
    EXPECT_TRUE(text.contains(ToQString(AnsiString("売上合計"))));
    EXPECT_TRUE(text.contains(ToQString(AnsiString("担当者別"))));
    const QImage png = qvariant_cast<QImage>(data->imageData());
    EXPECT_EQ(png.size(), QSize(150, 90));
    box.SetEditting(false);
}

// The plain designer over an ordinary container, as the HTML page designer uses it: double-click editing
// in place, elements added and deleted, and the container growing to take in the items.
TEST(QvDesignBox, EditingInPlaceAddingAndDeleting) {
    QWidget page;
    page.resize(300, 200);
    auto* edit = new TEdit(&page);
    edit->SetBounds(20, 20, 100, 24);
    edit->SetText("見出し");
    auto* label = new TLabel(&page);
    label->SetCaption("ラベル");
    label->move(20, 80);
    page.show();
    TQvDesignBox designer;
    designer.SetVisible(true);  // no container yet: nothing starts
    EXPECT_FALSE(designer.IsStarted());
    designer.SetParent(&page);
    designer.SetGrid(false);
    designer.SetFlagDblClick(true);
    designer.SetVisible(true);
    ASSERT_EQ(designer.Items.Count(), 2);
    EXPECT_FALSE(edit->isVisible());

    QTest::mouseDClick(&designer, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_TRUE(edit->isVisible());  // shown for editing in place
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(designer.GetItem(edit)->Visible);
    QTest::mouseClick(&designer, Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));  // a click elsewhere ends it
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(designer.GetItem(edit)->Visible);

    designer.BeginUpdate(edit);
    edit->SetBounds(20, 20, 160, 24);
    designer.EndUpdate(edit);
    EXPECT_EQ(designer.GetItem(edit)->Rect, (TRect{20, 20, 180, 44}));
    EXPECT_FALSE(edit->isVisible());

    // A new element far out: the page grows; an element of a kind not designed is ignored.
    auto* more = new TEdit(&page);
    more->SetBounds(400, 300, 80, 24);
    designer.AddControl(more);
    designer.AddControl(more);
    auto* panel = new TPanel(&page);
    designer.AddControl(panel);
    EXPECT_EQ(designer.Items.Count(), 3);
    EXPECT_GE(page.width(), 480);
    EXPECT_GE(page.height(), 324);

    designer.SetSelect(designer.GetItem(more), true);
    EXPECT_EQ(designer.GetSelected(), static_cast<TControl*>(more));
    EXPECT_EQ(designer.DelControl(), 1);
    EXPECT_EQ(designer.Items.Count(), 2);
    designer.SetVisible(false);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(designer.Items.Count(), 0);
}
