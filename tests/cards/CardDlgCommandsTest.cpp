// The card window's commands on a small sales result with a document column: the frame under the pointer
// (the smallest one focused, the commands enabled for it), the calendar on a frame, a new frame, the
// background, the column chooser's changes, files dropped onto document columns, the documents of a
// caption click, reference cards (placed by number, ten at most, read-only, without 全表示), a value that
// stays in sight through a right click closed by Escape, the print iteration, the
// print's right and its stored settings, and the wheel.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QProcess>
#include <unistd.h>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QContextMenuEvent>
#include <QAbstractItemView>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "cards/CalendarDlg.h"
#include "cards/CardCapFields.h"
#include "cards/CardDlg.h"
#include "cards/PreviewForm.h"
#include "cards/QvcmEditDlg.h"
#include "cards/core/CardLayoutText.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/ErrorReport.h"
#include "tests/QtTestSupport.h"
#include "tests/cards/CardCaps.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/MonthCalendar.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/UpDown.h"
#include "views/StringGridEx.h"

namespace {

// Drives a card window over ten made-up sales rows and checks what its commands leave behind.
// SetUp builds a parent folder with the columns, a child that inherits them, the rows and a grid
// whose heading holds the descriptors; a test may still change rows, selection or size before Open
// hands these to the window. Dialogs and menus hold up the call that opens them, so the code that
// answers them is queued on the event loop beforehand. Message boxes go to a hook that collects
// their texts here, and the folder hooks read mayPrint and fill logs. TearDown takes the
// process-wide hooks out again.
std::vector<std::string> g_cardDlgCommandsBoxes;

// Keeps the text for the test to compare and returns IDOK at once, so a command that shows a box
// goes on as if OK had been pressed.
int CardDlgCommandsAnswerBox(const AnsiString& text, const AnsiString&, int) {
    g_cardDlgCommandsBoxes.push_back(text.c_str());
    return IDOK;
}

// Runs f on the next turn of the event loop (inside a modal loop started meanwhile).
void Later(std::function<void()> f) { QTimer::singleShot(0, std::move(f)); }

// Closes the pop-up menu once it shows.
void CloseMenuLater() {
    // A single try: if no pop-up is active on that turn nothing is closed, so this has to be
    // queued right before the event that opens the menu.
    Later([] {
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    });
}

// Returns the first visible top-level widget whose dynamic type is T, or null. Hidden ones are
// passed over, so a closed dialog that still exists does not count.
template <class T>
T* TopLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

// The order of the members matters: they are destroyed from the last to the first, so card goes
// before the grid, rows, node and folders it was opened on.
struct CardCommands : ::testing::Test {
    std::unique_ptr<CRuleFolder> top = std::make_unique<CRuleFolder>(nullptr);
    // The child folder that node lists. top owns it after AddChild, so it is not deleted here.
    CRuleFolder* def = nullptr;
    CDbFolder node{nullptr};
    CStringsList rows;
    std::unique_ptr<TStringGridEx> grid = std::make_unique<TStringGridEx>();
    std::unique_ptr<TCardDlg> card;
    // One "operation:text" entry for each call of the operation log hook.
    std::vector<std::string> logs;
    // Read by the access hook at the time of the call, so a test can withdraw the right and give
    // it back while the window is open.
    bool mayPrint = true;

