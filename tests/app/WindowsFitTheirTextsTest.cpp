// The windows show their texts whole on the bundled sample: the tool bars at the smallest window size reach
// every button, a sort key's mark beside its heading, 戻る naming its key at every opening of the フォルダ
// menu, summary headings, the chart settings' colour captions, the summary card's detail grid that
// scrolls, the progress window's label, the status bar's file name, the group editor's buttons, the help
// lines of the display-format editor and a message box of two lines.
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <map>

#include "SampleWindowFixture.h"
#include "SumEditorSteps.h"
#include "app/login/EditGroupDlg.h"
#include "app/workers/ProgressForm.h"
#include "cards/QvStrGrid.h"
#include "cards/sumcard/SumCardDlg.h"
#include "charts/ChartEditDlg.h"
#include "editors/columns/FormCapEdit.h"
#include "folders/workers/GetListUnit.h"
#include "users/UserEditors.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Bevel.h"
#include "app/boxes/QvMessageBox.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/ToolBar.h"

namespace {

// A label shows its whole text: as wide as its widest line, and as tall as its lines stand a line spacing
// apart.
void ExpectTextWhole(const QLabel* label, const char* what) {
    // Works on the text as it is split at line feeds. An empty text still yields one empty line,
    // so the width needed is then 0 and the height that of a single line.
    const QFontMetrics fm = label->fontMetrics();
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
    EXPECT_GE(label->width(), width) << what << " " << label->text().toStdString();
    // The line spacing counts between lines and not after the last: one line needs fm.height(),
    // two lines need fm.height() plus one fm.lineSpacing().
    EXPECT_GE(label->height(), fm.height() + fm.lineSpacing() * (int(lines.size()) - 1)) << what << " "
                                                                                        << label->text().toStdString();
}

// A child's rectangle lies inside its parent's.
void ExpectWithin(const QWidget* child, const char* what) {
    // geometry() is given in the parent's coordinates, so the parent's rectangle is set at the
    // origin and not at its own position. The child must have a parent, since it is dereferenced
    // here.
    const QRect inside(QPoint(0, 0), child->parentWidget()->size());
    EXPECT_TRUE(inside.contains(child->geometry())) << what << " " << child->geometry().x() << "+"
                                                     << child->geometry().width() << " in " << inside.width();
}

// Steps shared by the tests that run on the sample's main window. The two FittingDialogs tests at
// the end need no main window and do without this fixture.
struct FittingWindows : SampleWindow {
    QMenu* MenuOf(const char* top) {
        for (QAction* a : w->MainMenu2->actions())
            if (PlainCaption(a) == ToQString(AnsiString(top))) return a->menu();
        // Null also comes back for a matching entry that has no menu, so callers check the result
        // before use.
        return nullptr;
    }
    // The width a heading needs in its column's heading font, with the grid's margins.
    int HeadingNeed(int col, const AnsiString& text) {
        // Measures on the grid's own canvas, so its font is copied out first and put back
        // afterwards; otherwise later drawing on that canvas would start from the heading font.
        TCanvas& canvas = Grid()->Canvas();
        TFont saved;
        saved.Assign(canvas.Font());
        canvas.Font().Assign(Grid()->GridColumns()->Items(col)->FixCellFont());
        const int width = canvas.TextWidth(text);
        canvas.Font().Assign(saved);
        return width + 8;
    }
    // Expands 売上 and lets the events run before the list is chosen by name. It ends on tab 1, so a
    // test that needs another page switches after calling this, as the chart settings test does
    // with Tab(3).
    void ListByPerson() {
        Node("売上")->Expand(false);
        QApplication::processEvents();
        List("担当者別");
        Tab(1);
    }
};

}  // namespace

