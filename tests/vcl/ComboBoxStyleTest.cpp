// Combo and colour boxes as the user drives them: a drop-down list takes only its items, by mouse and by
// key, and an editable box takes what is typed; the list drops down the number of entries the form gives;
// the colour box's custom entry opens the colour chooser, and its "no colour" entry is drawn in the form's
// colour for it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QColorDialog>
#include <QLineEdit>
#include <QTimer>

#include "tests/Eventually.h"
#include "tests/QtTestSupport.h"
#include "vcl/Form.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"

namespace {
// A window holding one box at the top left, shown and focused.
template <typename Box>
struct Host {
    TForm form;
    Box* box = new Box(&form);
    Host() {
        form.resize(300, 200);
        box->SetBounds(10, 10, 200, 24);
        ShowAndWait(&form);
        box->SetFocus();
        QApplication::processEvents();
    }
};

void FillKinds(TComboBox* box) {
    for (const char* kind : {"なし", "曜日", "IPアドレス", "ドメイン名", "数値"}) box->AddItem(kind);
}

// The items of an open list whose rows can be seen.
int VisibleRows(QComboBox* box) {
    QAbstractItemView* view = box->view();
    const QRect shown = view->viewport()->rect();
    int n = 0;
    for (int i = 0; i < box->count(); ++i)
        if (shown.contains(view->visualRect(view->model()->index(i, 0)))) ++n;
    return n;
}

// Clicks row i of the open list of box.
void ClickRow(QComboBox* box, int i) {
    QAbstractItemView* view = box->view();
    view->scrollTo(view->model()->index(i, 0));
    const QRect r = view->visualRect(view->model()->index(i, 0));
    ASSERT_TRUE(view->viewport()->rect().contains(r.center()));
    QTest::mouseMove(view->viewport(), r.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QApplication::processEvents();
}

// Runs f once the next modal window is up.
void WhenModal(std::function<void(QWidget*)> f) {
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return WhenModal(f);
        f(w);
    });
}
}  // namespace

