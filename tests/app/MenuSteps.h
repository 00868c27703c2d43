// Steps of the window tests that choose a command as a user does: a menu bar item or a pop-up menu's item
// chosen with the mouse (with what the command opens driven meanwhile), and the modal window it opens made
// the active one.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "rtl/AnsiString.h"
#include "vcl/QtText.h"

// Makes the window the active one, as the window system does with a modal window that opens (the
// offscreen platform leaves that to the caller), so that key presses go to its focused widget.
inline void Activate(QWidget* window) {
    if (QApplication::activeWindow() != window) QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// The modal window of type T once it shows, made active (null after a while).
template <class T>
T* WaitForModal() {
    for (int i = 0; i < 400; ++i) {
        if (auto* w = dynamic_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            (void)QTest::qWaitForWindowExposed(w);
            Activate(w);
            return w;
        }
        QTest::qWait(5);
    }
    return nullptr;
}

// A menu item's caption as the user reads it: before any "(&" and tab, without the accelerator's "&".
inline QString PlainCaption(const QAction* a) {
    QString t = a->text().section(QLatin1Char('\t'), 0, 0);
    const int letter = t.indexOf(QLatin1String("(&"));
    if (letter >= 0) t = t.left(letter);
    return t.remove(QLatin1Char('&'));
}

// Runs drive once a modal window of type T is the active modal one, from the event loop that shows it; the
// timer (the caller keeps it) stops itself first.
template <class T>
void WhenModalShown(QTimer& timer, std::function<void(T*)> drive) {
    QObject::disconnect(&timer, nullptr, nullptr, nullptr);
    QObject::connect(&timer, &QTimer::timeout, [&timer, drive] {
        auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) return;
        timer.stop();
        (void)QTest::qWaitForWindowExposed(window);
        Activate(window);
        drive(window);
    });
    timer.start(10);
}

// Whether the menu bar's menu top holds an enabled item captioned item (matched as PlainCaption); the menu
// is opened with the mouse and closed with Escape.
inline bool MenuItemEnabled(QMenuBar* bar, const char* top, const char* item) {
    QAction* menuAction = nullptr;
    for (QAction* a : bar->actions())
        if (PlainCaption(a) == ToQString(AnsiString(top))) menuAction = a;
    if (!menuAction) return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    for (int i = 0; i < 400 && !(menu && menu->isVisible()); ++i) QTest::qWait(5);
    bool enabled = false;
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (PlainCaption(a) == ToQString(AnsiString(item))) enabled = a->isEnabled();
    if (menu) QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QApplication::processEvents();
    return enabled;
}

// Opens the menu bar's menu top with a click and clicks its enabled item (both matched on the caption
// before any "(&" and tab); drive, when given, runs once the command has started (it answers what the
// command opens, modal windows included), and the step waits until it has run.
inline void ChooseMenu(QMenuBar* bar, const char* top, const char* item, const std::function<void()>& drive = {}) {
    const auto caption = PlainCaption;
    QAction* menuAction = nullptr;
    for (QAction* a : bar->actions())
        if (caption(a) == ToQString(AnsiString(top))) menuAction = a;
    ASSERT_NE(menuAction, nullptr) << top;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    for (int i = 0; i < 100 && !(menu && menu->isVisible()); ++i) QTest::qWait(5);
    ASSERT_TRUE(menu && menu->isVisible()) << top;
    QAction* command = nullptr;
    for (QAction* a : menu->actions())
        if (caption(a) == ToQString(AnsiString(item)) && a->isEnabled()) command = a;
    ASSERT_NE(command, nullptr) << item;
    bool driven = !drive;
    if (drive)
        QTimer::singleShot(0, [&] {
            drive();
            driven = true;
        });
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(command).center());
    for (int i = 0; i < 400 && !driven; ++i) QTest::qWait(5);
    EXPECT_TRUE(driven) << item;
    QApplication::processEvents();
}

// Opens the menu bar's menu top with a click, opens its sub-menu sub with a click and clicks the sub-menu's
// enabled item (all matched as PlainCaption); what the command opens is driven by the caller's own timers.
inline void ChooseSubMenu(QMenuBar* bar, const char* top, const char* sub, const char* item) {
    QAction* menuAction = nullptr;
    for (QAction* a : bar->actions())
        if (PlainCaption(a) == ToQString(AnsiString(top))) menuAction = a;
    ASSERT_NE(menuAction, nullptr) << top;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menuAction).center());
    QMenu* menu = menuAction->menu();
    for (int i = 0; i < 100 && !(menu && menu->isVisible()); ++i) QTest::qWait(5);
    ASSERT_TRUE(menu && menu->isVisible()) << top;
    QAction* subAction = nullptr;
    for (QAction* a : menu->actions())
        if (PlainCaption(a) == ToQString(AnsiString(sub)) && a->isEnabled() && a->menu()) subAction = a;
    ASSERT_NE(subAction, nullptr) << sub;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(subAction).center());
    QMenu* subMenu = subAction->menu();
    for (int i = 0; i < 100 && !subMenu->isVisible(); ++i) QTest::qWait(5);
    ASSERT_TRUE(subMenu->isVisible()) << sub;
    QAction* command = nullptr;
    for (QAction* a : subMenu->actions())
        if (PlainCaption(a) == ToQString(AnsiString(item)) && a->isEnabled()) command = a;
    ASSERT_NE(command, nullptr) << item;
    QTest::mouseClick(subMenu, Qt::LeftButton, Qt::NoModifier, subMenu->actionGeometry(command).center());
    QApplication::processEvents();
}

// Opens the widget's pop-up menu with a right click at a point and walks path: every caption but the last
// names a sub-menu, opened with the Right key on it; the last names an item, clicked with the mouse when it
// is enabled (matched as PlainCaption). look, when given, sees the last menu open before anything is
// chosen there. When an entry is missing or the item disabled, the menus are closed with Escape. True when
// the item was clicked.
inline bool ChoosePopupPath(QWidget* widget, QPoint at, const std::vector<const char*>& path,
                            const std::function<void(QMenu*)>& look = {}) {
    bool chosen = false, closing = false;
    size_t level = 0;
    QMenu* done = nullptr;  // the last menu acted on: acted on once
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        if (closing) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        if (menu == done || level >= path.size()) return;
        done = menu;
        // The first enabled entry of the caption, else the first of it.
        QAction* entry = nullptr;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && PlainCaption(a) == ToQString(AnsiString(path[level])) &&
                (!entry || (!entry->isEnabled() && a->isEnabled())))
                entry = a;
        const bool last = level + 1 == path.size();
        if (last && look) look(menu);
        if (!entry || !entry->isEnabled() || (!last && !entry->menu())) {
            closing = true;
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        ++level;
        if (last) {
            chosen = true;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
        } else {
            menu->setActiveAction(entry);
            QTest::keyClick(menu, Qt::Key_Right);
        }
    });
    answer.start(10);
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &right);
    answer.stop();
    QApplication::processEvents();
    return chosen;
}

// Opens the widget's pop-up menu with a right click at a point of it and clicks its enabled item (matched
// as PlainCaption); true when the item was there and clicked.
inline bool ChoosePopupItem(QWidget* widget, QPoint at, const char* item) {
    return ChoosePopupPath(widget, at, {item});
}