TEST_F(FittingWindows, AtTheSmallestSizeEveryToolButtonIsReachable) {
    // The new size reaches the bars through posted layout events, so a few rounds of the event
    // loop run before any geometry is read.
    w->resize(w->minimumSize());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    for (TToolBar* bar : {w->ToolBar1, w->ToolBar4, w->ToolBar5, w->ToolBar3}) {
        // A hidden bar takes no part in the layout, so its rectangle says nothing about the fit.
        if (bar->isHidden()) continue;
        ExpectWithin(bar, bar->objectName().toStdString().c_str());
    }
    // The bar of 戻る, 進む and 上へ: what has no room is behind the bar's extension button.
    TToolBar* bar = nullptr;
    // The bar is found by the command it holds and not by its name, so the test still holds when
    // the command moves to another of these bars. MenuBar1 is searched too, although the loop
    // above does not measure it.
    for (TToolBar* b : {w->MenuBar1, w->ToolBar1, w->ToolBar4, w->ToolBar5, w->ToolBar3})
        if (b->actions().contains(w->FolUpward->QtAction())) bar = b;
    ASSERT_NE(bar, nullptr);
    QWidget* up = bar->widgetForAction(w->FolUpward->QtAction());
    ASSERT_NE(up, nullptr);
    // A tool bar hides the buttons it has no room for. Either outcome is accepted: the button
    // stands whole on the bar, or the command is found behind the extension button.
    if (up->isVisible()) {
        // Shown on the bar: whole within the bar, and the bar's part that holds it within the window.
        ExpectWithin(up, "上へ");
        const QRect inWindow(up->mapTo(w.get(), QPoint(0, 0)), up->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), w->size()).contains(inWindow))
            << inWindow.x() << "+" << inWindow.width() << " in " << w->width();
        return;
    }
    // This is the object name Qt itself gives to the extension button of a QToolBar; there is no
    // public accessor for it.
    auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    // The extension button's menu offers the commands the bar has no room for.
    bool offered = false, shown = false;
    // The click on the extension button may not return until its menu closes, so the menu is
    // examined and closed from a timer that is started before the click.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The timer fires every 10 ms. Ticks before the menu opens find no popup, and ticks after
        // the first answer are ignored, so the result is taken once.
        if (!menu || shown) return;
        shown = true;
        // Both commands must be in the menu; finding 上へ by itself is not enough.
        offered = menu->actions().contains(w->FolUpward->QtAction()) && menu->actions().contains(w->FolForward->QtAction());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    answer.start(10);
    QTest::mouseClick(more, Qt::LeftButton);
    // Waits about one second at most (200 rounds of 5 ms), so a menu that fails to open ends in a
    // failed check and not in a hang.
    for (int i = 0; i < 200 && !shown; ++i) QTest::qWait(5);
    answer.stop();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(offered);
}

TEST_F(FittingWindows, TheSortMarkStandsBesideItsHeading) {
    List("売上");
    ClickHeading("伝票番号");
    const int c = Column("伝票番号");
    // Makes sure that the click really set a sort key; without one the width check below would say
    // nothing about the mark.
    ASSERT_TRUE(w->SortCaps->Count() > 0);
    // The heading's text and the mark after it fit the column together.
    EXPECT_GE(Grid()->ColWidths(c), HeadingNeed(c, AnsiString("伝票番号") + "△"));
}

TEST_F(FittingWindows, TheFolderMenuNamesTheBackKeyAtEveryOpening) {
    List("売上");
    QMenu* folders = MenuOf("フォルダ");
    ASSERT_NE(folders, nullptr);
    // Opening the menu again may set its texts anew, so the key must still be there the second and
    // third time.
    for (int opening = 0; opening < 3; ++opening) {
        QAction* top = folders->menuAction();
        QTest::mouseClick(w->MainMenu2, Qt::LeftButton, Qt::NoModifier, w->MainMenu2->actionGeometry(top).center());
        for (int i = 0; i < 100 && !folders->isVisible(); ++i) QTest::qWait(5);
        ASSERT_TRUE(folders->isVisible());
        std::map<std::string, std::string> keys;
        // The shortcut is the part of the action's text after the tab: "戻る\tBackspace" gives
        // "Backspace", and a text without a tab gives an empty string. The map is built afresh at
        // each opening.
        for (QAction* a : folders->actions())
            keys[ToAnsi(PlainCaption(a)).str()] = ToAnsi(a->text().section(QLatin1Char('\t'), 1)).str();
        // operator[] yields an empty string for a caption that is not in the menu, so a missing 戻る
        // fails here as well.
        EXPECT_EQ(keys["戻る"], "Backspace") << "opening " << opening;
        QTest::keyClick(folders, Qt::Key_Down);
        QTest::keyClick(folders, Qt::Key_Escape);
        for (int i = 0; i < 100 && folders->isVisible(); ++i) QTest::qWait(5);
        // A popup still open would take the next round's click on the menu bar, so it is closed
        // before the loop goes on.
        if (QApplication::activePopupWidget()) QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    }
}

