// The message and input boxes: answers by key and by the title bar, the check box written back, layout.
#include <gtest/gtest.h>

#include <QTimer>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

namespace {
// The message box open now, or null.
TQvMessageDlg* OpenBox() {
    // Hidden top-level widgets are listed too, hence the isVisible check. An input box is found as
    // well, since TQvInputDlg derives from TQvMessageDlg.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Runs act on the box once it shows.
void WhenShown(std::function<void(TQvMessageDlg*)> act) {
    // Must be set up before the box is opened: opening blocks until an answer, and the zero timer
    // fires inside the box's own event loop. act is copied into the timer's lambda because
    // WhenShown returns long before it runs.
    QTimer::singleShot(0, [act] {
        TQvMessageDlg* d = OpenBox();
        ASSERT_NE(d, nullptr);
        (void)QTest::qWaitForWindowExposed(d);
        act(d);
    });
}

// Sends the key where a user's would go, to the focused widget, or to the box itself when nothing
// has the focus, and gives back the box's result code.
int Answer(int style, Qt::Key key) {
    WhenShown([key](TQvMessageDlg* d) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, key); });
    return QvMessageBox(AnsiString("続けますか？"), AnsiString("継続の確認"), style, nullptr);
}
}  // namespace

// Each row is style, result of Enter, result of Escape. Where there is a cancel button Escape
// gives 2; without one it falls to another button: 1 for QvMbOk, 3 for QvMbAbortRetryIgnore, 7
// (いいえ) for QvMbYesNo.
TEST(QvMessageBox, EnterAnswersTheFirstButtonAndEscapeTheCancelButton) {
    struct Case {
        int style, enter, escape;
    } cases[] = {{QvMbOk, 1, 1}, {QvMbOkCancel, 1, 2}, {QvMbAbortRetryIgnore, 3, 3},
                 {QvMbYesNoCancel, 6, 2}, {QvMbYesNo, 6, 7}, {QvMbRetryCancel, 4, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(Answer(c.style, Qt::Key_Return), c.enter) << "style " << c.style;
        EXPECT_EQ(Answer(c.style, Qt::Key_Escape), c.escape) << "style " << c.style;
    }
}

TEST(QvMessageBox, TheMarkedLettersAnswerWithoutAlt) {
    // The letter of "はい(&Y)", "いいえ(&N)" and "キャンセル(&C)" pressed alone, in either case, on the
    // focused button; Alt with it answers alike. Unmarked letters answer nothing (Escape then closes).
    struct Case {
        int style;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int answer;
    } cases[] = {{QvMbYesNoCancel, Qt::Key_Y, Qt::NoModifier, 6},  {QvMbYesNoCancel, Qt::Key_N, Qt::NoModifier, 7},
                 {QvMbYesNoCancel, Qt::Key_C, Qt::NoModifier, 2},  {QvMbYesNoCancel, Qt::Key_N, Qt::ShiftModifier, 7},
                 {QvMbYesNo, Qt::Key_N, Qt::NoModifier, 7},        {QvMbYesNo, Qt::Key_Y, Qt::AltModifier, 6},
                 {QvMbYesNo, Qt::Key_X, Qt::NoModifier, 7},        {QvMbOkCancel, Qt::Key_O, Qt::NoModifier, 2}};
    for (const Case& c : cases) {
        // The box needs to be the active window, or focusWidget would have nothing to return.
        WhenShown([c](TQvMessageDlg* d) {
            QApplication::setActiveWindow(d);
            QWidget* focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            QTest::keyClick(focused, c.key, c.mods);
            QApplication::processEvents();
            // A letter that answers nothing leaves the box open, and the call below would never
            // return; Escape ends it. So X in QvMbYesNo yields 7 and O in QvMbOkCancel yields 2,
            // both from Escape.
            if (d->isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_EQ(QvMessageBox(AnsiString("保存しますか？"), AnsiString("保存の確認"), c.style, nullptr), c.answer)
            << "style " << c.style << " key " << c.key;
    }
    // Captions of the caller's own carry their letters too.
    WhenShown([](TQvMessageDlg* d) {
        QApplication::setActiveWindow(d);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
        QApplication::processEvents();
        if (d->isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // The captions replace the texts only; the codes stay with the places of the style. A belongs
    // to the second caption, which stands where QvMbYesNoCancel has いいえ, so the answer is 7.
    EXPECT_EQ(QvMessageBoxChoice(AnsiString("別の版があります。"), AnsiString("保存の確認"), QvMbYesNoCancel,
                                 {"読み直す(&R)", "別名で保存(&A)", "保存しない(&K)"}, 2, nullptr),
              7);
}

// ButtonList pairs each caption with its TButton in Objects, from left to right. The captions are
// copied while the box is open, to be compared after it has closed; the click on entry 1 must give
// 7.
TEST(QvMessageBox, ButtonsOfTheStylesInOrder) {
    std::vector<AnsiString> captions;
    WhenShown([&](TQvMessageDlg* d) {
        for (int i = 0; i < d->ButtonList->Count(); ++i) captions.push_back((*d->ButtonList)[i]);
        auto* no = static_cast<TButton*>(d->ButtonList->Objects(1));
        QTest::mouseClick(no, Qt::LeftButton);
    });
    EXPECT_EQ(QvMessageBox(AnsiString("保存しますか？"), AnsiString("保存の確認"), QvMbYesNoCancel, nullptr), 7);
    ASSERT_EQ(captions.size(), 3u);
    EXPECT_EQ(captions[0], AnsiString("はい(&Y)"));
    EXPECT_EQ(captions[1], AnsiString("いいえ(&N)"));
    EXPECT_EQ(captions[2], AnsiString("キャンセル(&C)"));
}

// Closing is not the same as Escape: Escape gives 1 in QvMbOk and 7 in QvMbYesNo, while the title
// bar gives 2 in both.
TEST(QvMessageBox, TheTitleBarClosesWithCancelInEveryStyle) {
    for (int style : {QvMbOk, QvMbYesNo, 9}) {
        WhenShown([](TQvMessageDlg* d) { d->Close(); });
        EXPECT_EQ(QvMessageBox(AnsiString("x"), AnsiString("y"), style, nullptr), 2) << style;
    }
}

// check goes in as the starting state and comes out as the final one, whichever button ends the
// box. The first box turns false into true and is cancelled, and the second opens ticked from that
// value.
TEST(QvMessageBox, TheCheckBoxStateComesBackAfterAnyAnswer) {
    bool check = false;
    WhenShown([](TQvMessageDlg* d) {
        EXPECT_TRUE(d->CheckBox1->isVisible());
        EXPECT_EQ(d->CheckBox1->Caption(), AnsiString("他のファイルも同様に処理する"));
        d->CheckBox1->click();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(QvMessageBox2(AnsiString("上書きしますか？"), AnsiString("確認"), QvMbOkCancel, check, nullptr), 2);
    EXPECT_TRUE(check);

    WhenShown([](TQvMessageDlg* d) {
        EXPECT_EQ(d->CheckBox1->Caption(), AnsiString("次はこのメッセージを表示しない"));
        EXPECT_TRUE(d->CheckBox1->Checked());
        QTest::keyClick(d, Qt::Key_Return);
    });
    // QvMessageBox3 takes the check box caption from the caller, where QvMessageBox2 has a fixed
    // one.
    EXPECT_EQ(QvMessageBox3(u"続けますか？", u"注意", QvMbYesNo, u"次はこのメッセージを表示しない", check, nullptr), 6);
    EXPECT_TRUE(check);
}

TEST(QvMessageBox, TheBoxGrowsWithItsMessage) {
    struct Seen {
        int labelHeight = 0, clientHeight = 0, clientWidth = 0, labelLeft = 0, labelWidth = 0, bevelHeight = 0;
        std::vector<int> buttonTops, buttonLefts;
    };
    // Opens a box, copies its geometry while it is up, closes it and returns the numbers, as the
    // controls cannot be read after the call.
    auto measure = [](const AnsiString& text, int style) {
        Seen s;
        WhenShown([&s](TQvMessageDlg* d) {
            s.labelHeight = d->Label1->Height();
            s.labelLeft = d->Label1->Left();
            s.labelWidth = d->Label1->Width();
            s.clientHeight = d->ClientHeight();
            s.clientWidth = d->ClientWidth();
            s.bevelHeight = d->Bevel1->Height();
            for (int i = 0; i < d->ButtonList->Count(); ++i) {
                auto* b = static_cast<TButton*>(d->ButtonList->Objects(i));
                s.buttonTops.push_back(b->Top());
                s.buttonLefts.push_back(b->Left());
            }
            d->Close();
        });
        QvMessageBox(text, AnsiString("注意"), style, nullptr);
        return s;
    };
    Seen three = measure(AnsiString("一行目\n二行目\n三行目"), QvMbYesNo);
    // Height beyond a 13 high label is added to both the box and the bevel. A label 39 high, for
    // example, gives a client height of 95 + 26 = 121 and a bevel of 41 + 26 = 67.
    EXPECT_EQ(three.clientHeight, 95 + three.labelHeight - 13);
    EXPECT_EQ(three.bevelHeight, 41 + three.labelHeight - 13);
    // A short message leaves the width at 313, with the label centred in it.
    EXPECT_EQ(three.clientWidth, 313);
    EXPECT_EQ(three.labelLeft, (313 - three.labelWidth) / 2);
    // Two buttons of 75 with 16 between, centred, 10 above the bottom.
    ASSERT_EQ(three.buttonLefts.size(), 2u);
    // 166 is 75 + 16 + 75. Integer division puts the first button at 147 / 2 = 73 and the second
    // at 73 + 91 = 164.
    EXPECT_EQ(three.buttonLefts[0], (313 - 166) / 2);
    EXPECT_EQ(three.buttonLefts[1], three.buttonLefts[0] + 75 + 16);
    // 25 is the button's height: in a box 121 high the top lies at 86.
    EXPECT_EQ(three.buttonTops[0], three.clientHeight - 10 - 25);

    Seen wide = measure(AnsiString(std::string(30, 'W') + "のファイルは読み込めませんでした。"), QvMbOk);
    // Past the base width the box follows the label with 80 to spare, so centring puts the label
    // at 40 however long the text is.
    EXPECT_EQ(wide.clientWidth, 32 + wide.labelWidth + 48);
    EXPECT_EQ(wide.labelLeft, (wide.clientWidth - wide.labelWidth) / 2);
}

TEST(QvMessageBox, TheBoxKeepsTheSizeItsMessageGaveIt) {
    // The dialog border cannot be dragged: the window system is told a fixed size, the laid-out one.
    for (int style : {QvMbOk, QvMbYesNoCancel}) {
        QSize laidOut, least, most;
        // All three sizes are read after layout, while the box is shown; a minimum and maximum
        // equal to the size leave no room for resizing.
        WhenShown([&](TQvMessageDlg* d) {
            laidOut = d->size();
            least = d->minimumSize();
            most = d->maximumSize();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
        });
        QvMessageBox(AnsiString("一行目\n二行目"), AnsiString("注意"), style, nullptr);
        EXPECT_EQ(least, laidOut) << style;
        EXPECT_EQ(most, laidOut) << style;
    }
}

// The fourth argument is what a cancelled box returns, neither the initial text nor what was
// typed: 変更した is dropped and 取消 comes back.
TEST(QvInputBox, OkGivesTheTextAndCancelTheDefaultResult) {
    WhenShown([](TQvMessageDlg* d) {
        auto* in = static_cast<TQvInputDlg*>(d);
        EXPECT_EQ(in->Edit1->Text(), AnsiString("初期値"));
        // The edit starts 8 to the right of the label, so its place depends on the width of the
        // prompt.
        EXPECT_EQ(in->Edit1->Left(), in->Label1->Left() + in->Label1->Width() + 8);
        in->Edit1->SetText("新しい名前");
        QTest::keyClick(in->Edit1, Qt::Key_Return);
    });
    EXPECT_EQ(QvInputBox(u"名前：", u"Talvenor", u"初期値", u"取消", nullptr), u"新しい名前");

    WhenShown([](TQvMessageDlg* d) {
        static_cast<TQvInputDlg*>(d)->Edit1->SetText("変更した");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(QvInputBox(u"名前：", u"Talvenor", u"初期値", u"取消", nullptr), u"取消");
}

TEST(QvInputBox, LettersTypedIntoTheTextStayThere) {
    // The input box's letters are the text's, also those that answer a message box ("o" of ＯＫ is none,
    // but "y", "n" and "c" are in other boxes): they are typed, and Return gives them back.
    WhenShown([](TQvMessageDlg* d) {
        auto* in = static_cast<TQvInputDlg*>(d);
        QApplication::setActiveWindow(in);
        // The edit must have the focus from the start, as the letters go to whatever widget holds
        // it.
        ASSERT_EQ(QApplication::focusWidget(), in->Edit1);
        // The result is exactly "cyan", without 初期値 before or after it, so typing replaces the
        // initial text.
        QTest::keyClicks(QApplication::focusWidget(), "cyan");
        EXPECT_TRUE(in->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(QvInputBox(u"名前：", u"Talvenor", u"初期値", u"取消", nullptr), u"cyan");
}
