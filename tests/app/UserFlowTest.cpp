// The main window on the bundled sample driven as a user drives it: key presses and clicks sent to the widget
// that has the focus, the menus opened with the mouse, the message boxes answered with keys; what is stored
// is read back from the table afresh. One script of input events per road, with its expected stored result.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QClipboard>
#include <QCursor>
#include <QTabBar>
#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "SampleWindowFixture.h"
#include "app/find/ResultFind.h"
#include "app/import/ReadCsvDlg.h"
#include "app/output/CsvWriteDlg.h"
#include "editors/conditions/CondDlg.h"
#include "editors/diagram/FlowBox.h"
#include "editors/folders/FolCreateDlg.h"
#include "editors/folders/FolEditFrame.h"
#include "app/records/EditDlg.h"
#include "cards/CandForm.h"
#include "cards/CardDlg.h"
#include "cards/PreviewForm.h"
#include "cards/sumcard/GraCardDlg.h"
#include "cards/sumcard/SumCardDlg.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/RuleFolder.h"
#include "cards/QvCardMemo.h"
#include "charts/QvChart.h"
#include "rtl/CodePage.h"
#include "tests/app/RecordFixture.h"
#include "vcl/FindDialog.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/PaintBox.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/ToolBar.h"
#include "views/MavoGrid.h"

namespace {
using Lines = std::vector<std::string>;

// The warnings Qt printed while a test ran.
std::vector<std::string> Warnings;
void NoteWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) Warnings.push_back(text.toStdString());
}

struct UserFlow : SampleWindow {
    AnsiString out;
    QtMessageHandler previous = nullptr;

    void SetUp() override {
        SampleWindow::SetUp();
        out = dir.path().toStdString().c_str();
        // The record editing dialog and the candidate list, as the program makes them.
        EditDlg = new TEditDlg(w.get());
        CandForm = new TCandForm(w.get());
        Warnings.clear();
        previous = qInstallMessageHandler(NoteWarning);
    }
    void TearDown() override {
        ++Generation();  // a step still waiting for its window belongs to this test only
        qInstallMessageHandler(previous);
        answerer.reset();
        w.reset();  // with the dialog and the list
        EditDlg = nullptr;
        CandForm = nullptr;
        SampleWindow::TearDown();
    }
    Lines Sales(const char* cols, const std::string& cond) { return recordtest::Rows(out, "売上", cols, cond.c_str()); }
    // Every column of the sales table, in its order.
    static constexpr const char* kSalesColumns =
        "売上.伝票番号,売上.売上日,売上.得意先コード,売上.商品コード,売上.数量,売上.金額,売上.担当者";
    // Every stored sales record, all its columns joined by "|", by its invoice number.
    std::map<std::string, std::string> StoredSales() {
        std::map<std::string, std::string> rows;
        for (const std::string& row : Sales(kSalesColumns, "")) rows[row.substr(0, row.find('|'))] = row;
        return rows;
    }
    // The stored row with the fields from the column at index on replaced by values.
    static std::string WithFields(const std::string& row, size_t index, const Lines& values) {
        Lines fields;
        for (size_t at = 0, bar; at <= row.size(); at = bar + 1) {
            bar = std::min(row.find('|', at), row.size());
            fields.push_back(row.substr(at, bar - at));
        }
        for (size_t k = 0; k < values.size() && index + k < fields.size(); ++k) fields[index + k] = values[k];
        std::string joined = fields[0];
        for (size_t k = 1; k < fields.size(); ++k) joined += "|" + fields[k];
        return joined;
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    // A click on the tree node, as the user picks a folder.
    void ClickNode(const char* text) {
        // A folder below the first level: its parent 売上 opened with the Right key first.
        if (!Node(text) && Node("売上")) {
            ClickNode("売上");
            Focus(w->TreeView1);
            TypeKey(Qt::Key_Right);
            Settle();
        }
        TTreeNode* node = Node(text);
        ASSERT_NE(node, nullptr) << text;
        w->TreeView1->scrollToItem(node);
        const QRect r = w->TreeView1->visualItemRect(node);
        QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, {}, r.center());
        Settle();
    }
    // The grid row that shows the record of the invoice number; -1 when none does.
    int RowOf(const char* number) {
        const int cell = w->ResultCaps->GetByDbName("売上.伝票番号");
        for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r) {
            const int index = w->GridRowToDataIndex(Grid(), r);
            if (index >= 0 && index < w->ListRows()->Count() && w->ListRows()->Get(index, cell) == number) return r;
        }
        return -1;
    }
    // A click on a data cell of the row, as the user selects one record.
    void ClickRow(int row, const char* heading = "伝票番号") {
        ASSERT_GE(row, Grid()->FixedRows());
        Grid()->SetTopRow(std::max(Grid()->FixedRows(), row - 2));
        Settle();
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Centre(Column(heading), row));
        Settle();
        w->ClickState.Tick = 0;
    }
    // The grid rows marked as selected.
    std::vector<int> Marked() {
        std::vector<int> rows;
        for (int r = Grid()->FixedRows(); r < Grid()->RowCount(); ++r)
            if (Grid()->RowSelects(r)) rows.push_back(r);
        return rows;
    }
    // Opens the menu bar's menu by a click and clicks down the items of path (each matched on its caption
    // without access letter or key); what the last item opens runs in a modal loop set up beforehand.
    void MenuClick(std::vector<const char*> path) {
        QMenuBar* bar = w->MainMenu2;
        QAction* menuAction = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == ToQString(AnsiString(path[0]))) menuAction = a;
        ASSERT_NE(menuAction, nullptr) << path[0];
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
        Settle();
        QMenu* menu = menuAction->menu();
        for (size_t k = 1; k < path.size(); ++k) {
            ASSERT_TRUE(menu && menu->isVisible()) << path[k - 1];
            QAction* item = nullptr;
            for (QAction* a : menu->actions())
                if (Caption(a) == ToQString(AnsiString(path[k])) && a->isEnabled()) item = a;
            if (!item) {
                ADD_FAILURE() << path[k] << " is not an enabled item of " << path[k - 1];
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            Settle();
            if (item->menu() && !item->menu()->isVisible()) QTest::keyClick(menu, Qt::Key_Right);  // a sub-menu
            Settle();
            menu = item->menu();
        }
    }
    void MenuClick(const char* top, const char* item) { MenuClick(std::vector<const char*>{top, item}); }
    // A menu item's caption without its key (after a tab) and its access letter.
    static QString Caption(const QAction* a) {
        QString text = a->text().section(QLatin1Char('\t'), 0, 0);
        const int letter = text.indexOf(QLatin1String("(&"));
        if (letter >= 0) text = text.left(letter);
        return text.remove(QLatin1Char('&'));
    }
    // The count of tests ended: a waiting step or pop-up click of an ended test (whose window never showed)
    // stops polling rather than act in the next test on its ended test's variables.
    static int& Generation() {
        static int generation = 0;
        return generation;
    }
    // Runs step once a modal window other than over shows (inside its loop).
    static void WhenModal(std::function<void(QWidget*)> step, QWidget* over = nullptr) {
        auto poll = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> weak = poll;
        *poll = [step, weak, over, generation = Generation()] {
            auto poll = weak.lock();
            if (!poll || generation != Generation()) return;
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != over) {
                if (QApplication::activeWindow() != modal) QApplication::setActiveWindow(modal);
                QApplication::processEvents();
                QPointer<QWidget> shown(modal);
                step(modal);
                // A step that failed half-way leaves no window behind to wait for.
                if (shown && shown->isVisible()) shown->close();
                // not polled again: the state goes with the last timer
                return;
            }
            QTimer::singleShot(5, [poll] {
                if (*poll) (*poll)();
            });
        };
        QTimer::singleShot(5, [poll] {
            if (*poll) (*poll)();
        });
    }
    // Clicks the item of the pop-up menu that shows next (run before the click that opens it).
    static void WhenPopup(const char* item) {
        auto poll = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> weak = poll;
        *poll = [item, weak, generation = Generation()] {
            auto poll = weak.lock();
            if (!poll || generation != Generation()) return;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                    for (QAction* a : menu->actions())
                        if (Caption(a) == ToQString(AnsiString(item))) {
                            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                            // not polled again: the state goes with the last timer
                            return;
                        }
                    menu->close();
                    ADD_FAILURE() << item << " is not in the pop-up";
                    // not polled again: the state goes with the last timer
                    return;
                }
            QTimer::singleShot(5, [poll] {
                if (*poll) (*poll)();
            });
        };
        QTimer::singleShot(5, [poll] {
            if (*poll) (*poll)();
        });
    }
    // Clicks down a path of items through the pop-up menu that shows next and its submenus (run before the
    // click that opens it); each item is looked for in every menu that shows.
    static void WhenPopupPath(std::vector<const char*> path) {
        auto poll = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> weak = poll;
        auto step = std::make_shared<size_t>(0);
        *poll = [path, step, weak, generation = Generation()] {
            auto poll = weak.lock();
            if (!poll || generation != Generation() || *step >= path.size()) return;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
                    for (QAction* a : menu->actions())
                        if (Caption(a) == ToQString(AnsiString(path[*step]))) {
                            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                            if (++*step >= path.size()) return;  // not polled again: the state goes with the last timer
                            break;
                        }
            QTimer::singleShot(5, [poll] {
                if (*poll) (*poll)();
            });
        };
        QTimer::singleShot(5, [poll] {
            if (*poll) (*poll)();
        });
    }
    // A right click on the widget at the point: the press, the release and the context menu it asks for.
    static void RightClick(QWidget* widget, const QPoint& at) {
        QTest::mouseClick(widget, Qt::RightButton, {}, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &menu);
    }
    // Puts the keyboard focus into the widget, as the user's click into a box of a window does.
    static void Focus(QWidget* widget) {
        if (QApplication::activeWindow() != widget->window()) QApplication::setActiveWindow(widget->window());
        widget->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // The key to the open pop-up menu, else to the focused widget.
    static void KeyToPopup(Qt::Key key) {
        if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, key);
        else TypeKey(key);
    }
    // The editing sheet's column headed name.
    static int SheetColumn(const char* name) {
        for (int c = 1; c < EditDlg->Grid()->ColCount(); ++c)
            if (EditDlg->Grid()->Cells(c, 0) == name) return c;
        return -1;
    }
};

