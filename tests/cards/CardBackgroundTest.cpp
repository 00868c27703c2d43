// The card window's background colour, chosen from its pop-up menu's 背景色の設定 with the colour chooser:
// the card shows it while the user browses the records, and a reference card made from the card shows it
// too. And what the designer (配置変え) paints over the card: its grid, and a figure shown as the card
// shows it.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QFontMetrics>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include <memory>
#include <string>

#include "cards/CardDlg.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "tests/Eventually.h"
#include "tests/QtTestSupport.h"
#include "tests/cards/CardCaps.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ToolBar.h"
#include "views/StringGridEx.h"

namespace {

int AnswerOk(const AnsiString&, const AnsiString&, int) { return IDOK; }

struct CardBackground : ::testing::Test {
    std::unique_ptr<CRuleFolder> top = std::make_unique<CRuleFolder>(nullptr);
    CRuleFolder* def = nullptr;
    CDbFolder node{nullptr};
    CStringsList rows;
    std::unique_ptr<TStringGridEx> grid = std::make_unique<TStringGridEx>();
    std::unique_ptr<TCardDlg> card;

    void SetUp() override {
        SetMessageBoxHook(&AnswerOk);
        SilentPrintErr = true;
        top->CapInfoList = std::make_unique<CCapInfoList>();
        cardcaps::Add(*top->CapInfoList, "伝票番号", "売上.伝票番号");
        cardcaps::Add(*top->CapInfoList, "数量", "売上.数量", true);
        def = new CRuleFolder(top.get());
        top->AddChild(def);
        node.RuleFolder = def;
        node.Name = "売上一覧";
        for (int i = 0; i < 3; ++i) {
            auto* row = new TStringList;
            row->Add(AnsiString(std::to_string(1001 + i).c_str()));
            row->Add(AnsiString(std::to_string(i + 1).c_str()));
            rows.Add(row);
        }
        CCapInfoList* caps = def->SearchCapInfoList();
        grid->SetColCount(1 + caps->Count());
        grid->SetRowCount(1 + rows.Count());
        grid->SetFixedCols(1);
        grid->SetFixedRows(1);
        for (int c = 0; c < caps->Count(); ++c) grid->SetObjects(1 + c, 0, caps->Get(c));
        card = std::make_unique<TCardDlg>();
        card->move(10, 10);
        card->resize(420, 320);
        card->SetItems(&node, grid.get(), def->SearchCapInfoList(), &rows);
        ShowAndWait(card.get());
    }
    void TearDown() override {
        for (TCardDlg* ref : std::vector<TCardDlg*>(TCardDlg::RefCards())) delete ref;
        card.reset();
        SetMessageBoxHook(nullptr);
        SilentPrintErr = false;
    }
    // A right click on an empty place of the card, then a click on the pop-up menu's item; drive runs
    // once a modal window opens.
    void MenuOnCard(TCardDlg* on, const char* item, std::function<void(QWidget*)> drive = {}) {
        QWidget* content = on->CardBox1->Content();
        const QPoint p(content->width() - 10, content->height() - 10);
        ASSERT_EQ(content->childAt(p), nullptr);
        QTimer::singleShot(0, [item, drive] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text().startsWith(ToQString(AnsiString(item)))) {
                    if (drive) WhenModal(drive);
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                    return;
                }
            ADD_FAILURE() << item;
            menu->close();
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, content->mapToGlobal(p));
        QApplication::sendEvent(content, &e);
        QApplication::processEvents();
    }
    static void WhenModal(std::function<void(QWidget*)> drive) {
        QTimer::singleShot(5, [drive] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return WhenModal(drive);
            drive(w);
        });
    }
    // The colour of an empty place of the card as painted now.
    static TColor Ground(TCardDlg* on) {
        QApplication::processEvents();
        QWidget* content = on->CardBox1->Content();
        const QImage img = Picture(content);
        return PixelAt(img, content->width() - 10, content->height() - 10);
    }
};

}  // namespace

