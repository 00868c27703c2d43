// Two copies of the program on one folder tree: the window under test, and a second process that saves a
// change of its own meanwhile (the helper other_copy). A save of the tree file over the other's save asks
// first, keeps theirs by default, and can save under another name or reload theirs; a record saved from the
// card over the other's change to it shows both values and is written only when the user says so. The
// record sheet and the card on a table made in the table editor store typed values whole or refuse them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRadioButton>

#include <deque>
#include <functional>

#include "SampleWindowFixture.h"
#include "app/log/ErrorReporting.h"
#include "app/records/EditDlg.h"
#include "cards/CardDlg.h"
#include "editors/columns/TableColumnsFrame.h"
#include "editors/tables/EditTableDlg.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "folders/runtime/DbFolder.h"
#include "query/handle/DbHandle.h"
#include "rtl/CodePage.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/RichEdit.h"
#include "views/MavoGrid.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/TreeView.h"
#include <QTabBar>

namespace {

// Counts the Show events of the widget it filters.
struct ShowCounter : QObject {
    size_t* shows;
    explicit ShowCounter(size_t* count) : shows(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++*shows;
        return false;
    }
};

struct TwoCopies : SampleWindow {
    // What to do with each message box, in turn (given its dialog); boxes past the list get Escape.
    std::deque<std::function<void(TQvMessageDlg*)>> replies;