// Folder tree focused on the folder, Delete, OK: the folder goes with its own question, and no record of the
// table goes with it.
TEST_F(UserFlow, DeleteInTheTreeDeletesTheFocusedFolderAndNoRecord) {
    const size_t before = Sales("売上.伝票番号", "").size();
    ClickNode("売上");
    ClickRow(Grid()->FixedRows() + 3);  // a record selected in the list
    ClickNode("大口取引（10万円以上）");
    Focus(w->TreeView1);
    answers = {Qt::Key_Return};
    TypeKey(Qt::Key_Delete);
    Settle();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "フォルダ 大口取引（10万円以上） を削除します。よろしいですか？");
    EXPECT_EQ(Node("大口取引（10万円以上）"), nullptr);
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(ChildNamed(saved.get(), "売上"), nullptr);
    EXPECT_EQ(ChildNamed(ChildNamed(saved.get(), "売上"), "大口取引（10万円以上）"), nullptr);
    EXPECT_EQ(Sales("売上.伝票番号", "").size(), before);
}

// A folder deleted from the tree's pop-up: the folder the tree shows next is what the grid lists.
TEST_F(UserFlow, AFolderDeletedFromThePopupLeavesTheNextFolderListed) {
    ClickNode("大口取引（10万円以上）");
    TTreeNode* node = Node("大口取引（10万円以上）");
    const QRect r = w->TreeView1->visualItemRect(node);
    answers = {Qt::Key_Return};
    WhenPopup("削除");
    RightClick(w->TreeView1->viewport(), r.center());
    Settle();
    ASSERT_EQ(Node("大口取引（10万円以上）"), nullptr);
    TTreeNode* shown = w->TreeView1->Selected();
    ASSERT_NE(shown, nullptr);
    const int listed = w->ResultList->Count();
    const AnsiString text = shown->Text();
    // The same folder listed afresh lists the same rows.
    ClickNode("売上");
    ClickNode(text.c_str());
    EXPECT_EQ(listed, w->ResultList->Count()) << text.str();
}