TEST_F(FittingWindows, SummaryHeadingsShowWhole) {
    ListByPerson();
    // The editor is modal and holds up the menu call, so the steps inside it are handed over as a
    // function that ends by pressing OK.
    ChooseMenu(w->MainMenu2, "集計", "集計書式編集", [&] {
        auto* editor = WaitForModal<TFormSumCapEdit>();
        ASSERT_NE(editor, nullptr);
        TSumColEditFrame* frame = editor->SumColFrm;
        QTest::mouseClick(editor->FreeColBtn, Qt::LeftButton);
        sumedit::Choose(frame->DbNameCBox, "売上.金額");
        sumedit::Click(frame->SumKindRg->Button(1));    // 集計
        sumedit::Click(frame->SumMethodRg->Button(4));  // 最小
        QTest::mouseClick(editor->FreeColBtn, Qt::LeftButton);
        sumedit::Choose(frame->DbNameCBox, "売上.得意先コード");
        // The second free column is a summary too, but with another method, so two headings of
        // different length are measured.
        sumedit::Click(frame->SumKindRg->Button(1));
        sumedit::Click(frame->SumMethodRg->Button(6));  // 列挙数
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    });
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // The expected headings join the column's name, without its table, to the method: 売上.金額 with
    // 最小 becomes 金額の最小.
    for (const char* heading : {"金額の最小", "得意先コードの列挙数"}) {
        const int c = Column(heading);
        // The index is checked first because it goes straight into the grid's column widths and
        // heading font.
        ASSERT_GE(c, 0);
        EXPECT_GE(Grid()->ColWidths(c), HeadingNeed(c, heading)) << heading;
    }
}

TEST_F(FittingWindows, TheColourCaptionsOfTheChartSettingsStandApart) {
    ListByPerson();
    Tab(3);
    ChooseMenu(w->MainMenu2, "グラフ", "設定");
    ASSERT_NE(w->ChartEditDlg, nullptr);
    TChartEditDlg* dlg = w->ChartEditDlg;
    auto* tabs = dlg->PageControl1->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // The tab to click is looked up from the sheet's own index, so the order of the pages may
    // change without breaking the test.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(dlg->PageControl1->indexOf(dlg->ColorSheet)).center());
    QApplication::processEvents();
    ASSERT_EQ(dlg->PageControl1->ActivePage(), dlg->ColorSheet);
    std::vector<const QLabel*> captions;
    for (const QLabel* l : dlg->ColorSheet->findChildren<QLabel*>())
        if (!l->text().isEmpty()) captions.push_back(l);
    // The exact count keeps the loop below from passing on too few captions; a caption added to or
    // taken from the sheet means changing this number.
    ASSERT_EQ(captions.size(), 5u);
    for (const QLabel* l : captions) {
        // The caption's lines fit its rectangle, and no two rectangles meet.
        const QRect need = l->fontMetrics().boundingRect(QRect(0, 0, l->width(), 1000), Qt::TextWordWrap, l->text());
        // The text is wrapped at the label's width, yet the width can still come out larger when a
        // piece that cannot be broken is wider than the label.
        EXPECT_LE(need.width(), l->width()) << l->text().toStdString();
        EXPECT_LE(need.height(), l->height()) << l->text().toStdString();
        for (const QLabel* other : captions) {
            if (other == l) continue;
            EXPECT_FALSE(l->geometry().intersects(other->geometry())) << l->text().toStdString();
        }
    }
    // The window belongs to the main window, so it is put out of sight and not destroyed.
    dlg->hide();
}