    void SetUp() override {
        SampleWindow::SetUp();
        if (HasFatalFailure()) return;
        // The lower layers' boxes show as the program's own, and the record sheet is there, as the program
        // makes them at its start.
        InstallErrorReporting();
        EditDlg = new TEditDlg(w.get());
        // The fixture's answerer gives way to the replies.
        answerer = std::make_unique<QTimer>();
        QObject::connect(answerer.get(), &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList) {
                    (void)QTest::qWaitForWindowExposed(d);
                    boxes.push_back(ToAnsi(d->Label1->text()).str());
                    if (replies.empty()) {
                        QTest::keyClick(d, Qt::Key_Escape);
                        continue;
                    }
                    auto reply = replies.front();
                    replies.pop_front();
                    reply(d);
                }
        });
        answerer->start(5);
    }
    void TearDown() override {
        RemoveErrorReporting();
        SampleWindow::TearDown();  // the sheet goes with the window
        EditDlg = nullptr;
    }
    // Replies: the key pressed on the box's focused button, or a click on the button with a caption.
    static std::function<void(TQvMessageDlg*)> Key(Qt::Key key) {
        return [key](TQvMessageDlg* d) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, key); };
    }
    static std::function<void(TQvMessageDlg*)> Click(const char* caption) {
        return [caption](TQvMessageDlg* d) {
            TButton* button = d->FindButton(caption);
            ASSERT_NE(button, nullptr) << caption;
            QTest::mouseClick(button, Qt::LeftButton);
        };
    }
    // A click into a widget of a window: the window becomes the active one, as the window system makes it
    // (the offscreen platform leaves that to the caller), and the widget takes the keys that follow.
    static void ClickInto(QWidget* widget) {
        if (QApplication::activeWindow() != widget->window()) QApplication::setActiveWindow(widget->window());
        QApplication::processEvents();
        QTest::mouseClick(widget, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A click on a card frame where the card shows it: on the control that shows the value in its place
    // (the frame itself shows only while it is edited), which hands the keys to the frame.
    static void ClickFrame(TQvCardMemo* frame) {
        QWidget* parent = frame->parentWidget();
        QWidget* at = parent ? parent->childAt(frame->geometry().center()) : nullptr;
        ClickInto(at ? at : frame);
    }
    // The card's frame of the column captioned caption; null when none.
    static TQvCardMemo* CardFrame(TCardDlg* card, const char* caption) {
        for (int i = 0; i < card->CardBox1->Columns.Count(); ++i)
            if (card->CardBox1->Columns.GetItem(i)->GetCaption() == caption) return card->CardBox1->Columns.GetItem(i)->Memo();
        return nullptr;
    }
    // A click on the list's cell under heading in grid row r (apart from the next click).
    void ClickCell(const char* heading, int r) {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Centre(Column(heading), r));
        QApplication::processEvents();
        w->ClickState.Tick = 0;
    }
    // Opens the card on the clicked row with Ctrl+W and runs drive on it while it shows (drive closes it);
    // true when the card showed.
    bool WithCard(const std::function<void(TCardDlg*)>& drive) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            TCardDlg* card = w->CardWindow;
            if (!card || !card->isVisible()) return;
            (void)QTest::qWaitForWindowExposed(card);
            ran = true;
            drive(card);
        });
        TypeKey(Qt::Key_W, Qt::ControlModifier);
        return ran;
    }
    // The other copy: runs other_copy with args; true when it saved.
    bool OtherCopy(const QStringList& args) {
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        run.setProcessEnvironment(env);
        run.start(TALVENOR_OTHER_COPY, args);
        return run.waitForFinished(60000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    }
    static CRuleFolder* FindIn(CRuleFolder* folder, const char* name) {
        if (!folder || folder->Name == name) return folder;
        for (int i = 0; i < folder->Children.Count(); ++i)
            if (CRuleFolder* found = FindIn(folder->Children.Get(i), name)) return found;
        return nullptr;
    }
    // The condition of a folder in a tree file, read afresh.
    AnsiString SavedCond(const char* base, const char* folder) {
        CTopRuleFolder tree;
        tree.SetIniFileName(base, base);
        if (!tree.ReadFromFile()) return "(unreadable)";
        CRuleFolder* found = FindIn(&tree, folder);
        return found ? found->Cond : AnsiString("(none)");
    }
    // The window's folder of that name.
    CRuleFolder* Folder(const char* name) { return FindIn(w->TopFolder, name); }
    // This copy's change: the folder's condition, as its editor leaves it (the tree counts a change).
    void Change(const char* name, const AnsiString& cond) {
        CRuleFolder* folder = Folder(name);
        ASSERT_NE(folder, nullptr);
        folder->Cond = cond;
        w->TopFolder->ModCountPlus(1);
        w->TopFolder->OnChange(folder);
        w->UpdateFileSaveFol();
        QApplication::processEvents();
    }
    // 売上 listed, the row of invoice 10001 clicked and edited in the record sheet (Ctrl+E): meanwhile runs once
    // the sheet shows, then value is typed into the sheet's 数量 cell and ＯＫ clicked, the boxes that follow
    // answered by reply.
    void EditQuantityInSheet(const std::function<void()>& meanwhile, const char* value,
                             std::function<void(TQvMessageDlg*)> reply) {
        List("売上");
        int row = -1;
        for (int r = 1; r < Grid()->RowCount(); ++r)
            if (Grid()->Cells(Column("伝票番号"), r) == "10001") row = r;
        ASSERT_GT(row, 0);
        Grid()->SetTopRow(std::max(1, row - 2));
        // The main window is the active one again, as the user's click on it makes it after a box closed.
        Activate(w.get());
        ClickCell("伝票番号", row);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* d = WaitForModal<TEditDlg>();
            ASSERT_NE(d, nullptr);
            ran = true;
            meanwhile();
            TMavoGrid* g = d->Grid();
            int column = -1;
            for (int c = 1; c < g->ColCount(); ++c)
                if (g->Cells(c, 0) == "数量") column = c;
            ASSERT_GT(column, 0);
            const TRect cell = g->CellRect(column, 1);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
            TypeText(value);
            TypeKey(Qt::Key_Return, Qt::ControlModifier);
            replies = {std::move(reply)};
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        });
        TypeKey(Qt::Key_E, Qt::ControlModifier);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_TRUE(ran);
    }
    // Saves the tree with Ctrl+S in the tree, answering 保存の確認 with はい (Return) and the reply given
    // for the question that may follow.
    void SaveWithCtrlS(std::function<void(TQvMessageDlg*)> then) {
        replies = {Key(Qt::Key_Return), std::move(then)};
        // The main window is the active one again, as the user's click on it makes it after a box closed.
        if (QApplication::activeWindow() != w.get()) QApplication::setActiveWindow(w.get());
        w->TreeView1->setFocus();
        QApplication::processEvents();
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    }
};

}  // namespace

