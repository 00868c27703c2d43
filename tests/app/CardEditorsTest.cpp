// The record card's value boxes on the sample's sales, driven from the main window's card button with
// clicks and key presses: Enter in a one-line box keeps the typed value (no line break) and closes the
// candidate list, and 保存 stores it; text and date boxes edit their values whole, without scroll arrows,
// in the frame's full width.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "cards/CandForm.h"
#include "cards/CardDlg.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "tests/app/RecordFixture.h"
#include "tests/Eventually.h"
#include "tests/app/SampleWindowFixture.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/ToolBar.h"
#include "views/StringGridEx.h"

namespace {

struct CardEditors : SampleWindow {
    std::unique_ptr<TCandForm> cand;  // the process-wide candidate list, as the program makes it

    void SetUp() override {
        SampleWindow::SetUp();
        cand = std::make_unique<TCandForm>(w.get());
        CandForm = cand.get();
    }
    void TearDown() override {
        CandForm = nullptr;
        cand.reset();
        SampleWindow::TearDown();
    }
    // Opens the card over the listed folder with the main window's card button; drive runs while it
    // shows and closes it.
    void OnCard(const std::function<void(TCardDlg*)>& drive) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            TCardDlg* card = w->CardWindow;
            ASSERT_NE(card, nullptr);
            ran = true;
            Activate(card);
            drive(card);
            if (card->isVisible()) Press(card, card->OpeClose);
        });
        QWidget* open = w->ToolBar4->widgetForAction(w->OpeCard->QtAction());
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    static void Press(TCardDlg* card, TAction* action) {
        QWidget* button = card->ToolBar1->widgetForAction(action->QtAction());
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    static TQvCardMemo* Box(TCardDlg* card, const char* caption) {
        for (int i = 0; i < card->CardBox1->Columns.Count(); ++i)
            if (card->CardBox1->Columns.GetItem(i)->GetCaption() == caption)
                return card->CardBox1->Columns.GetItem(i)->Memo();
        ADD_FAILURE() << caption;
        return nullptr;
    }
    // Clicks the box where the user sees it (its painted value lies over it), its window active as the
    // click makes it, and types text over its value.
    static void TypeInto(TQvCardMemo* box, const AnsiString& text) {
        Activate(box->window());
        QWidget* surface = box->parentWidget();
        const QPoint at = box->geometry().center();
        QWidget* shown = surface->childAt(at);
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, shown->mapFrom(surface, at));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        // Letters beyond ASCII come as key events carrying their text, as a keyboard layout gives them.
        for (QChar ch : ToQString(text)) {
            if (ch.unicode() < 0x80) QTest::keyClick(box, char(ch.unicode()));
            else QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    std::vector<std::string> Stored(const char* column, const AnsiString& number) {
        return recordtest::Rows(dir.path().toStdString().c_str(), "売上", column,
                                ("売上.伝票番号 = " + number).c_str());
    }
};

TEST_F(CardEditors, EnterKeepsTheTypedNumberClosesTheListAndSaveStoresIt) {
    List("売上");
    AnsiString number;
    OnCard([&](TCardDlg* card) {
        number = Box(card, "伝票番号")->GetText();
        TQvCardMemo* quantity = Box(card, "数量");
        ASSERT_NE(quantity, nullptr);
        // With the list open under the typed number, and again with the list closed by Escape.
        for (const char* typed : {"5", "7"}) {
            TypeInto(quantity, typed);
            ASSERT_TRUE(cand->isVisible()) << typed;
            if (AnsiString(typed) == "7") {
                QTest::keyClick(quantity, Qt::Key_Escape);
                ASSERT_FALSE(cand->isVisible());
            }
            QTest::keyClick(quantity, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(quantity->GetText(), AnsiString(typed));
            EXPECT_EQ(quantity->document()->blockCount(), 1) << typed;
            EXPECT_EQ(quantity->verticalScrollBar()->value(), 0) << typed;
            EXPECT_FALSE(cand->isVisible()) << typed;
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(card->focusWidget(), quantity);  // the card's own focus stays in the box
        }
        TypeInto(quantity, "5");
        QTest::keyClick(quantity, Qt::Key_Return);
        EXPECT_TRUE(card->OpeSave->Enabled());
        Press(card, card->OpeSave);
        EXPECT_FALSE(card->OpeSave->Enabled());
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Stored("売上.数量", number), std::vector<std::string>{"5"});
}

TEST_F(CardEditors, TextAndDateBoxesEditTheirValuesWholeWithoutArrows) {
    List("売上");
    AnsiString number;
    OnCard([&](TCardDlg* card) {
        number = Box(card, "伝票番号")->GetText();
        // Typed values, and the values the card shows, in every text and date box.
        const std::pair<const char*, const char*> typed[] = {
            {"売上日", "2024/12/20"}, {"担当者", "高橋 健"}, {"得意先コード", "C003"}, {"商品コード", "P05"}};
        for (const auto& [caption, text] : typed) {
            TQvCardMemo* box = Box(card, caption);
            ASSERT_NE(box, nullptr);
            const AnsiString shown = box->GetText();
            for (const AnsiString& value : {shown, AnsiString(text)}) {
                TypeInto(box, value);
                QApplication::processEvents();
                ASSERT_EQ(box->GetText(), value) << caption;
                // No arrows of any kind beside the value.
                EXPECT_FALSE(box->verticalScrollBar()->isVisible()) << caption;
                EXPECT_FALSE(box->horizontalScrollBar()->isVisible()) << caption;
                EXPECT_TRUE(card->findChildren<QAbstractSpinBox*>().isEmpty());
                // The frame's whole width edits, and the value stands on one line within it, from its start.
                EXPECT_EQ(box->viewport()->width(), box->width()) << caption;
                const QTextBlock line = box->document()->firstBlock();
                ASSERT_NE(line.layout(), nullptr);
                EXPECT_EQ(box->document()->blockCount(), 1) << caption;
                EXPECT_EQ(line.layout()->lineCount(), 1) << caption << " " << value.c_str();
                EXPECT_LE(line.layout()->lineAt(0).naturalTextWidth(), box->viewport()->width()) << caption;
                EXPECT_EQ(box->verticalScrollBar()->value(), 0) << caption;
                EXPECT_EQ(box->horizontalScrollBar()->value(), 0) << caption;
                // Painted again once left, the value fits the frame in the frame's font.
                EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(ToQString(value)), box->width()) << caption;
            }
        }
        Press(card, card->OpeSave);
        EXPECT_FALSE(card->OpeSave->Enabled());
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Stored("売上.売上日,売上.担当者,売上.得意先コード,売上.商品コード", number),
              std::vector<std::string>{AnsiString("2024/12/20|高橋 健|C003|P05").str()});
}

TEST_F(CardEditors, TabMovesOnToTheNextBoxWithoutOpeningTheList) {
    List("売上");
    OnCard([&](TCardDlg* card) {
        TQvCardMemo* number = Box(card, "伝票番号");
        TQvCardMemo* date = Box(card, "売上日");
        ASSERT_NE(number, nullptr);
        ASSERT_NE(date, nullptr);
        const AnsiString numberShown = number->GetText(), dateShown = date->GetText();
        // Clicked into, nothing typed: Tab only moves on, as in any form.
        Activate(card);
        QWidget* surface = number->parentWidget();
        const QPoint at = number->geometry().center();
        QWidget* shown = surface->childAt(at);
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, shown->mapFrom(surface, at));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), number);
        ASSERT_FALSE(cand->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), date);
        EXPECT_FALSE(cand->isVisible());
        // Enter in the box reached keeps its value.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(number->GetText(), numberShown);
        EXPECT_EQ(date->GetText(), dateShown);
        EXPECT_FALSE(card->OpeSave->Enabled());
    });
    EXPECT_TRUE(boxes.empty());
}