TEST_F(FittingWindows, TheSummaryCardsDetailGridScrollsThroughItsRecords) {
    ListByPerson();
    ChooseMenu(w->MainMenu2, "集計", "集計書式編集", [&] {
        auto* editor = WaitForModal<TFormSumCapEdit>();
        ASSERT_NE(editor, nullptr);
        sumedit::AddTotalThenClerkViewpoint(editor);
    });
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // topBefore doubles as the signal that the card was examined: the wait below goes on while it
    // is -1. If the card has no grid, rows stays 0 and the check on rows fails.
    int topBefore = -1, topAfterKeys = -1, topAfterWheel = -1, rows = 0;
    bool gridOnTop = false;
    QTimer driver;
    WhenModalShown<TSumCardDlg>(driver, [&](TSumCardDlg* card) {
        TQvStrGrid* grid = card->FirstDetailGrid();
        if (grid) {
            rows = grid->RowCount();
            // Asks the parent which child lies at the grid's centre. The grid or a widget within
            // it, such as its viewport, must answer; a sibling lying over the grid would be
            // returned instead.
            QWidget* at = grid->parentWidget()->childAt(grid->geometry().center());
            gridOnTop = at == grid || grid->isAncestorOf(at);
            // The row after the fixed ones is the first record. Clicking its cell gives the grid
            // the keyboard focus that the key presses below depend on.
            const TRect cell = grid->CellRect(1, grid->FixedRows());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
            topBefore = grid->TopRow();
            // One press for each row is more than the way to the last record needs, so the grid
            // has to scroll if it follows the cursor.
            for (int i = 0; i < rows; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            topAfterKeys = grid->TopRow();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
            // Back to the first record, so that the wheel is measured from the top and not from
            // where the keys left the grid.
            grid->SetTopRow(grid->FixedRows());
            // An angle of 120 is one notch of a usual wheel and a negative one turns towards the
            // user, so -240 scrolls down by two notches.
            QWheelEvent wheel(QPointF(20, 40), grid->viewport()->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, -240),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &wheel);
            QApplication::processEvents();
            topAfterWheel = grid->TopRow();
        }
        QTest::keyClick(card, Qt::Key_Escape);
        // The menu command below may wait for the card, so the card is closed here if Escape did
        // not do it.
        if (card->isVisible()) card->close();
    });
    ChooseMenu(w->MainMenu2, "表示", "カード表示");
    for (int i = 0; i < 200 && topBefore < 0; ++i) QTest::qWait(5);
    ASSERT_GT(rows, 8);  // 伊藤 誠's sales, more than the grid shows at once
    EXPECT_TRUE(gridOnTop);
    EXPECT_GT(topAfterKeys, topBefore);
    EXPECT_GT(topAfterWheel, topBefore);
}

TEST_F(FittingWindows, TheStatusBarShowsTheTreeFileWhole) {
    // value(0) gives null for an empty list, where at(0) would be out of range.
    auto* panel = w->StatusBar1->findChildren<QLabel*>().value(0);
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->text().isEmpty());
    // The label's width also has to hold its margins and its frame on both sides, so these are
    // added to the bare text.
    const int need = panel->fontMetrics().horizontalAdvance(panel->text()) + panel->contentsMargins().left() +
                     panel->contentsMargins().right() + 2 * panel->frameWidth();
    EXPECT_GE(panel->width(), need);
    // A user's name before it makes the panel wider rather than cutting it.
    w->StatusBar1->SetPanelText(0, "ユーザ：営業部長代理  " + w->StatusBar1->PanelText(0));
    // Measured again because the text has changed; the comparison is with the same label after it
    // has been widened.
    const int longer = panel->fontMetrics().horizontalAdvance(panel->text()) + panel->contentsMargins().left() +
                       panel->contentsMargins().right() + 2 * panel->frameWidth();
    EXPECT_GE(panel->width(), longer);
}

// However narrow the window is made, the status bar's panels lie side by side inside the bar, none over
// another; with room they take their whole texts.
TEST_F(FittingWindows, TheStatusBarsPanelsNeverLieOverEachOther) {
    List("売上");
    ClickHeading("金額");
    // Pos counts from 1 and gives 0 when the text is not found. The sort text fills the third
    // panel, so three panels compete for the room.
    ASSERT_NE(w->StatusBar1->PanelText(2).Pos("ソート: 金額"), 0);
    const QList<QLabel*> panels = w->StatusBar1->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 3);
    // The last width repeats the first, to show that panels squeezed at 433 get their whole texts
    // back when the window grows again.
    for (int width : {1000, 700, 560, 433, 1000}) {
        w->resize(width, w->height());
        // The window does not go below its minimum width, so for a smaller request the minimum is
        // what is waited for.
        QTRY_COMPARE(w->width(), std::max(width, w->minimumWidth()));
        QTRY_VERIFY(w->StatusBar1->width() <= w->width());
        QApplication::processEvents();
        // The first free x so far. QRect::right() is the last pixel inside: a panel at 0 that is
        // 100 wide has right() 99, so the next may start at 100. The panels are taken in child
        // order, which must also be their order from left to right.
        int right = 0;
        for (const QLabel* panel : panels) {
            const QRect r = panel->geometry();
            EXPECT_GE(r.left(), right) << width << " " << panel->text().toStdString();
            EXPECT_LE(r.right(), w->StatusBar1->width() - 1) << width << " " << panel->text().toStdString();
            right = r.right() + 1;
            if (width == 1000) ExpectTextWhole(panel, "status panel");
        }
    }
}