TEST_F(TwoCopies, ASaveOverTheOtherCopysTreeFileAsksAndKeepsTheirsUnlessToldOtherwise) {
    const AnsiString mine = "__集計表__.件数 >= 20";
    const AnsiString theirs = "__集計表__.件数 >= 15 OR __集計表__.件数 = 1";
    // This copy changes one folder's condition (not yet saved) ...
    Change("売上15件以上の得意先", mine);
    // ... while the other copy, started as well, saves an OR condition on the same folder.
    ASSERT_TRUE(OtherCopy({"tree", dir.path(), "talvenor-sample", ToQString(AnsiString("売上15件以上の得意先")),
                           ToQString(theirs)}));
    ASSERT_EQ(SavedCond("talvenor-sample", "売上15件以上の得意先"), theirs);

    // The default answer (Return on the focused button) leaves the other's tree in place.
    boxes.clear();
    SaveWithCtrlS(Key(Qt::Key_Return));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].find(AnsiString("ほかで保存されています").str()), std::string::npos) << boxes[1];
    EXPECT_EQ(SavedCond("talvenor-sample", "売上15件以上の得意先"), theirs);
    EXPECT_GT(w->TopFolder->GetModCount(), 0) << "this copy's change is still unsaved";

    // Saved under another name: this copy's tree goes there, the tree file keeps theirs.
    boxes.clear();
    SaveWithCtrlS(Click("別名で保存(&A)"));
    ASSERT_EQ(boxes.size(), 2u);
    // The question names the file that 別名で保存 writes.
    EXPECT_NE(boxes[1].find(AnsiString("talvenor-sample_別名.fld に保存します。").str()),
              std::string::npos)
        << boxes[1];
    EXPECT_EQ(SavedCond("talvenor-sample_別名", "売上15件以上の得意先"), mine);
    EXPECT_EQ(SavedCond("talvenor-sample", "売上15件以上の得意先"), theirs);

    // Reloaded: the window shows the other's tree.
    boxes.clear();
    Change("売上15件以上の得意先", mine);
    SaveWithCtrlS(Click("読み直す(&R)"));
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_NE(Folder("売上15件以上の得意先"), nullptr);
    EXPECT_EQ(Folder("売上15件以上の得意先")->Cond, theirs);
    EXPECT_EQ(SavedCond("talvenor-sample", "売上15件以上の得意先"), theirs);
    // From then on this copy saves over the file it has read, without a question.
    Change("売上15件以上の得意先", mine);
    boxes.clear();
    SaveWithCtrlS(Key(Qt::Key_Return));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(SavedCond("talvenor-sample", "売上15件以上の得意先"), mine);
}

TEST_F(TwoCopies, ACardSaveOverTheOtherCopysChangeShowsBothValuesAndAsks) {
    const auto limit = [this] {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(AnsiString(dir.path().toStdString().c_str()) + "/得意先.oxr", "得意先"));
        handle.ListStart("得意先.得意先コード = 'C005'", "得意先.与信限度額");
        TStringList row;
        const bool found = handle.ListNext(&row);
        handle.ListEnd();
        return found && row.Count() > 0 ? row[0].str() : std::string("?");
    };
    const std::string shown = limit();
    List("得意先");
    int row = -1;
    for (int r = 1; r < Grid()->RowCount(); ++r)
        if (Grid()->Cells(Column("得意先コード"), r) == "C005") row = r;
    ASSERT_GT(row, 0);
    ClickCell("得意先コード", row);

    ASSERT_TRUE(WithCard([&](TCardDlg* card) {
        TQvCardMemo* frame = CardFrame(card, "与信限度額");
        ASSERT_NE(frame, nullptr);
        // The other copy saves 1700000 after this card showed the record.
        ASSERT_TRUE(OtherCopy({"record", dir.path() + "/" + ToQString(AnsiString("得意先.oxr")),
                               ToQString(AnsiString("得意先")), ToQString(AnsiString("与信限度額")), "1700000",
                               ToQString(AnsiString("得意先コード")), "C005"}));
        // This card types 1600000 and saves with the tool bar's button.
        ClickFrame(frame);
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText("1600000");
        QWidget* save = card->ToolBar1->widgetForAction(card->OpeSave->QtAction());
        ASSERT_NE(save, nullptr);
        // The question's default keeps the other's value.
        replies = {Key(Qt::Key_Return)};
        QTest::mouseClick(save, Qt::LeftButton);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_EQ(limit(), "1700000");
        EXPECT_TRUE(card->OpeSave->Enabled()) << "the edit stays in the card";
        // Asked again and answered はい: this card's value is written.
        replies = {Click("はい(&Y)")};
        QTest::mouseClick(save, Qt::LeftButton);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        EXPECT_EQ(limit(), "1600000");
        card->OpeCloseExecute();
    }));
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    for (size_t i : {size_t(0), size_t(1)}) {
        EXPECT_NE(boxes[i].find(AnsiString("表示したとき「" ).str() + shown), std::string::npos) << boxes[i];
        EXPECT_NE(boxes[i].find(AnsiString("いま保存されている値「1700000」").str()), std::string::npos) << boxes[i];
        EXPECT_NE(boxes[i].find(AnsiString("保存する値「1600000」").str()), std::string::npos) << boxes[i];
    }
}