    void SetUp() override {
        g_cardDlgCommandsBoxes.clear();
        SetMessageBoxHook(&CardDlgCommandsAnswerBox);
        SilentPrintErr = true;
        // The columns are put on the parent alone; def has no list of its own and
        // SearchCapInfoList finds the inherited one.
        top->CapInfoList = std::make_unique<CCapInfoList>();
        cardcaps::Add(*top->CapInfoList, "伝票番号", "売上.伝票番号");
        cardcaps::Add(*top->CapInfoList, "数量", "売上.数量", true);
        CCapInfo* doc = cardcaps::Add(*top->CapInfoList, "文書", "売上.文書");
        // The document mark is one flag among the card fields of the descriptor, so the fields are
        // read, changed and written back as a whole to keep the others.
        TCardCapFields f = CardCap::Read(doc);
        f.Flags |= CardCap::Document;
        CardCap::WriteCard(doc, f);
        def = new CRuleFolder(top.get());
        top->AddChild(def);
        node.RuleFolder = def;
        node.Name = "売上一覧";
        // Row i gets the number 1001 + i, the quantity i + 1 and an empty document. Grid rows
        // count from 1, so grid row r shows 1000 + r: row 3 is 1003.
        for (int i = 0; i < 10; ++i) {
            auto* row = new TStringList;
            row->Add(AnsiString(std::to_string(1001 + i).c_str()));
            row->Add(AnsiString(std::to_string(i + 1).c_str()));
            row->Add(AnsiString());
            rows.Add(row);
        }
        CCapInfoList* caps = def->SearchCapInfoList();
        // Three descriptors and ten rows give 4 columns and 11 rows, as row 0 and column 0 are the
        // fixed ones.
        grid->SetColCount(1 + caps->Count());
        grid->SetRowCount(1 + rows.Count());
        grid->SetFixedCols(1);
        grid->SetFixedRows(1);
        // The heading cells carry the descriptors, one place to the right because of the fixed
        // column: descriptor 0 sits in column 1.
        for (int c = 0; c < caps->Count(); ++c) grid->SetObjects(1 + c, 0, caps->Get(c));
        // Grants any mode except 0x400, which follows mayPrint.
        FolderHooks().CheckAccess = [this](CRuleFolder*, int mode) { return mode != 0x400 || mayPrint; };
        FolderHooks().OperationLog = [this](const AnsiString&, const AnsiString&, const AnsiString& op,
                                            const AnsiString& text) { logs.push_back((op + ":" + text).c_str()); };
        card = std::make_unique<TCardDlg>();
        card->move(10, 10);
        card->resize(300, 240);
    }
    void TearDown() override {
        // Loops over a copy, so that it does not depend on RefCards() staying as it is while its
        // cards are deleted.
        for (TCardDlg* ref : std::vector<TCardDlg*>(TCardDlg::RefCards())) delete ref;
        card.reset();
        // These hooks outlive the test, and their lambdas capture the fixture or a test's locals.
        // Left in place, a later test could call into objects that are gone.
        TCardDlg::OpenDocument = nullptr;
        FolderHooks().CheckAccess = nullptr;
        FolderHooks().OperationLog = nullptr;
        SetMessageBoxHook(nullptr);
        SilentPrintErr = false;
    }
    // Not part of SetUp, because the window takes its rows and starting place from here: it opens
    // on the first selected grid row, or on row 1 if none is selected.
    void Open() {
        card->SetItems(&node, grid.get(), def->SearchCapInfoList(), &rows);
        ShowAndWait(card.get());
    }
    TQvCardColumn* Column(int i) { return card->CardBox1->Columns.GetItem(i); }
    // A free frame on the card at the given place.
    TQvCardMemo* AddFrame(int x, int y, int w, int h, const char* text) {
        auto* frame = new TQvCardMemo;
        frame->SetParent(card->CardBox1->Content());
        frame->SetBounds(x, y, w, h);
        frame->SetText(text);
        // Negative, as for other free frames (a newly added one has -1); the reference card test
        // recognises the copied frame by this sign.
        frame->Tag = -5;
        frame->SetVisible(true);
        return frame;
    }
    // A right click at p (card box client coordinates) on the widget there.
    void RightClick(const QPoint& p) {
        QWidget* content = card->CardBox1->Content();
        // childAt gives the widget a user would hit, or null on the empty surface, which then
        // takes the event itself.
        QWidget* under = content->childAt(p);
        QWidget* target = under ? under : content;
        const QPoint local = target->mapFrom(content, p);
        QContextMenuEvent e(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
        // Has to be queued ahead of sendEvent, which does not return while a menu runs its own
        // loop.
        CloseMenuLater();
        QApplication::sendEvent(target, &e);
        QApplication::processEvents();
    }
    // A right click of the mouse at p (card box client coordinates), through the window as the platform
    // delivers it; then(menu) runs on the pop-up menu once it shows.
    void RightClickMenu(const QPoint& p, std::function<void(QMenu*)> then) {
        // Polls every 5 ms instead of trying once, as the menu may need several turns of the event
        // loop to show after a click on the native window.
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, then] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            // Stopped before then runs: then may turn the event loop itself, and another timeout
            // would call it a second time.
            timer->stop();
            timer->deleteLater();
            then(menu);
        });
        timer->start();
        // The click is sent to the native window, so the point is turned from surface into window
        // coordinates.
        const QPoint at = card->CardBox1->Content()->mapTo(card.get(), p);
        QTest::mouseClick(card->windowHandle(), Qt::RightButton, {}, at);
        QApplication::processEvents();
    }
    // Clicks the entry at its place in the menu. The caption has to match exactly, the & and its
    // letter included. Without a match the menu is closed after the failure is noted, or its loop
    // would go on waiting.
    static void Choose(QMenu* menu, const QString& text) {
        for (QAction* a : menu->actions())
            if (a->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
        menu->close();
    }
    // Plays a drag of local files as an enter and a drop on the same widget; at is in the
    // coordinates of target.
    void Drop(const QStringList& files, QWidget* target, const QPoint& at) {
        // May live on the stack: the two events merely point to it, and sendEvent returns after
        // they have been handled.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files) urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        // The drop goes where the drag was taken in.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent e(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
};

}  // namespace