// Select a row, Ctrl+E, OK, 削除, OK: the edit leaves the selection as it was, so only that record goes.
TEST_F(UserFlow, EditOkThenDeleteTakesOnlyTheSelectedRecord) {
    ClickNode("売上");
    const size_t before = Sales("売上.伝票番号", "").size();
    ClickRow(RowOf("10108"));
    const std::vector<int> selected = Marked();
    ASSERT_EQ(selected, std::vector<int>{RowOf("10108")});
    AnsiString firstNumber;
    WhenModal([&](QWidget*) {
        firstNumber = EditDlg->Grid()->Cells(0, 1);
        QTest::mouseClick(EditDlg->OKBtn, Qt::LeftButton);
    });
    TypeKey(Qt::Key_E, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(firstNumber, AnsiString("1")) << "the sheet numbers its first row";
    EXPECT_EQ(Marked(), std::vector<int>{RowOf("10108")}) << Grid()->Selection().Top << " " << Grid()->Row();
    answers = {Qt::Key_Return};
    Focus(Grid());
    TypeKey(Qt::Key_Delete);
    Settle();
    EXPECT_EQ(boxes, std::vector<std::string>{"削除します。よろしいですか？"});
    EXPECT_EQ(Sales("売上.伝票番号", "").size(), before - 1);
    EXPECT_TRUE(Sales("売上.伝票番号", "売上.伝票番号 = 10108").empty());
}

// Select a row, Ctrl+E, new values typed over the cells of the sheet from 得意先コード on with Tab between them,
// Enter, OK: the stored record holds them, every other record is as it was.
TEST_F(UserFlow, ValuesTypedOverTheEditSheetAreSavedToThatRecordOnly) {
    ClickNode("売上");
    std::map<std::string, std::string> expected = StoredSales();
    ASSERT_EQ(expected.count("10108"), 1u);
    const Lines typed = {"C005", "P03", "9", "4500", "Kato"};
    expected["10108"] = WithFields(expected["10108"], 2, typed);
    ASSERT_NE(expected["10108"], StoredSales()["10108"]) << "the typed values differ from the stored ones";
    ClickRow(RowOf("10108"));
    bool done = false;
    WhenModal([&](QWidget*) {
        TMavoGrid* g = EditDlg->Grid();
        ASSERT_EQ(g->Cells(SheetColumn("伝票番号"), g->Row()), AnsiString("10108"));
        const int first = SheetColumn("得意先コード");
        ASSERT_GT(first, 0);
        for (int k = 0; k < 20 && g->Col() < first; ++k) TypeKey(Qt::Key_Tab);
        ASSERT_EQ(g->Col(), first);
        for (size_t k = 0; k < typed.size(); ++k) {
            TypeText(ToQString(AnsiString(typed[k].c_str())));
            TypeKey(k + 1 < typed.size() ? Qt::Key_Tab : Qt::Key_Return);
        }
        done = true;
        QTest::mouseClick(EditDlg->OKBtn, Qt::LeftButton);
    });
    TypeKey(Qt::Key_E, Qt::ControlModifier);
    Settle();
    ASSERT_TRUE(done);
    EXPECT_EQ(StoredSales(), expected);
}

// 売上 with the joined customer name: two records of two customers selected, Ctrl+E; in the sheet the second
// row's customer name copied with Ctrl+C and pasted with Ctrl+V into the first row's 担当者; OK. The first
// record stores the name as its 担当者 and keeps its own customer: a joined value brings its related record
// only into the column it was copied from.
TEST_F(UserFlow, AJoinedValuePastedIntoAnotherColumnIsStoredThereAndTheRowKeepsItsCustomer) {
    CRuleFolder* sales = NodeRuleFolder(Node("売上"));
    ASSERT_NE(sales, nullptr);
    recordtest::AddColumn(sales, "得意先.得意先名", "得意先名");
    ClickNode("売上");
    std::map<std::string, std::string> expected = StoredSales();
    ASSERT_EQ(expected["10001"].substr(0, 22), "10001|2024/03/13|C001|");
    ASSERT_EQ(expected["10003"].substr(0, 22), "10003|2023/07/14|C002|");
    const Lines names = recordtest::Rows(out, "得意先", "得意先.得意先名", "得意先.得意先コード = 'C002'");
    ASSERT_EQ(names.size(), 1u);
    expected["10001"] = WithFields(expected["10001"], 6, {names[0]});
    ClickRow(RowOf("10001"));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, Centre(Column("伝票番号"), RowOf("10003")));
    Settle();
    ASSERT_EQ(Marked().size(), 2u);
    bool done = false;
    WhenModal([&](QWidget*) {
        TMavoGrid* g = EditDlg->Grid();
        auto sheetRow = [g](const char* number) {
            for (int r = 1; r < g->RowCount(); ++r)
                if (g->Cells(SheetColumn("伝票番号"), r) == number) return r;
            return -1;
        };
        auto click = [g](int c, int r) {
            g->SetLeftCol(std::max(g->FixedCols(), std::min(c, g->ColCount() - 1)));
            Settle();
            const TRect rc = g->CellRect(c, r);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2));
            Settle();
        };
        const int first = sheetRow("10001"), second = sheetRow("10003");
        const int joined = SheetColumn("得意先名"), person = SheetColumn("担当者");
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        ASSERT_GT(joined, 0);
        ASSERT_GT(person, 0);
        click(joined, second);
        TypeKey(Qt::Key_C, Qt::ControlModifier);
        click(person, first);
        TypeKey(Qt::Key_V, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(g->Cells(person, first), AnsiString(names[0].c_str()));
        EXPECT_EQ(g->Cells(SheetColumn("得意先コード"), first), AnsiString("C001"));
        done = true;
        QTest::mouseClick(EditDlg->OKBtn, Qt::LeftButton);
    });
    TypeKey(Qt::Key_E, Qt::ControlModifier);
    Settle();
    ASSERT_TRUE(done);
    EXPECT_EQ(StoredSales(), expected);
}

// 売上: one record, Ctrl+E; in the narrowed sheet a double click on the record's 得意先コード offers the customers
// by the cell; the sheet scrolled sideways with its scroll bar closes the list, which would stand by another
// column.
TEST_F(UserFlow, ADoubleClickInTheSheetOffersCandidatesAndScrollingTheSheetClosesThem) {
    ClickNode("売上");
    ClickRow(RowOf("10001"));
    bool done = false;
    WhenModal([&](QWidget*) {
        EditDlg->resize(300, 200);
        Settle();
        TMavoGrid* g = EditDlg->Grid();
        const int code = SheetColumn("得意先コード");
        ASSERT_GT(code, 0);
        g->SetLeftCol(code);
        Settle();
        ASSERT_FALSE(CandForm->isVisible());
        const TRect rc = g->CellRect(code, 1);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2));
        Settle();
        EXPECT_TRUE(CandForm->isVisible());
        QScrollBar* bar = g->horizontalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 20, bar->height() / 2));
        Settle();
        EXPECT_GT(g->LeftCol(), code);
        EXPECT_FALSE(CandForm->isVisible());
        done = true;
        QTest::mouseClick(EditDlg->CancelBtn, Qt::LeftButton);
    });
    TypeKey(Qt::Key_E, Qt::ControlModifier);
    Settle();
    ASSERT_TRUE(done);
}