// A record added from the card with key presses shows its values in the list, in a fresh read of the table,
// and in the list of another copy started afterwards.
TEST_F(TwoCopies, ARecordAddedFromTheCardShowsItsValuesInTheListAndInAnotherCopy) {
    List("得意先");
    ClickCell("得意先コード", 1);
    const std::vector<std::pair<const char*, const char*>> typed = {
        {"得意先コード", "C999"}, {"得意先名", "カード追加商事"}, {"担当者", "山田 太郎"}, {"与信限度額", "2500000"}};
    ASSERT_TRUE(WithCard([&](TCardDlg* card) {
        for (const auto& [caption, text] : typed) {
            TQvCardMemo* frame = CardFrame(card, caption);
            ASSERT_NE(frame, nullptr) << caption;
            ClickFrame(frame);
            TypeKey(Qt::Key_A, Qt::ControlModifier);
            TypeText(ToQString(AnsiString(text)));
            // A candidate list that opened goes with Escape, the card stays.
            if (card->CandHooks.Visible && card->CandHooks.Visible()) TypeKey(Qt::Key_Escape);
        }
        QWidget* add = card->ToolBar1->widgetForAction(card->OpeAdd->QtAction());
        ASSERT_NE(add, nullptr);
        replies = {Key(Qt::Key_Return)};  // データを追加します。よろしいですか？
        QTest::mouseClick(add, Qt::LeftButton);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        card->OpeCloseExecute();
    }));
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // The list after the card: the new row with its values.
    auto listed = [this](TFormMain* window) {
        std::vector<std::string> cells;
        const int code = window->ResultCaps->GetByDbName("得意先.得意先コード");
        const int name = window->ResultCaps->GetByDbName("得意先.得意先名");
        for (int r = 0; r < window->ResultList->Count(); ++r)
            if (window->ResultList->Get(r, code) == "C999")
                cells.push_back(window->ResultList->Get(r, name).str());
        return cells;
    };
    EXPECT_EQ(listed(w.get()), std::vector<std::string>{AnsiString("カード追加商事").str()});
    int shown = 0;
    for (int r = 1; r < Grid()->RowCount(); ++r)
        if (Grid()->Cells(Column("得意先コード"), r) == "C999") {
            ++shown;
            EXPECT_EQ(Grid()->Cells(Column("得意先名"), r), AnsiString("カード追加商事"));
            EXPECT_EQ(Grid()->Cells(Column("担当者"), r), AnsiString("山田 太郎"));
        }
    EXPECT_EQ(shown, 1);
    // A fresh read of the table.
    {
        CDbHandle handle;
        ASSERT_TRUE(handle.AddFile(AnsiString(dir.path().toStdString().c_str()) + "/得意先.oxr", "得意先"));
        handle.ListStart("得意先.得意先コード = 'C999'", "得意先.得意先名,得意先.担当者,得意先.与信限度額");
        TStringList row;
        ASSERT_TRUE(handle.ListNext(&row));
        handle.ListEnd();
        ASSERT_EQ(row.Count(), 3);
        EXPECT_EQ(row[0], AnsiString("カード追加商事"));
        EXPECT_EQ(row[1], AnsiString("山田 太郎"));
        EXPECT_EQ(row[2], AnsiString("2500000"));
    }
    // Another copy started afterwards lists it with its values.
    w.reset();
    EditDlg = nullptr;  // went with the window
    w = std::make_unique<TFormMain>(std::vector<AnsiString>{AnsiString(dir.path().toStdString().c_str()) + "/talvenor-sample"},
                                    AnsiString(dir.path().toStdString().c_str()) + "/talvenor");
    w->resize(900, 600);
    ShowAndWait(w.get());
    for (int i = 0; i < 10 && !Node("得意先"); ++i) QApplication::processEvents();
    List("得意先");
    EXPECT_EQ(listed(w.get()), std::vector<std::string>{AnsiString("カード追加商事").str()});
}

