// Actions shown by menus: an item follows its action's state and may name it in words of its own, an
// item disabled by itself stays so, choosing an item runs the action, radio items of a group check one;
// a shortcut reaches the action, its key names read the same with Qt's Japanese texts installed, and an
// item shows its key in Japanese form except where that form misspells the key; and a control canvas puts
// back exactly what it covered.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "tests/QtTestSupport.h"
#include "vcl/Bitmap.h"
#include "vcl/ControlCanvas.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/QtTranslations.h"
#include "vcl/ShortCutText.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Label.h"

TEST(ActionMenu, ItemsFollowTheirActionAndMayNameItInTheirOwnWords) {
    TActionList list;
    TAction* edit = list.Add("FolEdit", "編集(&E)");
    int runs = 0;
    edit->OnExecute = [&](TObject*) { ++runs; };
    TMenuItem menu;
    auto* plain = new TMenuItem;
    plain->SetAction(edit);
    auto* named = new TMenuItem;
    named->SetAction(edit, "フォルダ編集(&L)");
    menu.Add(plain);
    menu.Add(named);
    EXPECT_EQ(plain->Caption(), "編集(&E)");
    EXPECT_EQ(named->Caption(), "フォルダ編集(&L)");
    edit->SetCaption("編集２");
    EXPECT_EQ(plain->Caption(), "編集２");
    EXPECT_EQ(named->Caption(), "フォルダ編集(&L)");
    EXPECT_EQ(plain->Action()->text(), ToQString(AnsiString("編集２")));
    // The key follows the caption after a tab, in the item's own words too.
    edit->SetShortCut("Ctrl+E");
    EXPECT_EQ(plain->Action()->text(), ToQString(AnsiString("編集２")) + "\t" + QKeySequence("Ctrl+E").toString());
    EXPECT_TRUE(named->Action()->text().endsWith("\tCtrl+E"));
    edit->SetShortCut("");
    EXPECT_EQ(plain->Action()->text(), ToQString(AnsiString("編集２")));
    edit->SetEnabled(false);
    EXPECT_FALSE(plain->Action()->isEnabled());
    named->Click();
    EXPECT_EQ(runs, 0);
    edit->SetEnabled(true);
    EXPECT_TRUE(named->Action()->isEnabled());
    named->Action()->trigger();
    EXPECT_EQ(runs, 1);
    // Disabled by itself, whatever the action says.
    named->SetEnabled(false);
    EXPECT_FALSE(named->Action()->isEnabled());
    EXPECT_TRUE(plain->Action()->isEnabled());
    edit->SetVisible(false);
    EXPECT_FALSE(plain->Action()->isVisible());
    // A check action shows its mark.
    edit->SetCheckable(true);
    edit->SetChecked(true);
    EXPECT_TRUE(plain->Action()->isChecked());
    // The menu shows the items.
    QMenu qmenu;
    menu.FillMenu(&qmenu);
    ASSERT_EQ(qmenu.actions().size(), 2);
    EXPECT_EQ(qmenu.actions()[1]->text(), ToQString(AnsiString("フォルダ編集(&L)")));
}

TEST(ActionMenu, RadioItemsOfAGroupCheckOne) {
    TMenuItem menu;
    TMenuItem* items[3];
    int clicked = 0;
    for (int i = 0; i < 3; ++i) {
        items[i] = new TMenuItem;
        items[i]->SetCaption("タブ");
        items[i]->RadioItem = true;
        items[i]->GroupIndex = i < 2 ? 1 : 2;
        items[i]->OnClick = [&](TObject*) { ++clicked; };
        menu.Add(items[i]);
    }
    items[2]->SetChecked(true);
    items[0]->Click();
    EXPECT_TRUE(items[0]->Checked());
    items[1]->Click();
    EXPECT_FALSE(items[0]->Checked());
    EXPECT_TRUE(items[1]->Checked());
    EXPECT_TRUE(items[2]->Checked());  // another group
    EXPECT_EQ(clicked, 2);
}