// 売上: one record, Ctrl+E; the candidate list opened by a double click on 得意先コード closes when the user sizes
// a column of the sheet by dragging its heading's border (the list would stand away from its cell).
TEST_F(UserFlow, SizingAColumnOfTheSheetClosesTheCandidateList) {
    ClickNode("売上");
    ClickRow(RowOf("10001"));
    bool done = false;
    WhenModal([&](QWidget*) {
        TMavoGrid* g = EditDlg->Grid();
        const int code = SheetColumn("得意先コード");
        ASSERT_GT(code, 0);
        const TRect rc = g->CellRect(code, 1);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2));
        Settle();
        ASSERT_TRUE(CandForm->isVisible());
        const TRect head = g->CellRect(code, 0);
        const int before = g->ColWidths(code);
        const QPoint border(head.Right, (head.Top + head.Bottom) / 2);
        QTest::mousePress(g->viewport(), Qt::LeftButton, {}, border);
        QTest::mouseMove(g->viewport(), border + QPoint(30, 0));
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
        Settle();
        EXPECT_NE(g->ColWidths(code), before) << "the column was sized";
        EXPECT_FALSE(CandForm->isVisible());
        done = true;
        QTest::mouseClick(EditDlg->CancelBtn, Qt::LeftButton);
    });
    TypeKey(Qt::Key_E, Qt::ControlModifier);
    Settle();
    ASSERT_TRUE(done);
}

// 売上: a record selected, then rows frozen from the grid's pop-up (固定 → 行固定) on a row below it, so that the
// record's row freezes: no other record takes its mark (Ctrl+C or 削除 would take a record nobody chose).
TEST_F(UserFlow, FreezingRowsOverTheSelectedRecordMarksNoOtherRecord) {
    ClickNode("売上");
    const int chosen = RowOf("10003");
    ASSERT_EQ(chosen, Grid()->FixedRows() + 2);
    ClickRow(chosen);
    ASSERT_EQ(Grid()->TopRow(), Grid()->FixedRows()) << "the list from its first row";
    ASSERT_EQ(Marked(), std::vector<int>{chosen});
    const int below = chosen + 3;
    WhenPopupPath({"固定", "行固定"});
    RightClick(Grid()->viewport(), Centre(Column("担当者"), below));
    Settle();
    ASSERT_GT(Grid()->FixedDatRows(), 0) << "rows frozen";
    ASSERT_GE(Grid()->FixedRows(), chosen + 1) << "the chosen record's row is frozen";
    for (int r : Marked()) EXPECT_EQ(r, RowOf("10003")) << "row " << r << " is marked";
    QApplication::clipboard()->clear();
    Focus(Grid());
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(copied.empty() || copied.rfind("10003\t", 0) == 0) << copied;
}

// Select a row, カード表示 from the row's pop-up, new values typed into the card's boxes (each clicked, its text
// selected with Ctrl+A, another window visited half-way), 保存 on the tool bar, 閉じる: the stored record holds
// them, every other record is as it was.
TEST_F(UserFlow, ValuesTypedIntoTheCardAreSavedToThatRecordOnly) {
    ClickNode("売上");
    std::map<std::string, std::string> expected = StoredSales();
    ASSERT_EQ(expected.count("10108"), 1u);
    const std::vector<std::pair<const char*, const char*>> typed = {{"数量", "12"}, {"金額", "6000"}, {"担当者", "Mori"}};
    expected["10108"] = WithFields(expected["10108"], 4, {"12", "6000", "Mori"});
    ClickRow(RowOf("10108"));
    bool saved = false;
    WhenModal([&](QWidget* modal) {
        auto* card = dynamic_cast<TCardDlg*>(modal);
        ASSERT_NE(card, nullptr);
        (void)QTest::qWaitForWindowActive(card);  // the platform's own activation, before any click
        Settle();
        for (const auto& [caption, value] : typed) {
            TQvCardMemo* box = nullptr;
            for (int i = 0; i < card->CardBox1->Columns.Count(); ++i)
                if (card->CardBox1->Columns.GetItem(i)->GetCaption() == caption)
                    box = card->CardBox1->Columns.GetItem(i)->Memo();
            ASSERT_NE(box, nullptr) << caption;
            // The box draws its value on a surface in its place; the click lands on whatever shows there.
            QWidget* surface = box->parentWidget();
            const QPoint at = box->geometry().center();
            QWidget* shown = surface->childAt(at);
            ASSERT_NE(shown, nullptr) << caption;
            QTest::mouseClick(shown, Qt::LeftButton, {}, shown->mapFrom(surface, at));
            Settle();
            ASSERT_EQ(QApplication::focusWidget(), box) << caption;
            TypeKey(Qt::Key_A, Qt::ControlModifier);
            // Half-way the user goes to another window and comes back: the box keeps the focus and the text.
            const QString text = ToQString(AnsiString(value));
            TypeText(text.left(1));
            QApplication::setActiveWindow(w.get());
            Settle();
            QApplication::setActiveWindow(card);
            Settle();
            ASSERT_EQ(QApplication::focusWidget(), box) << caption;
            TypeText(text.mid(1));
        }
        EXPECT_TRUE(card->OpeSave->Enabled()) << "the typing arms 保存";
        QWidget* save = card->ToolBar1->widgetForAction(card->OpeSave->QtAction());
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
        Settle();
        saved = !card->OpeSave->Enabled();
        QWidget* close = card->ToolBar1->widgetForAction(card->OpeClose->QtAction());
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    });
    WhenPopup("カード表示");
    RightClick(Grid()->viewport(), Centre(Column("伝票番号"), RowOf("10108")));
    Settle();
    EXPECT_TRUE(saved);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(StoredSales()["10108"], expected["10108"]);
    EXPECT_EQ(StoredSales(), expected);
}