// The stock table 在庫 made as a user makes it: 表 → 表作成 chosen in the menu bar, the table editor
// filled by clicks and key presses with its default column settings (a keyword, an integer and a real
// column). What is typed into the add dialog is stored whole; a value a column cannot hold is refused with a
// message naming the column and its limit, in the add dialog (which shows again with the edits kept) and in
// the card, and nothing of it is stored.
TEST_F(TwoCopies, ATableMadeInTheEditorStoresTypedValuesWholeOrRefusesThem) {
    ChooseMenu(w->MainMenu2, "表", "表作成", [&] {
        auto* editor = WaitForModal<TEditTableDlg>();
        ASSERT_NE(editor, nullptr);
        // 全般: the colour boxes show no colour by its name; the folder, table and file names typed.
        for (TColorBox* box : {editor->ColorBox1, editor->ColorBox2})
            EXPECT_EQ(box->currentText(), ToQString(AnsiString(TColorBox::NoColorName)));
        for (QWidget* field : {static_cast<QWidget*>(editor->Edit3), static_cast<QWidget*>(editor->Edit1),
                               static_cast<QWidget*>(editor->Edit2Memo)}) {
            ClickInto(field);
            TypeText(ToQString(AnsiString("在庫")));
        }
        // The column tab: each column's name typed, its type clicked, 追加 clicked.
        TPageControl* pages = editor->Columns->PageControl1;
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          pages->tabBar()->tabRect(pages->indexOf(editor->Columns->ColTab)).center());
        QApplication::processEvents();
        const std::pair<const char*, int> columns[] = {{"品番", 1}, {"数量", 2}, {"単価", 3}};
        for (const auto& [name, type] : columns) {
            ClickInto(editor->Columns->ColNameEdit);
            TypeText(ToQString(AnsiString(name)));
            // The type's button clicked on its mark.
            QRadioButton* button = editor->Columns->TypeRG->Button(type);
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
            ASSERT_EQ(editor->Columns->TypeRG->ItemIndex(), type) << name;
            ClickInto(editor->Columns->ColAddBtn);
        }
        std::vector<AnsiString> listed;
        for (int i = 0; i < editor->Columns->ListBox3->Count(); ++i) listed.push_back(editor->Columns->ListBox3->Items(i));
        EXPECT_EQ(listed, (std::vector<AnsiString>{"品番", "数量", "単価"}));
        replies = {Key(Qt::Key_Return)};  // ファイル … を作成します。よろしいですか？
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    });
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    ASSERT_EQ(replies.size(), 0u) << "the creation was asked";
    TTreeNode* node = Node("在庫");
    ASSERT_NE(node, nullptr);
    const AnsiString file = AnsiString(dir.path().toStdString().c_str()) + "/在庫.oxr";
    ASSERT_TRUE(FileExists(file));
    // The stored rows, read afresh ("品番,数量,単価" each).
    const auto stored = [&] {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(file, "在庫"));
        handle.ListStart("", "在庫.品番,在庫.数量,在庫.単価");
        std::vector<std::string> rows;
        for (TStringList row; handle.ListNext(&row);) rows.push_back(row.CommaText().str());
        handle.ListEnd();
        return rows;
    };

    // The folder clicked in the tree, then Ctrl+T: the add dialog, whose row 1 takes the typed values.
    const auto clickFolder = [&] {
        Activate(w.get());
        w->TreeView1->scrollToItem(node);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w->TreeView1->visualItemRect(node).center());
        QApplication::processEvents();
        ASSERT_EQ(w->TreeView1->Selected(), node);
    };
    const auto typeRow = [](TEditDlg* d, const std::vector<const char*>& values) {
        TMavoGrid* g = d->Grid();
        for (int c = 1; c <= int(values.size()); ++c) {
            if (!values[c - 1]) continue;
            const TRect cell = g->CellRect(c, 1);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
            // The first key opens the cell's editor on the typed text, in place of what the cell held.
            TypeText(ToQString(AnsiString(values[c - 1])));
            // The sheet's cells hold several lines: Enter breaks the line, Ctrl+Enter ends the editing.
            TypeKey(Qt::Key_Return, Qt::ControlModifier);
        }
    };
    // Ctrl+T on the folder, each showing of the sheet driven in turn by the next step; the count of steps run.
    using Step = std::function<void(TEditDlg*)>;
    const auto addWith = [&](std::vector<Step> steps) {
        clickFolder();
        size_t run = 0, shows = 0;
        int idle = 0;
        // The sheet's showings, counted as they come (a refusal shows it again).
        ShowCounter counter(&shows);
        EditDlg->installEventFilter(&counter);
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            // The sheet shows, with no box over it.
            bool up = EditDlg && EditDlg->isVisible();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (dynamic_cast<TQvMessageDlg*>(top) && top->isVisible()) up = false;
            if (!up) return;
            if (run >= shows || run >= steps.size()) {
                // A sheet left standing after its step (or past the steps) fails the test rather than
                // waiting for ever.
                if (++idle == 300) {
                    ADD_FAILURE() << "the sheet stays after step " << run;
                    QTest::mouseClick(EditDlg->CancelBtn, Qt::LeftButton);
                }
                return;
            }
            idle = 0;
            (void)QTest::qWaitForWindowExposed(EditDlg);
            Activate(EditDlg);
            steps[run++](EditDlg);
        });
        driver.start(10);
        TypeKey(Qt::Key_T, Qt::ControlModifier);
        EditDlg->removeEventFilter(&counter);
        return run;
    };
    std::vector<AnsiString> typed;
    EXPECT_EQ(addWith({[&](TEditDlg* d) {
                  typeRow(d, {"A-100", "123456", "1234.5678"});
                  for (int c = 1; c <= 3; ++c) typed.push_back(d->Grid()->Cells(c, 1));
                  QTest::mouseClick(d->OKBtn, Qt::LeftButton);
              }}),
              1u);
    EXPECT_EQ(typed, (std::vector<AnsiString>{"A-100", "123456", "1234.5678"}));
    EXPECT_EQ(stored(), std::vector<std::string>{"A-100,123456,1234.5678"});
    EXPECT_EQ(boxes, std::vector<std::string>{AnsiString("ファイル 在庫.oxr を作成します。よろしいですか？").str()});

    // Values past their columns' limits: the sheet's OK refuses the first, naming it and its limit, and the
    // sheet shows again with every edit kept; Cancel then leaves the table as it was.
    boxes.clear();
    std::vector<AnsiString> kept;
    EXPECT_EQ(addWith({[&](TEditDlg* d) {
                           typeRow(d, {"B-200", "3000000000", "12345.678901"});
                           QTest::mouseClick(d->OKBtn, Qt::LeftButton);
                       },
                       [&](TEditDlg* d) {
                           for (int c = 1; c <= 3; ++c) kept.push_back(d->Grid()->Cells(c, 1));
                           // 数量 mended, 単価 still past its nine digits: refused in turn.
                           typeRow(d, {nullptr, "300000", nullptr});
                           QTest::mouseClick(d->OKBtn, Qt::LeftButton);
                       },
                       [](TEditDlg* d) { QTest::mouseClick(d->CancelBtn, Qt::LeftButton); }}),
              3u);
    EXPECT_EQ(kept, (std::vector<AnsiString>{"B-200", "3000000000", "12345.678901"}));
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    for (const char* part : {"カラム「数量」", "「3000000000」", "-2147483648 から 2147483646 までの整数"})
        EXPECT_NE(boxes[0].find(AnsiString(part).str()), std::string::npos) << boxes[0];
    for (const char* part : {"カラム「単価」", "有効数字9桁"})
        EXPECT_NE(boxes[1].find(AnsiString(part).str()), std::string::npos) << boxes[1];
    EXPECT_EQ(stored(), std::vector<std::string>{"A-100,123456,1234.5678"});

    // A value that is not wholly a number of its column's kind is refused the same way, never stored as the
    // number it begins with or holds; a real beyond the column's range is refused naming it, not taken for
    // an infinity.
    const struct {
        const char* quantity;
        const char* price;
        const char* refused;  // "カラム「…」に「…」は入りません"
    } partly[] = {
        {"12abc", "2.5", "カラム「数量」に「12abc」は入りません"},
        {"abc12x3", "2.5", "カラム「数量」に「abc12x3」は入りません"},
        {"1.9", "2.5", "カラム「数量」に「1.9」は入りません"},
        {"5", "1e400", "カラム「単価」に「1e400」は入りません"},
        {"5", "2.5円", "カラム「単価」に「2.5円」は入りません"},
    };
    for (const auto& c : partly) {
        SCOPED_TRACE(c.refused);
        boxes.clear();
        EXPECT_EQ(addWith({[&](TEditDlg* d) {
                               typeRow(d, {"C-300", c.quantity, c.price});
                               QTest::mouseClick(d->OKBtn, Qt::LeftButton);
                           },
                           [](TEditDlg* d) { QTest::mouseClick(d->CancelBtn, Qt::LeftButton); }}),
                  2u);
        ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
        EXPECT_NE(boxes[0].find(AnsiString(c.refused).str()), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(AnsiString("値は保存されていません").str()), std::string::npos) << boxes[0];
        EXPECT_EQ(stored(), std::vector<std::string>{"A-100,123456,1234.5678"});
    }

    // The card on the listed row: a saved value past 数量's limit is refused the same way, the record
    // stays whole; so is an added record with such a value.
    boxes.clear();
    clickFolder();
    ASSERT_GT(w->ResultList->Count(), 0);
    ClickCell("品番", 1);
    ASSERT_TRUE(WithCard([&](TCardDlg* card) {
        const auto drive = [&](const char* typed) {
            TQvCardMemo* frame = CardFrame(card, "数量");
            ASSERT_NE(frame, nullptr);
            ClickFrame(frame);
            TypeKey(Qt::Key_A, Qt::ControlModifier);
            TypeText(typed);
            if (card->CandHooks.Visible && card->CandHooks.Visible()) TypeKey(Qt::Key_Escape);
            QTest::mouseClick(card->ToolBar1->widgetForAction(card->OpeSave->QtAction()), Qt::LeftButton);
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            EXPECT_TRUE(card->OpeSave->Enabled()) << "the edit stays in the card";
            QTest::mouseClick(card->ToolBar1->widgetForAction(card->OpeAdd->QtAction()), Qt::LeftButton);
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
        };
        drive("99999999999");
        drive("12abc");
        // Closed without saving the refused edit (保存の確認 answered いいえ).
        replies = {Click("いいえ(&N)")};
        card->OpeCloseExecute();
        replies.clear();
    }));
    ASSERT_GE(boxes.size(), 4u) << ::testing::PrintToString(boxes);
    for (size_t i : {size_t(0), size_t(1)})
        EXPECT_NE(boxes[i].find(AnsiString("カラム「数量」に「99999999999」は入りません").str()), std::string::npos) << boxes[i];
    for (size_t i : {size_t(2), size_t(3)})
        EXPECT_NE(boxes[i].find(AnsiString("カラム「数量」に「12abc」は入りません").str()), std::string::npos) << boxes[i];
    EXPECT_EQ(stored(), std::vector<std::string>{"A-100,123456,1234.5678"});
}