// The small frame covers x 170 to 200 and y 120 to 140, inside the large one at 150 to 270 and 100
// to 180. The point (180, 125) lies in both and must pick the small one; (260, 170) lies in the
// large one alone.
TEST_F(CardCommands, TheSmallestFrameUnderARightClickIsFocusedAndBecomesTheTarget) {
    Open();
    TQvCardMemo* large = AddFrame(150, 100, 120, 80, "大");
    TQvCardMemo* small = AddFrame(170, 120, 30, 20, "小");
    QApplication::processEvents();
    // The large frame starts with the focus, so finding it on the small one later proves that the
    // right click moved it.
    large->SetFocus();
    RightClick(QPoint(180, 125));
    // The window's focus (the offscreen platform does not give it back once the menu closed).
    EXPECT_EQ(card->focusWidget(), small);
    EXPECT_EQ(card->ContextFrame, small);
    EXPECT_TRUE(card->OpeSetLooks->Enabled());
    EXPECT_FALSE(card->EditOpenFile->Enabled()) << "a free frame is no document column";
    RightClick(QPoint(260, 170));
    EXPECT_EQ(card->ContextFrame, large);
    // The document column's value frame enables the file names; empty space leaves no target.
    TQvCardMemo* docFrame = Column(2)->Memo();
    RightClick(QPoint(docFrame->Left() + 2, docFrame->Top() + 2));
    EXPECT_EQ(card->ContextFrame, docFrame);
    EXPECT_TRUE(card->EditOpenFile->Enabled());
    RightClick(QPoint(290, 5));
    EXPECT_EQ(card->ContextFrame, nullptr);
    EXPECT_FALSE(card->OpeSetLooks->Enabled());
    // A new frame goes where the menu popped up.
    card->OpeAddMemoExecute();
    TQvCardMemo* added = card->CardBox1->Frames().back();
    EXPECT_EQ(added->GetText(), AnsiString("文字枠"));
    // The command is given no point: the corner is the place of the last right click, (290, 5).
    EXPECT_EQ(QRect(added->Left(), added->Top(), added->Width(), added->Height()), QRect(290, 5, 128, 20));
    EXPECT_EQ(added->Tag, -1);
}