// 追加, the values of two records typed cell by cell with Tab between them and Enter at the end of each, the
// second row reached by a click on its first cell, OK: the stored rows hold exactly them, the candidate list
// taking no key it was not given; the list's selection stays what it was.
TEST_F(UserFlow, AddedValuesTypedIntoTheSheetAreStoredWhole) {
    ClickNode("売上");
    std::map<std::string, std::string> expected = StoredSales();
    const Lines added = {"10121|2024/12/20|C003|P01|4|2000|Yamada", "10122|2024/12/21|C006|P05|2|53600|Ito"};
    for (const std::string& row : added) expected[row.substr(0, 5)] = row;
    ClickRow(RowOf("10020"));
    const std::vector<int> selected = Marked();
    int typed = 0;
    AnsiString firstNumber;
    WhenModal([&](QWidget*) {
        TMavoGrid* g = EditDlg->Grid();
        firstNumber = g->Cells(0, 1);
        // Down to the first empty row (the selected record is copied above it).
        while (g->Row() + 1 < g->RowCount() && g->Objects(0, g->Row())) TypeKey(Qt::Key_Down);
        const int first = g->Row();
        EXPECT_EQ(g->Col(), 1);
        for (const std::string& row : added) {
            if (typed > 0) {
                ASSERT_LT(first + typed, g->RowCount()) << "the sheet offers a row for the next record";
                // The click makes the sheet's window active, as a window manager does (the offscreen platform
                // hands activation to the candidate list whenever it shows).
                Settle();
                if (QApplication::activeWindow() != g->window()) QApplication::setActiveWindow(g->window());
                const TRect rc = g->CellRect(1, first + typed);
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint((rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2));
                Settle();
                ASSERT_EQ(g->Row(), first + typed);
                ASSERT_EQ(g->Col(), 1);
            }
            for (size_t at = 0, bar; at <= row.size(); at = bar + 1) {
                bar = std::min(row.find('|', at), row.size());
                TypeText(ToQString(AnsiString(row.substr(at, bar - at).c_str())));
                TypeKey(bar == row.size() ? Qt::Key_Return : Qt::Key_Tab);
            }
            ++typed;
        }
        QTest::mouseClick(EditDlg->OKBtn, Qt::LeftButton);
    });
    TypeKey(Qt::Key_T, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(typed, 2);
    // The copied record's row keeps its number beside its mark.
    EXPECT_EQ(firstNumber, AnsiString("1 ") + TEditDlg::StoredRowMark);
    for (const std::string& row : added) EXPECT_EQ(StoredSales()[row.substr(0, 5)], row);
    EXPECT_EQ(StoredSales(), expected);
    EXPECT_EQ(Marked().size(), selected.size());
}

// A menu opened by a click and closed with Escape leaves every shortcut to its one action.
TEST_F(UserFlow, AMenuClosedWithEscapeLeavesTheShortcutsToTheirActions) {
    ClickNode("売上");
    QMenuBar* bar = w->MainMenu2;
    QAction* file = bar->actions().value(0);
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    Settle();
    ASSERT_TRUE(file->menu()->isVisible());
    KeyToPopup(Qt::Key_Escape);
    Settle();
    TypeKey(Qt::Key_F, Qt::ControlModifier);
    Settle();
    ASSERT_NE(w->FindDialog1, nullptr);
    EXPECT_TRUE(w->FindDialog1->isVisible());
    for (const std::string& warning : Warnings) EXPECT_EQ(warning.find("Ambiguous"), std::string::npos) << warning;
}

// A text that is nowhere: one question at the end of the list, then "not found" — never a loop.
TEST_F(UserFlow, FindingAbsentTextWrapsOnceThenSaysNotFound) {
    ClickNode("売上");
    Focus(Grid());
    TypeKey(Qt::Key_F, Qt::ControlModifier);
    Settle();
    ASSERT_NE(w->FindDialog1, nullptr);
    Focus(w->FindDialog1->FindEdit);
    TypeText("zzzz");
    answers = {Qt::Key_Return, Qt::Key_Return, Qt::Key_Return};
    QTest::mouseClick(w->FindDialog1->FindBtn, Qt::LeftButton);
    Settle();
    EXPECT_EQ(boxes, (std::vector<std::string>{"一覧の末尾に到達しました。先頭から始めますか？", "「zzzz」は見つかりませんでした。"}));
    // A text that is there: found, marked.
    boxes.clear();
    Focus(w->FindDialog1->FindEdit);
    w->FindDialog1->FindEdit->selectAll();
    TypeText("10108");
    QTest::mouseClick(w->FindDialog1->FindBtn, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(w->FindRow, RowOf("10108"));
}

// Ctrl+F gives the find box the keyboard each time: after the box was closed by its キャンセル (Return in the
// text then presses 次を検索, not キャンセル), and while it stays open behind the list the user clicked into.
TEST_F(UserFlow, CtrlFAlwaysGivesTheFindBoxTheKeyboard) {
    ClickNode("売上");
    Focus(Grid());
    TypeKey(Qt::Key_F, Qt::ControlModifier);
    Settle();
    ASSERT_NE(w->FindDialog1, nullptr);
    ASSERT_TRUE(w->FindDialog1->isVisible());
    Focus(w->FindDialog1->CloseBtn);
    TypeKey(Qt::Key_Space);
    Settle();
    ASSERT_FALSE(w->FindDialog1->isVisible());
    const std::vector<const char*> numbers{"10108", "10109"};
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        // A click into the list: the main window has the keyboard (the box, if open, stays behind it).
        Focus(Grid());
        ASSERT_EQ(QApplication::activeWindow(), w.get());
        TypeKey(Qt::Key_F, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(QApplication::activeWindow(), w->FindDialog1);
        EXPECT_EQ(QApplication::focusWidget(), w->FindDialog1->FindEdit);
        TypeText(number);
        TypeKey(Qt::Key_Return);
        Settle();
        EXPECT_TRUE(w->FindDialog1->isVisible());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(w->FindRow, RowOf(number));
    }
}

// The column pop-up's own commands are offered for the column under the mouse; カラムを隠す hides it.
TEST_F(UserFlow, TheColumnPopupOffersTheColumnsCommands) {
    ClickNode("売上");
    const int c = Column("担当者");
    Grid()->SetLeftCol(std::max(Grid()->FixedCols(), c));
    Settle();
    std::set<std::string> enabled;
    answers = {Qt::Key_Return};
    QTimer::singleShot(20, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                for (TAction* a : {w->OpeColToFol, w->OpeColToSiten, w->OpeColToEnumFol, w->OpeColHide})
                    if (a->Enabled()) enabled.insert(a->Name.str());
                menu->close();
            }
    });
    RightClick(Grid()->viewport(), Centre(c, Grid()->FixedRows() + 1));
    Settle();
    EXPECT_EQ(enabled, (std::set<std::string>{"OpeColToFol", "OpeColToSiten", "OpeColToEnumFol", "OpeColHide"}));
}

// A sorted column's heading carries the sort mark.
TEST_F(UserFlow, ASortedHeadingShowsItsMark) {
    ClickNode("売上");
    const int c = Column("金額");
    Grid()->SetLeftCol(std::max(Grid()->FixedCols(), c));
    Settle();
    const TRect rc = Grid()->CellRect(c, 0);
    const QRect right(rc.Right - 18, rc.Top + 1, 16, rc.Bottom - rc.Top - 2);
    const int before = CountPixels(Picture(Grid()->viewport()), right, IsDark);
    ClickHeading("金額");
    Grid()->SetLeftCol(std::max(Grid()->FixedCols(), c));
    Settle();
    const int after = CountPixels(Picture(Grid()->viewport()), right, IsDark);
    EXPECT_GT(after, before);
    EXPECT_NE(w->StatusBar1->PanelText(2).Pos("金額"), 0);
}