// The record sheet over the other copy's change: this copy opens sale 10001 with 編集 (Ctrl+E), the other
// copy saves 数量 111, this sheet types 222 and OK: the question shows both values and its default keeps
// 111. Again with 444 over the other's 333, answered はい: 444 is written.
TEST_F(TwoCopies, ASheetSaveOverTheOtherCopysChangeShowsBothValuesAndAsks) {
    const auto count = [this] {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(AnsiString(dir.path().toStdString().c_str()) + "/売上.oxr", "売上"));
        handle.ListStart("売上.伝票番号 = 10001", "売上.数量");
        TStringList row;
        const bool found = handle.ListNext(&row);
        handle.ListEnd();
        return found && row.Count() > 0 ? row[0].str() : std::string("?");
    };
    const auto editWith = [&](const char* theirs, const char* mine, std::function<void(TQvMessageDlg*)> reply) {
        // The other copy saves after this sheet showed the record.
        EditQuantityInSheet([&] {
            ASSERT_TRUE(OtherCopy({"record", dir.path() + "/" + ToQString(AnsiString("売上.oxr")), ToQString(AnsiString("売上")),
                                   ToQString(AnsiString("数量")), theirs, ToQString(AnsiString("伝票番号")), "10001"}));
        }, mine, std::move(reply));
    };
    const std::string shown = count();
    editWith("111", "222", Key(Qt::Key_Return));
    EXPECT_EQ(count(), "111");
    editWith("333", "444", Click("はい(&Y)"));
    EXPECT_EQ(count(), "444");
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    const std::pair<std::string, std::pair<const char*, const char*>> expected[] = {{shown, {"111", "222"}}, {"111", {"333", "444"}}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NE(boxes[i].find(AnsiString("表示したとき「").str() + expected[i].first + "」"), std::string::npos) << boxes[i];
        EXPECT_NE(boxes[i].find(AnsiString("いま保存されている値「").str() + expected[i].second.first + "」"), std::string::npos) << boxes[i];
        EXPECT_NE(boxes[i].find(AnsiString("保存する値「").str() + expected[i].second.second + "」"), std::string::npos) << boxes[i];
    }
}