TEST_F(CardCommands, FrameSettingsAreWrittenBackAndFileNamesAppended) {
    Open();
    TQvCardMemo* value = Column(1)->Memo();
    card->ContextFrame = value;
    Later([] {
        auto* dlg = TopLevel<TQvcmEditDlg>();
        // A failed ASSERT leaves this lambda, not the test, and keeps the null pointer from being
        // used below.
        ASSERT_NE(dlg, nullptr);
        dlg->OKBtn->Click();
    });
    // Read before the command runs; the queued answer waits for the dialog's event loop. OK is
    // pressed with no setting altered, and that still counts as one change.
    const int changes = card->ChangeCount;
    card->OpeSetLooksExecute();
    EXPECT_EQ(card->ChangeCount, changes + 1);
    EXPECT_TRUE(card->CardBox1->SnapToGrid) << "snapping is back on";
    // Two chosen files are appended to the document column, a line each.
    QTemporaryDir dir;
    // The files are really created, so that the file dialog can find the names typed into it.
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TQvCardMemo* docFrame = Column(2)->Memo();
    // The name that is already there must stay as the first line.
    docFrame->SetText("/old.txt");
    card->ContextFrame = docFrame;
    Later([&] {
        auto* dlg = TopLevel<QFileDialog>();
        ASSERT_NE(dlg, nullptr);
        dlg->setDirectory(dir.path());
        // fileNameEdit is the object name of the input in Qt's own file dialog; several names are
        // typed in quotes with a space between them.
        dlg->findChild<QLineEdit*>("fileNameEdit")->setText("\"a.txt\" \"b.txt\"");
        // accept is protected in QFileDialog, so it is invoked by name.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    card->EditOpenFileExecute();
    const AnsiString expected = AnsiString("/old.txt\r\n") + ToAnsi(dir.filePath("a.txt")) + "\r\n" +
                                ToAnsi(dir.filePath("b.txt"));
    EXPECT_EQ(docFrame->GetText(), expected);
}

// The text "2023.11.5" opens the calendar on 5 November 2023. OK without another choice writes the
// same day back with the dots kept and the day padded to two digits.
TEST_F(CardCommands, TheCalendarWritesThePickedDayInTheFramesStyleAndKeepsADayThatDoesNotExist) {
    Open();
    TQvCardMemo* frame = AddFrame(150, 100, 120, 24, "2023.11.5");
    card->ContextFrame = frame;
    int y = 0, m = 0, d = 0;
    Later([&] {
        auto* dlg = TopLevel<TCalendarDlg>();
        ASSERT_NE(dlg, nullptr);
        dlg->MonthCalendar->GetDate(y, m, d);
        dlg->OkBtn->Click();
    });
    card->EditCalendarExecute();
    EXPECT_EQ(QDate(y, m, d), QDate(2023, 11, 5));
    EXPECT_EQ(frame->GetText(), AnsiString("2023.11.05"));
    frame->SetText("2023/2/30");
    // No answer is queued this time: 30 February must end in a message box alone, as an opened
    // calendar would wait here with nobody to close it.
    card->EditCalendarExecute();
    ASSERT_EQ(g_cardDlgCommandsBoxes.size(), 1u);
    EXPECT_EQ(frame->GetText(), AnsiString("2023/2/30"));
}

TEST_F(CardCommands, BackgroundColourAndColumnVisibility) {
    Open();
    Later([] {
        auto* dlg = TopLevel<QColorDialog>();
        ASSERT_NE(dlg, nullptr);
        // Three different parts, so that red and blue changing places between QColor and the
        // window's colour value would be noticed.
        dlg->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dlg->accept();
    });
    card->OpeSetBgColorExecute();
    EXPECT_FALSE(card->CardBox1->ParentColor);
    EXPECT_EQ(card->CardBox1->Color(), RGB(0x12, 0x34, 0x56));
    card->OpeResetBgColorExecute();
    EXPECT_TRUE(card->CardBox1->ParentColor);
    EXPECT_EQ(card->CardBox1->Color(), card->Color());
    // The chooser marks a column hidden on the card, then shown again.
    CCapInfo* cap = card->ColumnCap(1);
    TCardCapFields f = CardCap::Read(cap);
    f.Flags |= CardCap::Hidden;
    CardCap::WriteCard(cap, f);
    // The window has to be told after the descriptor is written; value frame and caption are then
    // checked separately, as both must follow the flag.
    card->CardCapsChanged(cap);
    EXPECT_FALSE(Column(1)->Memo()->WantVisible);
    EXPECT_TRUE(Column(1)->Label()->isHidden());
    f.Flags &= ~CardCap::Hidden;
    CardCap::WriteCard(cap, f);
    card->CardCapsChanged(cap);
    EXPECT_TRUE(Column(1)->Memo()->WantVisible);
    EXPECT_FALSE(Column(1)->Label()->isHidden());
    EXPECT_EQ(card->ChangeCount, 2);
}

TEST_F(CardCommands, FilesDroppedOnADocumentColumn) {
    Open();
    EXPECT_TRUE(card->acceptDrops());
    TQvCardMemo* docFrame = Column(2)->Memo();
    QWidget* content = card->CardBox1->Content();
    // Anywhere on the card: the document column takes both names, one a line.
    Drop({"/tmp/a.png", "/tmp/b.txt"}, content, QPoint(290, 230));
    EXPECT_EQ(docFrame->GetText(), AnsiString("/tmp/a.png\r\n/tmp/b.txt"));
    EXPECT_TRUE(card->OpeSave->Enabled()) << "an edit of the record";
    // A picture frame without the focus shows the first file.
    Column(0)->Memo()->SetFocus();
    docFrame->SetShowMode(cmImage);
    QApplication::processEvents();
    // Sent to the surface and not to the frame: the window has to find the frame from the point,
    // here two pixels inside its corner.
    Drop({"/tmp/c.png", "/tmp/d.png"}, content, QPoint(docFrame->Left() + 2, docFrame->Top() + 2));
    // The one name replaces both lines of the drop before, and the second file is left out.
    EXPECT_EQ(docFrame->GetText(), AnsiString("/tmp/c.png"));
    EXPECT_EQ(docFrame->GetShowMode(), cmImage);
}

TEST_F(CardCommands, ACaptionClickOffersEachDocumentLineToTheOpener) {
    std::vector<std::string> asked;
    // Notes the paths in the order they are asked for. It answers false, and the second line must
    // be offered all the same.
    TCardDlg::OpenDocument = [&](QWidget*, const AnsiString& path) {
        asked.push_back(path.c_str());
        return false;
    };
    // Set before Open, so that the card shows it from the start. The two lines, a local path and a
    // web address, are parted by a bare line feed.
    rows.Get(0)->Put(2, "/tmp/見積.pdf\nhttp://example.com/run.sh");
    Open();
    QTest::mouseClick(Column(2)->Label(), Qt::LeftButton);
    EXPECT_EQ(asked, (std::vector<std::string>{"/tmp/見積.pdf", "http://example.com/run.sh"}));
    asked.clear();
    QTest::mouseClick(Column(0)->Label(), Qt::LeftButton);
    EXPECT_TRUE(asked.empty()) << "no document column";
}

TEST_F(CardCommands, ReferenceCardsAreReadOnlyCopiesTenAtMost) {
    Open();
    AddFrame(150, 100, 120, 24, "合計 42");
    card->OpeNewCardExecute();
    ASSERT_EQ(TCardDlg::RefCards().size(), 1u);
    TCardDlg* ref = TCardDlg::RefCards()[0];
    EXPECT_EQ(ref->Caption(), AnsiString("参照用カード - 売上一覧"));
    EXPECT_EQ(ref->CardBox1->Columns.GetItem(0)->GetText(), AnsiString("1001"));
    EXPECT_TRUE(ref->CardBox1->Columns.GetItem(0)->Memo()->isReadOnly());
    EXPECT_FALSE(ref->OpeSave->Enabled());
    EXPECT_TRUE(ref->OpeClose->Enabled());
    bool copied = false;
    // Looks for one free frame, known by its negative tag, that carries the text; the value frames
    // of the columns do not count.
    for (TQvCardMemo* m : ref->CardBox1->Frames()) copied = copied || (m->Tag < 0 && m->GetText() == "合計 42");
    EXPECT_TRUE(copied);
    for (int i = 0; i < 3; ++i) card->OpeNewCardExecute();
    TCardDlg* fourth = TCardDlg::RefCards()[3];
    // A copy is placed by its number, 80 to the right and 64 down for each: the fourth is at 4 x
    // 80 = 320 and 4 x 64 = 256.
    EXPECT_EQ(fourth->pos() - card->pos(), QPoint(320, 256));
    // 1 + 3 + 6 makes ten, which is still allowed and shows no message; the next call is the one
    // refused.
    for (int i = 0; i < 6; ++i) card->OpeNewCardExecute();
    EXPECT_EQ(TCardDlg::RefCards().size(), 10u);
    EXPECT_TRUE(g_cardDlgCommandsBoxes.empty());
    card->OpeNewCardExecute();
    EXPECT_EQ(TCardDlg::RefCards().size(), 10u);
    EXPECT_EQ(g_cardDlgCommandsBoxes, (std::vector<std::string>{"参照用カードが多すぎます。"}));
    // The tenth would leave the screen: it is centred instead.
    const QRect area = card->screen()->availableGeometry();
    // By its number the tenth would be at 10 x 80 = 800 and 10 x 64 = 640. On a screen with room
    // for that nothing is checked.
    if (card->x() + 800 + 64 >= area.right() || card->y() + 640 + 32 >= area.bottom()) {
        EXPECT_NE(TCardDlg::RefCards()[9]->pos() - card->pos(), QPoint(800, 640));
    }
    // Closing a copy frees it and makes room.
    ref->OpeCloseExecute();
    // The closed card is freed by a deferred delete, which is sent by hand here so that the count
    // below sees it. ref must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TCardDlg::RefCards().size(), 9u);
}

TEST_F(CardCommands, AValueStaysInSightThroughARightClickClosedWithEscape) {
    Open();
    QWidget* content = card->CardBox1->Content();
    // A value frame, a free frame and the value frame that has the focus.
    for (TQvCardMemo* frame : {Column(0)->Memo(), AddFrame(150, 100, 120, 24, "合計 42"), Column(0)->Memo()}) {
        // The list of frames is complete before the first round, so the free frame already exists;
        // this turn of the loop lets pending layout and painting happen.
        QApplication::processEvents();
        const QRect area(frame->Left(), frame->Top(), frame->Width(), frame->Height());
        // Without dark pixels before the click, the same count afterwards would prove nothing
        // about the menu.
        ASSERT_GT(CountPixels(Picture(content), area, IsDark), 0) << "the value shows before";
        // Set from the callback, so that a click which opened no menu cannot pass as a value that
        // stayed in sight.
        bool menuShown = false;
        RightClickMenu(area.topLeft() + QPoint(6, 6), [&](QMenu* menu) {
            menuShown = true;
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activePopupWidget(); }));
        QApplication::processEvents();
        EXPECT_TRUE(menuShown);
        EXPECT_GT(CountPixels(Picture(content), area, IsDark), 0) << frame->GetText().c_str() << " shows after";
    }
}

TEST_F(CardCommands, AFrameBeingEditedKeepsItsAlignment) {
    Open();
    QWidget* content = card->CardBox1->Content();
    // "42" in a frame 160 wide: aligned right its ink starts at 100 or later, centred between 50
    // and 100, aligned left within the first 20. Ranges are used because the exact start depends
    // on the font.
    const struct {
        TAlignment alignment;
        int leftmostFrom, leftmostTo;  // where the text's first ink may start, in the frame
    } cases[] = {{taRightJustify, 100, 160}, {taCenter, 50, 100}, {taLeftJustify, 0, 20}};
    // The frames are 24 high and 40 apart, at 20, 60 and 100, so they do not cover each other.
    int y = 20;
    for (const auto& c : cases) {
        TQvCardMemo* frame = AddFrame(20, y, 160, 24, "42");
        frame->SetAlignment(c.alignment);
        y += 40;
        QApplication::processEvents();
        const QRect area(frame->Left(), frame->Top(), frame->Width(), frame->Height());
        QTest::mouseClick(card->windowHandle(), Qt::LeftButton, {}, content->mapTo(card.get(), area.center()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->Visible() && frame->hasFocus(); }));
        // End puts the caret behind the text, where it cannot be taken for the leftmost ink.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QApplication::processEvents();
        const QImage shot = Picture(content);
        // Stays -1 if no ink is found, which fails even the left-aligned case, whose range starts
        // at 0.
        int leftmost = -1;
        // Goes through the frame one pixel column at a time and stops at the first dark one; 3
        // pixels are left out along each edge so that a border is not taken for text.
        for (int x = area.left() + 3; x < area.right() - 3 && leftmost < 0; ++x)
            if (CountPixels(shot, QRect(x, area.top() + 3, 1, area.height() - 6), IsDark) > 0)
                leftmost = x - area.left();
        EXPECT_GE(leftmost, c.leftmostFrom) << "alignment " << c.alignment;
        EXPECT_LE(leftmost, c.leftmostTo) << "alignment " << c.alignment;
    }
}