// The print dialog's OK without an output file says what is missing; with one it prints the list to a PDF.
TEST_F(UserFlow, PrintingAsksForTheFileThenWritesThePdf) {
    ClickNode("大口取引（10万円以上）");
    const AnsiString pdf = out + "/list.pdf";
    bool told = false;
    WhenModal([&](QWidget* dialog) {
        auto* file = dialog->findChild<QLineEdit*>("FileName");
        auto* missing = dialog->findChild<QLabel*>("FileMissing");
        ASSERT_TRUE(file && missing);
        file->clear();
        Focus(file);
        TypeKey(Qt::Key_Return);
        told = dialog->isVisible() && missing->isVisible() && QApplication::focusWidget() == file;
        TypeText(QString::fromUtf8(Cp932ToUtf8(pdf).c_str()));
        TypeKey(Qt::Key_Return);
    });
    MenuClick("ファイル", "リストの印刷");
    Settle();
    EXPECT_TRUE(told);
    std::string text;
    ASSERT_TRUE(ReadWholeFile(pdf, text));
    EXPECT_EQ(text.substr(0, 4), "%PDF");
}

// A file path typed into the import dialog and the box left with Tab shows the file's rows.
TEST_F(UserFlow, APathTypedIntoTheImportDialogIsPreviewed) {
    ClickNode("売上");
    const AnsiString csv = out + "/typed.csv";
    ASSERT_TRUE(WriteWholeFile(csv, "a,b\r\n1,2\r\n3,4\r\n"));
    int previewRows = 0;
    WhenModal([&](QWidget* modal) {
        auto* dlg = dynamic_cast<TReadCsvDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        Focus(dlg->FileNameEdit);
        // The box shows the name of the file imported last in this run, if any: Ctrl+A, so the typing
        // replaces it.
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(QString::fromUtf8(Cp932ToUtf8(csv).c_str()));
        TypeKey(Qt::Key_Tab);
        previewRows = dlg->Preview->RowCount();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    MenuClick("データ", "CSV取込");
    Settle();
    EXPECT_EQ(previewRows, 4);
}
// Open a folder, sort by a heading, copy the selected row: the folder lists exactly its stored records, the
// heading's click orders them, Ctrl+C puts the row on the clipboard.
TEST_F(UserFlow, OpeningSortingAndCopyingAFolder) {
    ClickNode("大口取引（10万円以上）");
    EXPECT_EQ(static_cast<size_t>(w->ResultList->Count()), Sales("売上.伝票番号", "売上.金額 >= 100000").size());
    ClickHeading("金額");
    std::vector<long> amounts;
    for (const std::string& a : Cells("売上.金額")) amounts.push_back(std::stol(a));
    EXPECT_TRUE(std::is_sorted(amounts.begin(), amounts.end()));
    ClickRow(Grid()->FixedRows());
    Focus(Grid());
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QString::fromUtf8(Cp932ToUtf8(Grid()->Cells(Column("伝票番号"), Grid()->FixedRows())).c_str())))
        << copied.toStdString();
}

// A right click on a summary column: while its pop-up is open the column's heading cell is drawn selected, and
// no other heading; the next release gives the rows their selection back.
TEST_F(UserFlow, ASummaryColumnsPopupShowsItsHeadingSelected) {
    ClickNode("売上15件以上の得意先");
    auto* tabs = qobject_cast<QTabBar*>(w->TabControl1->TabBar());
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    Settle();
    ASSERT_EQ(w->CurTab, 1);
    ASSERT_GT(Grid()->RowCount(), Grid()->FixedRows() + 1);
    const int row = Grid()->FixedRows() + 1;
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Centre(Grid()->FixedCols(), row));
    Settle();
    const TGridRect chosen = Grid()->Selection();
    const int sum = Grid()->ColCount() - 1;
    ASSERT_GT(sum, Grid()->FixedCols());
    const TColor highlight = ColorToRGB(clHighlight);
    auto headingColour = [&](int c) {
        const TRect rc = Grid()->CellRect(c, 0);
        return PixelAt(Picture(Grid()->viewport()), rc.Left + 2, rc.Top + 2);
    };
    ASSERT_NE(headingColour(sum), highlight) << "no heading drawn selected before";
    TColor whileOpen = clNone, otherWhileOpen = clNone;
    bool shown = false;
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = poll;
    *poll = [&, weak] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) {
                shown = true;
                whileOpen = headingColour(sum);
                otherWhileOpen = headingColour(Grid()->FixedCols());
                menu->close();
                return;
            }
        QTimer::singleShot(5, [weak] {
            if (auto p = weak.lock(); p && *p) (*p)();
        });
    };
    QTimer::singleShot(5, [weak] {
        if (auto p = weak.lock(); p && *p) (*p)();
    });
    RightClick(Grid()->viewport(), Centre(sum, row + 1));
    Settle();
    poll.reset();
    ASSERT_TRUE(shown);
    EXPECT_EQ(whileOpen, highlight) << "the column's heading stands out while the menu is open";
    EXPECT_NE(otherWhileOpen, highlight);
    // The next release puts the rows' selection back.
    QTest::mouseRelease(Grid()->viewport(), Qt::LeftButton, {}, Centre(sum, row));
    Settle();
    EXPECT_EQ(Grid()->Selection().Top, chosen.Top);
    EXPECT_NE(headingColour(sum), highlight);
}