TEST_F(FittingWindows, TheDisplayFormatEditorsHelpLinesAreNotCut) {
    List("売上");
    bool seen = false;
    QTimer driver;
    WhenModalShown<TFormCapEdit>(driver, [&](TFormCapEdit* form) {
        seen = true;
        // Direct children only, because ExpectWithin measures a label against its own parent, here
        // the panel.
        for (const QLabel* line : form->Panel4->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            ExpectTextWhole(line, "help");
            ExpectWithin(line, "help");
        }
        QTest::keyClick(form, Qt::Key_Escape);
    });
    ChooseMenu(w->MainMenu2, "データ", "表示書式編集");
    for (int i = 0; i < 200 && !seen; ++i) QTest::qWait(5);
    EXPECT_TRUE(seen);
}

TEST_F(FittingWindows, AMessageOfTwoLinesStaysInsideItsFrame) {
    // With the fixture's answerer stopped, the timer below is what examines and closes the box.
    answerer->stop();
    bool seen = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<TQvMessageDlg*>(top); d && d->isVisible() && d->ButtonList && !seen) {
                // Set before the checks, so that a further tick does not examine the box again.
                seen = true;
                ExpectTextWhole(d->Label1, "message");
                EXPECT_TRUE(d->Bevel1->geometry().contains(d->Label1->geometry()));
                QTest::keyClick(d, Qt::Key_Escape);
            }
    });
    // Started before the box opens, since QvMessageBox returns only once the box is closed; the
    // timer runs in the box's own event loop.
    look.start(10);
    QvMessageBox(AnsiString("保存しました。\r\n次の集計カラムを視点の後ろに移動します。よろしいですか？"), AnsiString("確認"), 0,
                 w.get());
    EXPECT_TRUE(seen);
}

TEST(FittingDialogs, TheReadingProgressShowsItsLabelWhole) {
    // Declared before the form that is given its address, so it is destroyed after the form.
    TGetListDlg dialog;
    TProgressForm form(TProgressKind::Reading, &dialog);
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
    ExpectTextWhole(form.Label1, "label");
    // A whole label is not enough: it must also end before the field with the count begins.
    EXPECT_LE(form.Label1->geometry().right(), form.Edit1->geometry().left());
    ExpectWithin(form.Edit1, "count");
}

TEST(FittingDialogs, TheGroupEditorsButtonsShowTheirCaptions) {
    TGroupEditor editor;
    editor.Form.GroupName = "営業";
    editor.Form.GroupId = "3";
    editor.Form.OpenerId = "0";  // root: switching and adding groups are shown
    TEditGroupDlg dlg(editor);
    dlg.show();
    (void)QTest::qWaitForWindowExposed(&dlg);
    // The row is at its fullest when this button is shown, and a hidden button would have no
    // laid-out rectangle to compare.
    ASSERT_TRUE(dlg.SwitchGroupBtn->isVisible());
    std::vector<const QAbstractButton*> row{dlg.OKBtn, dlg.AddGroupBtn, dlg.DelGroupBtn, dlg.SwitchGroupBtn, dlg.CancelBtn};
    for (const QAbstractButton* b : row) {
        // The size hint is the width the style asks for the caption and the button's border
        // together, so a narrower button would cut its text.
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        ExpectWithin(b, b->text().toStdString().c_str());
        for (const QAbstractButton* other : row) {
            if (other == b) continue;
            EXPECT_FALSE(b->geometry().intersects(other->geometry())) << b->text().toStdString();
        }
    }
}