TEST_F(CardCommands, AReferenceCardOpenedFromTheMenuHidesTheShowAllBox) {
    // Wider than the 300 of SetUp. The box has to be visible on the main card first, or its
    // absence on the copy would say nothing.
    card->resize(640, 240);
    Open();
    EXPECT_TRUE(card->CheckBox1->isVisible());
    RightClickMenu(QPoint(290, 200), [](QMenu* menu) { Choose(menu, ToQString(AnsiString("参照用カード(&N)"))); });
    ASSERT_TRUE(QTest::qWaitFor([] { return TCardDlg::RefCards().size() == 1u; }));
    TCardDlg* ref = TCardDlg::RefCards()[0];
    ASSERT_TRUE(QTest::qWaitFor([&] { return ref->isVisible(); }));
    // Checked after a resize, so that a new layout of the copy's controls does not bring the box
    // back.
    ref->resize(ref->width() + 40, ref->height());
    QApplication::processEvents();
    EXPECT_FALSE(ref->CheckBox1->isVisible());
    EXPECT_TRUE(ref->ToolBar1->widgetForAction(ref->OpeClose->QtAction())->isVisible());
}

TEST_F(CardCommands, ADayPickedInTheCalendarFromTheMenuIsAnEditOfTheRecord) {
    // The calendar goes by the text in the frame, so a date in the quantity column serves here.
    rows.Get(0)->Put(1, "2024/03/13");
    Open();
    TQvCardMemo* value = Column(1)->Memo();
    ASSERT_FALSE(card->OpeSave->Enabled());
    QString monthName;
    QStringList weekdays;
    auto* timer = new QTimer(card.get());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, &monthName, &weekdays] {
        auto* dialog = TopLevel<TCalendarDlg>();
        if (!dialog) return;
        // Stopped as soon as the dialog is found, since the clicks below could let another timeout
        // run this a second time.
        timer->stop();
        QApplication::setActiveWindow(dialog);  // the platform gives the modal dialog the input
        auto* days = dialog->MonthCalendar->findChild<QAbstractItemView*>();
        ASSERT_NE(days, nullptr);
        // The month and weekday names as the calendar shows them.
        if (auto* month = dialog->MonthCalendar->findChild<QToolButton*>("qt_calendar_monthbutton"))
            monthName = month->text();
        // Row 0 of the calendar's model holds the weekday headings. They are collected now,
        // because the dialog is closed by the time the test compares them.
        for (int column = 0; column < days->model()->columnCount(); ++column)
            weekdays << days->model()->data(days->model()->index(0, column)).toString();
        days->setFocus();
        // One step to the right from 13 March selects the 14th, the day expected in the frame.
        QTest::keyClick(days, Qt::Key_Right);  // the next day
        QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
    });
    // Has to run before the right click: the menu entry opens a modal dialog, and this timer is
    // what closes it.
    timer->start();
    RightClickMenu(QPoint(value->Left() + 4, value->Top() + 4),
                   [](QMenu* menu) { Choose(menu, ToQString(AnsiString("カレンダー表示(&K)"))); });
    // Waits for both the dialog to be gone and the text to change, as the day is written after the
    // dialog ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TopLevel<TCalendarDlg>() && value->GetText() != "2024/03/13"; }));
    EXPECT_EQ(value->GetText(), AnsiString("2024/03/14"));
    EXPECT_TRUE(card->OpeSave->Enabled()) << "the picked day is an edit of the record";
    EXPECT_EQ(monthName, ToQString(AnsiString("3月")));
    for (const char* day : {"日", "月", "火", "水", "木", "金", "土"})
        EXPECT_TRUE(weekdays.contains(ToQString(AnsiString(day)))) << weekdays.join(' ').toStdString();
}