// The summary tab, the cross table, the chart tab and the card, each opened by its tab, key or command.
TEST_F(UserFlow, TheSummaryCrossTableChartAndCardOpen) {
    ClickNode("売上15件以上の得意先");
    auto* tabs = qobject_cast<QTabBar*>(w->TabControl1->TabBar());
    ASSERT_NE(tabs, nullptr);
    auto clickTab = [&](int i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        Settle();
    };
    clickTab(1);
    EXPECT_EQ(w->CurTab, 1);
    EXPECT_GT(Grid()->RowCount(), Grid()->FixedRows());
    Focus(Grid());
    TypeKey(Qt::Key_K, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(w->OpeCrossMenu->Checked());
    TypeKey(Qt::Key_K, Qt::ControlModifier);
    Settle();
    clickTab(3);
    EXPECT_EQ(w->CurTab, 3);
    EXPECT_TRUE(w->Chart2->isVisible());
    clickTab(0);
    bool card = false;
    WhenModal([&](QWidget* modal) {
        card = dynamic_cast<TCardDlg*>(modal) != nullptr;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    ClickRow(Grid()->FixedRows());
    TypeKey(Qt::Key_W, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(card);
}
// Every row selected with Ctrl+A, CSV出力 to a file typed into the dialog: the file holds every stored record.
TEST_F(UserFlow, ExportingTheListToACsvFile) {
    ClickNode("大口取引（10万円以上）");
    Focus(Grid());
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    const AnsiString csv = out + "/big.csv";
    WhenModal([&](QWidget* modal) {
        auto* d = dynamic_cast<TCsvWriteDlg*>(modal);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->RadioGroup1->Button(0), Qt::LeftButton);
        Focus(d->Edit1);
        d->Edit1->selectAll();
        TypeText(QString::fromUtf8(Cp932ToUtf8(csv).c_str()));
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
    });
    MenuClick("データ", "CSV出力");
    Settle();
    std::string text;
    ASSERT_TRUE(ReadWholeFile(csv, text));
    const Lines stored = Sales("売上.伝票番号", "売上.金額 >= 100000");
    ASSERT_FALSE(stored.empty());
    for (const std::string& number : stored)
        EXPECT_TRUE(text.find(number + ",") != std::string::npos || text.find(number + "\t") != std::string::npos) << number;
}
// フォルダ > フォルダ作成 > 条件 on the sales table, a name typed, AND条件追加 on the diagram with a column picked
// from the dialog's list and a value typed, 作成: the new folder lists exactly the records of its condition.
TEST_F(UserFlow, MakingAConditionFolderThroughTheCreationDialog) {
    ClickNode("売上");
    std::vector<AnsiString> columns;
    bool created = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TFolCreateDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        TFolEditFrame* frame = dialog->Frame;
        Focus(frame->EditName);
        frame->EditName->selectAll();
        TypeText("Tanaka");
        WhenModal([&](QWidget* inner) {
            auto* cond = dynamic_cast<TCondDlg*>(inner);
            ASSERT_NE(cond, nullptr);
            for (int i = 0; i < cond->ComboBox1->ItemCount(); ++i) columns.push_back(cond->ComboBox1->Items(i));
            Focus(cond->ComboBox1);
            if (cond->ComboBox1->isEditable()) {
                cond->ComboBox1->lineEdit()->selectAll();
                TypeText(ToQString(AnsiString("伝票番号")));
            } else {
                TypeKey(Qt::Key_Home);  // the first column
            }
            Focus(cond->Edit2);
            TypeText("10108");
            QTest::mouseClick(cond->OKBtn, Qt::LeftButton);
        }, dialog);
        WhenPopup("AND条件追加");
        QWidget* diagram = frame->FlowBox->PaintBox()->Widget();
        RightClick(diagram, QPoint(20, 20));
        Settle();
        created = !frame->FlowBox->GetExpression().IsEmpty();
        QTest::mouseClick(dialog->CreateBtn, Qt::LeftButton);
    });
    MenuClick({"フォルダ", "フォルダ作成", "条件"});
    Settle();
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(std::count(columns.begin(), columns.end(), AnsiString("__REC__ID__")), 0);
    EXPECT_EQ(columns[0], AnsiString("伝票番号"));
    ASSERT_TRUE(created);
    // The new folder is kept in the tree with the condition made in the diagram.
    std::unique_ptr<CTopRuleFolder> saved = SavedTree();
    ASSERT_NE(saved, nullptr);
    CRuleFolder* sales = ChildNamed(saved.get(), "売上");
    ASSERT_NE(sales, nullptr);
    bool kept = false;
    for (int i = 0; i < sales->Children.Count(); ++i)
        if (sales->Children.Get(i)->Cond.Pos("10108") > 0) kept = true;
    EXPECT_TRUE(kept);
}
// The editing sheet numbers its first row, as every other.
TEST_F(UserFlow, TheEditingSheetNumbersItsFirstRow) {
    ClickNode("売上");
    ClickRow(Grid()->FixedRows() + 2);
    AnsiString first, second;
    WhenModal([&](QWidget* modal) {
        first = EditDlg->Grid()->Cells(0, 1);
        second = EditDlg->Grid()->Cells(0, 2);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    TypeKey(Qt::Key_T, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(first, AnsiString("1 ") + TEditDlg::StoredRowMark);  // the copied record's row, marked
    EXPECT_EQ(second, AnsiString("2"));
}
// 売上 selected, データ > CSV取込, a file's path typed over the dialog's file box, 開始 and its question answered
// with Enter: the file's rows are stored whole beside the table's own, which stay as they were.
TEST_F(UserFlow, ImportingACsvFileThroughTheDialogStoresItsRows) {
    ClickNode("売上");
    std::map<std::string, std::string> expected = StoredSales();
    const Lines added = {"10131|2024/12/21|C002|P03|5|2500|Suzuki", "10132|2024/12/22|C004|P01|1|450|Ito"};
    std::string text;
    for (const std::string& row : added) {
        expected[row.substr(0, 5)] = row;
        std::string line = row;
        std::replace(line.begin(), line.end(), '|', ',');
        text += line + "\r\n";
    }
    const AnsiString csv = out + "/new-sales.csv";
    ASSERT_TRUE(WriteWholeFile(csv, text));
    // The dialog remembers the file for the process; the tests after this one start without it.
    struct Forget {
        AnsiString name = ReadCsvDlgFileName;
        ~Forget() { ReadCsvDlgFileName = name; }
    } forget;
    bool started = false;
    WhenModal([&](QWidget* modal) {
        auto* dlg = dynamic_cast<TReadCsvDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        QTest::mouseClick(dlg->FileNameEdit, Qt::LeftButton);
        TypeKey(Qt::Key_A, Qt::ControlModifier);  // over a name the dialog remembers
        TypeText(QString::fromUtf8(Cp932ToUtf8(csv).c_str()));
        TypeKey(Qt::Key_Tab);
        answers = {Qt::Key_Return};
        started = true;
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    MenuClick("データ", "CSV取込");
    Settle();
    ASSERT_TRUE(started);
    EXPECT_EQ(StoredSales(), expected);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "「追加」操作を開始します。よろしいですか？");
    EXPECT_EQ(boxes[1].rfind("取込成功 2 件、エラー 0 件", 0), 0u) << boxes[1];
}
// The file menu opened with the mouse and V pressed opens the print preview, on the chart tab and on the
// list after it: the print commands keep their access letters whichever view they print.
TEST_F(UserFlow, PrintMenuKeysOpenThePreviewOnTheChartAndTheList) {
    ClickNode("売上");
    auto* tabs = qobject_cast<QTabBar*>(w->TabControl1->TabBar());
    ASSERT_NE(tabs, nullptr);
    for (int tab : {3, 0}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        Settle();
        ASSERT_EQ(w->CurTab, tab);
        bool previewed = false;
        WhenModal([&](QWidget* modal) {
            previewed = dynamic_cast<TPreviewForm*>(modal) != nullptr;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QMenuBar* bar = w->MainMenu2;
        QAction* file = nullptr;
        for (QAction* a : bar->actions())
            if (Caption(a) == ToQString(AnsiString("ファイル"))) file = a;
        ASSERT_NE(file, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        Settle();
        ASSERT_TRUE(file->menu() && file->menu()->isVisible());
        KeyToPopup(Qt::Key_V);
        Settle();
        EXPECT_TRUE(previewed) << "tab " << tab;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
}
// Every text of the main grid, row by row.
std::vector<std::string> GridTexts(TStringGridEx* g) {
    std::vector<std::string> texts;
    for (int r = 0; r < g->RowCount(); ++r)
        for (int c = 0; c < g->ColCount(); ++c) texts.push_back(g->Cells(c, r).str());
    return texts;
}

// 比率表示 and 集計カラムの列表示 chosen on the summary of 売上 are the folder's: a folder of another table
// shows neither, and 売上 selected again shows its summary as it was left.
TEST_F(UserFlow, FolderRatioChoiceAndSummaryArrangementComeBackWithTheFolder) {
    ClickNode("売上");
    auto* tabs = qobject_cast<QTabBar*>(w->TabControl1->TabBar());
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    Settle();
    const std::vector<std::string> plain = GridTexts(Grid());
    MenuClick("集計", "比率表示");
    Settle();
    ASSERT_TRUE(w->OpeRatio->Checked());
    MenuClick("集計", "集計カラムの列表示");
    Settle();
    ASSERT_TRUE(w->OpeArrangeSumWay->Checked());
    const std::vector<std::string> chosen = GridTexts(Grid());
    ASSERT_NE(chosen, plain);
    ClickNode("得意先");
    EXPECT_FALSE(w->OpeRatio->Checked());
    EXPECT_FALSE(w->OpeRatioMenu->Checked());
    EXPECT_FALSE(w->OpeArrangeSumWay->Checked());
    ClickNode("売上");
    EXPECT_TRUE(w->OpeRatio->Checked());
    EXPECT_TRUE(w->OpeArrangeSumWay->Checked());
    EXPECT_EQ(GridTexts(Grid()), chosen);
}

// A folder set to show its records, its summary or its chart as a card opens that card when it is clicked.
TEST_F(UserFlow, FolderOpensItsCardWhenClicked) {
    ClickNode("大口取引（10万円以上）");
    CRuleFolder* def = NodeRuleFolder(Node("大口取引（10万円以上）"));
    ASSERT_NE(def, nullptr);
    struct Case {
        uint32_t view;
        int tab;
        std::function<bool(QWidget*)> isCard;
    };
    const Case cases[] = {
        {0x20000, 0, [](QWidget* m) { return dynamic_cast<TCardDlg*>(m) != nullptr; }},
        {0x40000, 1, [](QWidget* m) { return dynamic_cast<TSumCardDlg*>(m) != nullptr; }},
        {0x90000, 3, [](QWidget* m) { return dynamic_cast<TGraCardDlg*>(m) != nullptr; }},
    };
    for (const Case& c : cases) {
        def->ActionFlags = (def->ActionFlags & ~CRuleFolder::ActViewMask) | c.view;
        ClickNode("売上");
        bool card = false;
        WhenModal([&](QWidget* modal) {
            card = c.isCard(modal);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        ClickNode("大口取引（10万円以上）");
        Settle();
        EXPECT_TRUE(card) << std::hex << c.view;
        EXPECT_EQ(w->CurTab, c.tab) << std::hex << c.view;
    }
}
// Ctrl+C in the folder tree copies the marked rows of the listed folder as Ctrl+C in the grid does, and
// Ctrl+A there marks every row: the tree's own copy of the node's name does not take the clipboard.
TEST_F(UserFlow, CtrlCInTheFolderTreeCopiesTheListedRows) {
    ClickNode("大口取引（10万円以上）");
    ClickRow(Grid()->FixedRows() + 1);
    Focus(Grid());
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    const QString fromGrid = QApplication::clipboard()->text();
    ASSERT_EQ(fromGrid.count(QLatin1Char('\n')), 1) << fromGrid.toStdString();
    QApplication::clipboard()->clear();
    Focus(w->TreeView1);
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), fromGrid.toStdString());
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().count(QLatin1Char('\n')), w->ResultList->Count());
}
// Past the row limit: 売上 stops at 30 rows and its question is declined; 続き says that the rows shown will
// be overwritten and fetches the rest without saying it again, and the list tab, shown again, warns once.
TEST_F(UserFlow, ContinuingPastTheRowLimitTellsOfTheOverwriteOnce) {
    w->SearchMaxCount = 30;
    ClickNode("売上");
    ASSERT_EQ(w->ResultList->Count(), 30);
    ASSERT_TRUE(w->OpeContinue->Enabled());
    boxes.clear();
    MenuClick("データ", "続き");
    Settle();
    EXPECT_EQ(w->HitCount, 120);
    EXPECT_EQ(w->ResultList->Count(), 30);
    auto* tabs = qobject_cast<QTabBar*>(w->TabControl1->TabBar());
    ASSERT_NE(tabs, nullptr);
    for (int tab : {1, 0, 1, 0}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        Settle();
    }
    auto told = [&](const char* words) {
        return std::count_if(boxes.begin(), boxes.end(),
                             [&](const std::string& b) { return b.find(words) != std::string::npos; });
    };
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "現在の検索結果を上書きして続きを検索します。");
    EXPECT_EQ(told("破棄されました"), 0) << boxes.size();
    EXPECT_EQ(told("最大検索数 30 を越えました"), 1) << boxes.size();
}

TEST_F(UserFlow, AFolderCtrlAddedPastTheRowLimitTellsOfTheOverwriteOnce) {
    ClickNode("2023年");
    const int first = w->HitCount;
    ASSERT_GT(first, 0);
    ASSERT_EQ(w->ResultList->Count(), first);
    // The limit holds the first folder's rows; the added folder's rows run past it.
    w->SearchMaxCount = first + 5;
    TTreeNode* added = Node("2024年");
    ASSERT_NE(added, nullptr);
    boxes.clear();
    const QPoint at = w->TreeView1->visualItemRect(added).center();
    QCursor::setPos(w->TreeView1->viewport()->mapToGlobal(at));
    QTest::mouseClick(w->TreeView1->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    Settle();
    ASSERT_GT(w->HitCount, w->SearchMaxCount);
    ASSERT_LT(w->ResultList->Count(), w->HitCount);
    auto* tabs = qobject_cast<QTabBar*>(w->TabControl1->TabBar());
    ASSERT_NE(tabs, nullptr);
    for (int tab : {1, 0, 1, 0}) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        Settle();
    }
    auto told = [&](const char* words) {
        return std::count_if(boxes.begin(), boxes.end(),
                             [&](const std::string& b) { return b.find(words) != std::string::npos; });
    };
    // One box tells that the rows past the limit were dropped; the list tab does not tell it again.
    EXPECT_EQ(told("破棄されました"), 1) << boxes.size();
    EXPECT_EQ(told("最大検索数"), 0) << boxes.size();
}
}  // namespace