// The other copy deletes the record this copy's sheet is editing: ＯＫ says once that the record went and
// nothing of it was saved, and the list no longer shows it; the other records are stored as they were.
TEST_F(TwoCopies, ASheetSaveOfARecordTheOtherCopyDeletedSaysSoOnceAndTheListDropsIt) {
    const AnsiString table = AnsiString(dir.path().toStdString().c_str()) + "/売上.oxr";
    const auto stored = [&](const char* cond) {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(table, "売上"));
        handle.ListStart(cond, "売上.伝票番号");
        std::vector<std::string> numbers;
        TStringList row;
        while (handle.ListNext(&row)) numbers.push_back(row.Count() > 0 ? row[0].str() : std::string());
        handle.ListEnd();
        return numbers;
    };
    const size_t before = stored("").size();
    // The other copy deletes the record after this sheet showed it.
    EditQuantityInSheet([&] {
        ASSERT_TRUE(OtherCopy({"delete", ToQString(table), ToQString(AnsiString("売上")), ToQString(AnsiString("伝票番号")),
                               "10001"}));
    }, "777", Key(Qt::Key_Return));
    const auto rowOf = [&](const char* number) {
        for (int r = 1; r < Grid()->RowCount(); ++r)
            if (Grid()->Cells(Column("伝票番号"), r) == number) return r;
        return -1;
    };
    ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find(AnsiString("ほかで削除").str()), std::string::npos) << boxes[0];
    EXPECT_TRUE(stored("売上.伝票番号 = 10001").empty());
    EXPECT_EQ(stored("").size(), before - 1);
    EXPECT_EQ(rowOf("10001"), -1);
    EXPECT_EQ(w->ResultList->Count(), static_cast<int>(before - 1));
}