TEST_F(CardCommands, ThePrintIterationStepsOverTheRowsToPrint) {
    grid->SetRowSelects(3, true);
    grid->SetRowSelects(5, true);
    grid->SetRowSelects(8, true);
    Open();
    // Sets the shown row and the start of the print by hand, so the stepping can be tested without
    // a preview.
    card->CurrentRow = 3;
    card->FirstPrintRow = 3;
    EXPECT_EQ(card->GetPrCardCount(), 3);
    EXPECT_TRUE(card->RewindPrCard());
    // Five steps are asked for, but after row 3 only 5 and 8 are selected: the result is the
    // number of steps taken, 2.
    EXPECT_EQ(card->MovePrCard(5), 2) << "two selected rows after the current one";
    EXPECT_EQ(card->CurrentRow, 8);
    EXPECT_EQ(card->MovePrCard(-5), -2) << "back no further than the first printed row";
    EXPECT_EQ(card->CurrentRow, 3);
    // Row 3 is selected but lies before the new start, so 5 and 8 are left.
    card->FirstPrintRow = 5;
    EXPECT_EQ(card->GetPrCardCount(), 2);
    card->CheckBox1->SetChecked(true);
    EXPECT_EQ(card->GetPrCardCount(), 6) << "rows 5 to 10 with 全表示";
    // With 全表示 the selection no longer counts: rewound to row 5, two steps pass row 6 and end on
    // 7, whose number is 1007.
    EXPECT_TRUE(card->RewindPrCard());
    EXPECT_EQ(card->MovePrCard(2), 2);
    EXPECT_EQ(card->CurrentRow, 7);
    EXPECT_EQ(Column(0)->GetText(), AnsiString("1007"));
}