// Escape in a value box closes the candidate list when it is open and does nothing else: the card has no
// cancel button, so the key never closes the card or asks about unsaved edits.
TEST_F(CardEditors, EscapeClosesOnlyTheCandidateListNeverTheCard) {
    List("売上");
    OnCard([&](TCardDlg* card) {
        TQvCardMemo* number = Box(card, "伝票番号");
        ASSERT_NE(number, nullptr);
        const AnsiString shown = number->GetText();
        TypeInto(number, shown);  // clicked into, its own value typed again: no edit, the list open
        ASSERT_TRUE(cand->isVisible());
        for (int press = 0; press < 2; ++press) {  // the list open, then closed
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_FALSE(cand->isVisible()) << press;
            EXPECT_TRUE(card->isVisible()) << press;
            EXPECT_EQ(QApplication::focusWidget(), number) << press;
        }
        EXPECT_TRUE(boxes.empty());
        // With an unsaved edit the key asks nothing either; the edit stays on the card.
        TypeInto(number, "9");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(card->isVisible());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(number->GetText(), AnsiString("9"));
        EXPECT_TRUE(card->OpeSave->Enabled());
        answers = {Qt::Key_N};  // 閉じる: 変更されたデータが保存されていません。保存しますか？ いいえ
    });
}

// The candidate list under the typed number takes the mouse as a list does: a click on a row selects that
// row, and a double click adopts the row clicked. The clicks come through the list's window as the window
// system delivers them (to the widget under the point), the pointer moved there first.
TEST_F(CardEditors, AClickInTheCandidateListSelectsTheRowAndADoubleClickAdoptsIt) {
    List("売上");
    OnCard([&](TCardDlg* card) {
        TQvCardMemo* number = Box(card, "伝票番号");
        ASSERT_NE(number, nullptr);
        TypeInto(number, "1");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cand.get()));
        ASSERT_TRUE(cand->isVisible());
        ASSERT_GE(cand->CandCount, 5);
        TStringGridEx* grid = cand->CandGrid;
        ASSERT_EQ(grid->Row(), 2);
        QWindow* window = cand->windowHandle();
        ASSERT_NE(window, nullptr);
        // The middle of the fifth candidate's row, in the list window's coordinates.
        const TRect cell = grid->CellRect(0, 6);
        const QPoint inGrid((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        const QPoint at = grid->viewport()->mapTo(cand.get(), inGrid);
        EXPECT_EQ(QApplication::widgetAt(cand->mapToGlobal(at)), grid->viewport());
        const AnsiString wanted = grid->Cells(cand->KeyCol, 6);
        QTest::mouseMove(window, at);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_TRUE(cand->isVisible());
        EXPECT_EQ(grid->Row(), 6);
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        EXPECT_TRUE(Eventually([&] { return !cand->isVisible(); }));
        EXPECT_EQ(number->GetText(), wanted);
        answers = {Qt::Key_N};  // 変更されたデータが保存されていません。保存しますか？ いいえ
    });
}

}  // namespace