TEST(ComboBoxStyle, ADropDownListTakesOnlyItsItemsByKeyAndByMouse) {
    Host<TComboBox> h;
    FillKinds(h.box);
    int changes = 0;
    h.box->OnChange = [&changes](TObject*) { ++changes; };
    ASSERT_EQ(h.box->Style(), csDropDownList);
    EXPECT_EQ(h.box->lineEdit(), nullptr);
    // Typed letters pick nothing that is not an item: the box still shows an item.
    TypeText(QStringLiteral("なしabc"));
    EXPECT_GE(h.box->currentIndex(), 0);
    EXPECT_EQ(h.box->Text(), h.box->Items(h.box->currentIndex()));
    // Keys move through the items.
    h.box->SetItemIndex(0);
    TypeKey(Qt::Key_Down);
    EXPECT_EQ(h.box->ItemIndex(), 1);
    EXPECT_EQ(h.box->Text(), "曜日");
    // A click on the box opens the list; a click on an item picks it.
    QTest::mouseClick(h.box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    ASSERT_TRUE(Eventually([&] { return h.box->view()->isVisible(); }));
    changes = 0;
    ClickRow(h.box, 3);
    ASSERT_TRUE(Eventually([&] { return !h.box->view()->isVisible(); }));
    EXPECT_EQ(h.box->currentIndex(), 3);
    EXPECT_EQ(h.box->Text(), "ドメイン名");
    EXPECT_EQ(changes, 1);
    // A text set by the program that is no item shows no item.
    h.box->SetText("存在しない");
    EXPECT_EQ(h.box->currentIndex(), -1);
    EXPECT_EQ(h.box->Text(), "");
    h.box->SetText("数値");
    EXPECT_EQ(h.box->currentIndex(), 4);
}

TEST(ComboBoxStyle, AnEditableBoxTakesWhatIsTyped) {
    Host<TComboBox> h;
    h.box->SetStyle(csDropDown);
    FillKinds(h.box);
    h.box->SetItemIndex(-1);
    AnsiString seen;
    h.box->OnChange = [&](TObject*) { seen = h.box->Text(); };
    ASSERT_NE(h.box->lineEdit(), nullptr);
    h.box->lineEdit()->setFocus();
    TypeText(QStringLiteral("売上.金額"));
    EXPECT_EQ(h.box->Text(), "売上.金額");
    EXPECT_EQ(seen, "売上.金額");
    h.box->SetText("自由な文字");
    EXPECT_EQ(h.box->Text(), "自由な文字");
}

TEST(ComboBoxStyle, TheListDropsDownTheEntriesTheFormGives) {
    struct Case {
        int count;  // 0: the layer's default
        int shown;
    } cases[] = {{0, 8}, {12, 12}, {16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Host<TComboBox> h;
        for (int i = 0; i < 40; ++i) h.box->AddItem(AnsiString(i));
        if (c.count) h.box->SetDropDownCount(c.count);
        QTest::mouseClick(h.box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        ASSERT_TRUE(Eventually([&] { return h.box->view()->isVisible(); }));
        EXPECT_EQ(VisibleRows(h.box), c.shown);
        h.box->hidePopup();
    }
    // The colour box alike: eight unless the form says twelve.
    for (int count : {0, 12}) {
        SCOPED_TRACE(count);
        Host<TColorBox> h;
        if (count) h.box->SetDropDownCount(count);
        QTest::mouseClick(h.box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        ASSERT_TRUE(Eventually([&] { return h.box->view()->isVisible(); }));
        EXPECT_EQ(VisibleRows(h.box), count ? count : 8);
        h.box->hidePopup();
    }
}

TEST(ColorBox, TheCustomEntryOpensTheChooserAndKeepsItsColour) {
    Host<TColorBox> h;
    h.box->SetSelected(clRed);
    int changes = 0;
    h.box->OnChange = [&changes](TObject*) { ++changes; };
    const TColor custom = RGB(0x12, 0x34, 0x56);
    ASSERT_EQ(h.box->itemText(0), ToQString(AnsiString(TColorBox::CustomColorName)));
    // Picked with the mouse, the custom entry opens the chooser; its colour is taken on OK.
    WhenModal([custom](QWidget* w) {
        auto* chooser = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(chooser, nullptr);
        chooser->setCurrentColor(ToQColor(custom));
        chooser->accept();
    });
    QTest::mouseClick(h.box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    ASSERT_TRUE(Eventually([&] { return h.box->view()->isVisible(); }));
    ClickRow(h.box, 0);
    Eventually([&] { return h.box->Selected() == custom; });
    EXPECT_EQ(h.box->Selected(), custom);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(h.box->currentIndex(), 0);
    // Cancel in the chooser keeps the colour chosen before.
    h.box->SetSelected(clYellow);
    changes = 0;
    WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QTest::keyClick(h.box, Qt::Key_Down, Qt::AltModifier);  // the list opened by its key this time
    ASSERT_TRUE(Eventually([&] { return h.box->view()->isVisible(); }));
    ClickRow(h.box, 0);
    ASSERT_TRUE(Eventually([&] { return !h.box->view()->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(h.box->Selected(), clYellow);
    EXPECT_EQ(changes, 0);
    // A stored colour that is none of the listed ones shows in the custom entry.
    h.box->SetSelected(RGB(1, 2, 3));
    EXPECT_EQ(h.box->currentIndex(), 0);
    EXPECT_EQ(h.box->Selected(), RGB(1, 2, 3));
    h.box->SetSelected(clBlue);
    EXPECT_NE(h.box->currentIndex(), 0);
}

TEST(ColorBox, TheNoColourEntryIsDrawnInTheFormsColourForIt) {
    struct Case {
        bool set;
        TColor none;
        TColor drawn;
    } cases[] = {{false, clBlack, RGB(0, 0, 0)}, {true, clRed, RGB(255, 0, 0)}};
    for (const Case& c : cases) {
        TColorBox box;
        box.AddColor(clNone, TColorBox::NoColorName);
        if (c.set) box.SetNoneColorColor(c.none);
        const int i = box.count() - 1;
        const QImage swatch = box.itemIcon(i).pixmap(16, 12).toImage();
        EXPECT_EQ(PixelAt(swatch.convertToFormat(QImage::Format_RGB32), 8, 6), c.drawn);
        box.SetSelected(clNone);
        EXPECT_EQ(box.currentIndex(), i);
        EXPECT_EQ(box.Selected(), clNone);
    }
}

// A box narrower than its names drops a list in which every name reads whole: each row's text lies within the
// list's viewport.
TEST(ColorBox, TheDroppedListShowsEveryNameWhole) {
    Host<TColorBox> h;
    h.box->SetBounds(10, 10, 90, 24);
    QApplication::processEvents();
    QTest::mouseClick(h.box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    ASSERT_TRUE(Eventually([&] { return h.box->view()->isVisible(); }));
    QAbstractItemView* view = h.box->view();
    const int room = view->viewport()->width();
    for (int i = 0; i < h.box->count(); ++i) {
        const int needs = view->sizeHintForIndex(view->model()->index(i, 0)).width();
        EXPECT_LE(needs, room) << h.box->itemText(i).toStdString();
    }
    h.box->hidePopup();
}