TEST_F(CardCommands, PrintingNeedsTheOutputRightAndKeepsChangedSettingsInTheFolder) {
    Open();
    card->CheckBox1->SetChecked(true);
    // Goes from row 1 to row 2, so the print below has a start that is not the first row.
    card->OpeNextExecute();
    // Writes the columns' pending changes and counts them now, so that the one further change
    // expected below can come from the print settings alone.
    card->ChangeCount += card->SaveColumns();
    g_cardDlgCommandsBoxes.clear();
    mayPrint = false;
    card->OpePrintExecute(card->OpePrint);
    EXPECT_EQ(g_cardDlgCommandsBoxes, (std::vector<std::string>{"外部出力のアクセス権がありません。"}));
    EXPECT_EQ(TopLevel<TPreviewForm>(), nullptr);
    EXPECT_TRUE(logs.empty());
    mayPrint = true;
    // Ten numbers; the ninth is 0 here and has to come back as the 2 set in the preview's skip
    // field.
    def->SetPrInfo("10,10,5,10,0,100,1,1,0,1");
    const int changes = card->ChangeCount;
    AnsiString pages, skipped;
    Later([&] {
        auto* preview = TopLevel<TPreviewForm>();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->Panel1B->isVisible());
        pages = preview->PageText();
        // Two skipped places are added to the nine cards, which makes the page count 9 + 2 = 11.
        preview->SkipUD->SetPosition(2);
        skipped = preview->PageText();
        preview->CloseBtnClick();
    });
    card->OpePrintExecute(card->OpePrint);
    EXPECT_EQ(pages, AnsiString("1/9")) << "rows 2 to 10, a card a page";
    EXPECT_EQ(skipped, AnsiString("1/11"));
    EXPECT_EQ(def->SearchPrInfo(), AnsiString("10,10,5,10,0,100,1,1,2,1"));
    EXPECT_EQ(card->ChangeCount, changes + 1);
    EXPECT_EQ(card->CurrentRow, 2) << "the shown card again";
    EXPECT_EQ(Column(0)->GetText(), AnsiString("1002"));
    EXPECT_TRUE(logs.empty()) << "nothing printed";
    // Stored settings that are no numbers: the message and no preview.
    g_cardDlgCommandsBoxes.clear();
    def->SetPrInfo("x,10");
    // Nothing is queued to close a preview, so the command has to return after its message box;
    // the unreadable settings stay as they were stored.
    card->OpePrintExecute(card->OpePrint);
    EXPECT_EQ(g_cardDlgCommandsBoxes.size(), 1u);
    EXPECT_EQ(def->SearchPrInfo(), AnsiString("x,10"));
}