// The other copy deletes the record this copy then deletes: one box says it had gone already (no error
// follows), the list no longer shows it, and the other records stay stored.
TEST_F(TwoCopies, DeletingARecordTheOtherCopyDeletedSaysSoOnce) {
    const AnsiString table = AnsiString(dir.path().toStdString().c_str()) + "/売上.oxr";
    const auto stored = [&] {
        CDbHandle handle;
        EXPECT_TRUE(handle.AddFile(table, "売上"));
        handle.ListStart("", "売上.伝票番号");
        std::vector<std::string> numbers;
        for (TStringList row; handle.ListNext(&row);) numbers.push_back(row.Count() > 0 ? row[0].str() : std::string());
        handle.ListEnd();
        return numbers;
    };
    List("売上");
    const size_t before = stored().size();
    int row = -1;
    for (int r = 1; r < Grid()->RowCount(); ++r)
        if (Grid()->Cells(Column("伝票番号"), r) == "10001") row = r;
    ASSERT_GT(row, 0);
    Grid()->SetTopRow(std::max(1, row - 2));
    Activate(w.get());
    ClickCell("伝票番号", row);
    ASSERT_TRUE(OtherCopy({"delete", ToQString(table), ToQString(AnsiString("売上")), ToQString(AnsiString("伝票番号")),
                           "10001"}));
    boxes.clear();
    replies = {Key(Qt::Key_Return), Key(Qt::Key_Return)};  // 削除します。よろしいですか？ then the notice
    Grid()->setFocus();
    TypeKey(Qt::Key_Delete);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    ASSERT_EQ(boxes.size(), 2u) << ::testing::PrintToString(boxes);
    EXPECT_EQ(boxes[1], AnsiString("選んだレコードのうち 1 件は、ほかで削除されていました。").str());
    EXPECT_EQ(stored().size(), before - 1);
    for (int r = 1; r < Grid()->RowCount(); ++r) EXPECT_NE(Grid()->Cells(Column("伝票番号"), r), AnsiString("10001"));
}