TEST_F(CardBackground, TheChosenColourShowsWhileBrowsingAndOnAReferenceCard) {
    const TColor before = Ground(card.get());
    MenuOnCard(card.get(), "背景色の設定", [](QWidget* w) {
        auto* chooser = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(chooser, nullptr);
        chooser->setCurrentColor(Qt::yellow);
        chooser->accept();
    });
    Eventually([&] { return card->CardBox1->Color() == clYellow; });
    EXPECT_EQ(card->CardBox1->Color(), clYellow);
    EXPECT_NE(before, clYellow);
    EXPECT_EQ(Ground(card.get()), clYellow);
    // The next records, by the tool bar's button.
    for (int step = 0; step < 2; ++step) {
        QWidget* next = card->ToolBar1->widgetForAction(card->OpeNext->QtAction());
        ASSERT_NE(next, nullptr);
        QTest::mouseClick(next, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(Ground(card.get()), clYellow) << step;
    }
    // A reference card made from it.
    const size_t refs = TCardDlg::RefCards().size();
    MenuOnCard(card.get(), "参照用カード");
    Eventually([&] { return TCardDlg::RefCards().size() == refs + 1; });
    ASSERT_EQ(TCardDlg::RefCards().size(), refs + 1);
    TCardDlg* ref = TCardDlg::RefCards().back();
    ShowAndWait(ref);
    EXPECT_EQ(Ground(ref), clYellow);
}

TEST_F(CardBackground, TheDesignGridStandsOutFromADarkColour) {
    MenuOnCard(card.get(), "背景色の設定", [](QWidget* w) {
        auto* chooser = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(chooser, nullptr);
        chooser->setCurrentColor(QColor(0, 0, 128));
        chooser->accept();
    });
    ASSERT_TRUE(Eventually([&] { return card->CardBox1->Color() == TColor(0x800000); }));
    // 配置変え on the tool bar: the designer shows its grid over the card's colour.
    QWidget* design = card->ToolBar1->widgetForAction(card->OpeDesign->QtAction());
    ASSERT_NE(design, nullptr);
    QTest::mouseClick(design, Qt::LeftButton);
    ASSERT_TRUE(Eventually([&] { return card->CardBox1->GetEditting(); }));
    QApplication::processEvents();
    QWidget* content = card->CardBox1->Content();
    const QImage img = Picture(content);
    // In an empty corner of the card: the ground, and dots clearly lighter or darker than it.
    const QRect corner(content->width() - 40, content->height() - 40, 32, 32);
    const int ground = QColor(0, 0, 128).lightness();
    int dots = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x)
            if (std::abs(QColor(img.pixel(x, y)).lightness() - ground) > 100) ++dots;
    EXPECT_GE(dots, 9) << "ground lightness " << ground;
}

TEST_F(CardBackground, TheDesignerShowsAFigureWholeOrAsMarksAsTheCardDoes) {
    // A new frame from the pop-up menu, its text typed over: a figure far wider than the frame.
    MenuOnCard(card.get(), "文字枠の追加");
    QWidget* typed = QApplication::focusWidget();
    ASSERT_NE(typed, nullptr);
    QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typed, "1234567890123456789012345");
    QWidget* content = card->CardBox1->Content();
    TQvCardMemo* frame = nullptr;
    for (QObject* child : content->children())
        if (auto* m = dynamic_cast<TQvCardMemo*>(child); m && m->Text() == "1234567890123456789012345") frame = m;
    ASSERT_NE(frame, nullptr);
    frame->SetBounds(10, 150, 128, 20);  // clear of the card's columns, all of it in sight
    QWidget* design = card->ToolBar1->widgetForAction(card->OpeDesign->QtAction());
    ASSERT_NE(design, nullptr);
    // The frame as the designer paints it, its text given first.
    auto designed = [&](const AnsiString& text) {
        frame->SetText(text);
        QTest::mouseClick(design, Qt::LeftButton);
        EXPECT_TRUE(Eventually([&] { return card->CardBox1->GetEditting(); }));
        QApplication::processEvents();
        const QImage img = Picture(content).copy(QRect(frame->Left(), frame->Top(), frame->Width(), frame->Height()));
        QTest::mouseClick(design, Qt::LeftButton);
        EXPECT_TRUE(Eventually([&] { return !card->CardBox1->GetEditting(); }));
        return img;
    };
    const QImage figure = designed("1234567890123456789012345");
    const int mark = QFontMetrics(frame->Font().ToQFont()).horizontalAdvance(QLatin1Char('#'));
    const AnsiString marks(std::string(static_cast<size_t>(frame->Width() / mark), '#').c_str());
    // Cut at the frame's edge, or broken over lines, the figure would read as another number.
    EXPECT_EQ(figure, designed(marks));
}