TEST_F(CardCommands, ThreeCardsPrintedThroughThePreviewReachThePdfAndTheLog) {
    grid->SetRowSelects(2, true);
    grid->SetRowSelects(4, true);
    grid->SetRowSelects(7, true);
    Open();
    // The process id in the name keeps test runs at the same time from writing to one file.
    const AnsiString file = AnsiString(QDir::tempPath().toUtf8().constData()) +
                            AnsiString(("/cards_" + std::to_string(getpid()) + ".pdf").c_str());
    Later([&] {
        auto* preview = TopLevel<TPreviewForm>();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->PageText(), AnsiString("1/3"));
        // Queued from inside the preview's answer, because PrintBtnClick opens a further dialog
        // and holds up this lambda until that one is closed.
        Later([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "PrintDialog" || !w->isVisible()) continue;
                w->findChild<QLineEdit*>("FileName")->setText(ToQString(file));
                w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            }
        });
        preview->PrintBtnClick();
        // Ends the preview's loop, so that OpePrintExecute can return to the test.
        preview->CloseBtnClick();
    });
    card->OpePrintExecute(card->OpePrint);
    QProcess text;
    // The "-" sends the text to standard output. The pdftotext program has to be installed;
    // without it the text is empty and the checks for the numbers fail.
    text.start("pdftotext", {ToQString(file), "-"});
    text.waitForFinished();
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Grid rows 2, 4 and 7 are selected, hence these numbers; 1003 belongs to an unselected row
    // between them and must be missing.
    for (const char* number : {"1002", "1004", "1007"}) EXPECT_TRUE(printed.contains(number)) << number;
    EXPECT_FALSE(printed.contains("1003"));
    // The print as a whole is logged once, not card by card.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "検索カード印刷:フォルダー " + std::string(node.GetFullName().c_str()) + " の検索カードを印刷。");
    QFile::remove(ToQString(file));
}

TEST_F(CardCommands, TheWheelOverTheCardScrollsTwoSteps) {
    Open();
    // At 1200 it lies far below the 240 high window, so the surface needs a scroll bar.
    AddFrame(10, 1200, 100, 24, "下");
    card->CardBox1->UpdateRange();
    QApplication::processEvents();
    QScrollBar* bar = card->CardBox1->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The wheel handlers take screen coordinates.
    const QPoint inside = card->CardBox1->mapToGlobal(QPoint(20, 20));
    bool handled = false;
    card->FormMouseWheelDown(TPoint{inside.x(), inside.y()}, handled);
    EXPECT_TRUE(handled);
    // The card starts unscrolled, so the position is exactly the two steps, and one turn back
    // leads to 0.
    EXPECT_EQ(card->CardBox1->VertPosition(), 2 * bar->singleStep());
    handled = false;
    card->FormMouseWheelUp(TPoint{inside.x(), inside.y()}, handled);
    EXPECT_EQ(card->CardBox1->VertPosition(), 0);
    handled = false;
    // A point off the card must leave handled false and not be claimed by the card.
    card->FormMouseWheelDown(TPoint{-500, -500}, handled);
    EXPECT_FALSE(handled);
}