TEST(ActionMenu, AShortcutRunsTheActionOfTheActiveWindow) {
    TActionList list;
    TAction* save = list.Add("FileSaveFol", "フォルダ情報の保存(&S)");
    save->SetShortCut("Ctrl+S");
    int runs = 0;
    save->OnExecute = [&](TObject*) { ++runs; };
    QWidget window;
    list.BindShortCuts(&window);
    window.resize(100, 100);
    ShowAndWait(&window);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
    save->SetEnabled(false);
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(runs, 1);
}

// The keys the windows name, with Qt's Japanese texts installed as the program installs them.
TEST(ActionMenu, ShortcutKeyNamesAreReadInTheirEnglishFormWhateverTheTranslation) {
    InstallQtTranslations();
    const struct {
        const char* text;
        QKeyCombination key;
    } cases[] = {
        {"Ctrl+E", Qt::CTRL | Qt::Key_E},           {"Del", QKeyCombination(Qt::Key_Delete)},
        {"Backspace", QKeyCombination(Qt::Key_Backspace)}, {"Shift+Backspace", Qt::SHIFT | Qt::Key_Backspace},
        {"Alt+Up", Qt::ALT | Qt::Key_Up},           {"Ctrl+Q", Qt::CTRL | Qt::Key_Q},
    };
    TAction action;
    for (const auto& c : cases) {
        action.SetShortCut(c.text);
        EXPECT_EQ(action.QtAction()->shortcut(), QKeySequence(c.key)) << c.text;
    }
    action.SetShortCut("");
    EXPECT_TRUE(action.QtAction()->shortcut().isEmpty());
}

// Qt's Japanese catalogue writes the arrows as arrows and misspells Backspace ("Backspae"): an item beside
// its action shows the arrows as translated and Backspace as written.
TEST(ActionMenu, ItemsShowTheirKeysWithNoLetterDropped) {
    ASSERT_TRUE(InstallQtTranslations());
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {
        {"Backspace", "Backspace"}, {"Shift+Backspace", "Shift+Backspace"}, {"Ctrl+S", "Ctrl+S"},
        {"Del", "Del"},             {"Alt+Left", "Alt+\xe2\x86\x90"},   {"F5", "F5"},
    };
    TActionList list;
    TAction* back = list.Add("FolBack", "戻る");
    TMenuItem item;
    item.SetAction(back);
    for (const auto& c : cases) {
        back->SetShortCut(c.key);
        EXPECT_EQ(item.Action()->text().section(QLatin1Char('\t'), 1), QString::fromUtf8(c.shown)) << c.key;
        EXPECT_EQ(ShortCutText(QKeySequence::fromString(QString::fromLatin1(c.key))), QString::fromUtf8(c.shown))
            << c.key;
    }
    // Two chords, each shown on its own terms.
    EXPECT_EQ(ShortCutText(QKeySequence(Qt::CTRL | Qt::Key_K, QKeyCombination(Qt::Key_Backspace))), QStringLiteral("Ctrl+K, Backspace"));
}

TEST(ControlCanvas, MarksCoverTheControlAndSavedPixelsPutItBack) {
    TLabel label;
    label.resize(120, 60);
    label.SetCaption("ラベル");
    ShowAndWait(&label);
    const QImage before = Picture(&label);
    TControlCanvas canvas;
    canvas.SetControl(&label);
    TBitmap saved;
    const TRect r{10, 10, 50, 30};
    canvas.SaveRect(r, saved);
    TCanvas& c = canvas.Canvas();
    c.Brush().Color = clRed;
    c.FillRect(r);
    canvas.Flush();
    QApplication::processEvents();
    EXPECT_EQ(PixelAt(Picture(&label), 12, 12), clRed);
    canvas.RestoreRect(saved, r);
    QApplication::processEvents();
    EXPECT_EQ(Picture(&label), before);
}
