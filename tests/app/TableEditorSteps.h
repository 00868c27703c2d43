// A table made as a user makes it: 表 → 表作成 chosen in the menu bar, the table editor filled by clicks and
// key presses with its default column settings (folder, table and file named alike), OK clicked and the
// creation question answered by the caller's reply.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

#include "MenuSteps.h"
#include "app/main/MainForm.h"
#include "editors/columns/TableColumnsFrame.h"
#include "editors/tables/EditTableDlg.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/RichEdit.h"

namespace tablesteps {

// The column types as the editor's type buttons order them.
enum ColumnType { Text = 0, Keyword = 1, Integer = 2, Real = 3 };

// A click into a widget of a window: the window becomes the active one, as the window system makes it (the
// offscreen platform leaves that to the caller), and the widget takes the keys that follow.
inline void ClickInto(QWidget* widget) {
    if (QApplication::activeWindow() != widget->window()) QApplication::setActiveWindow(widget->window());
    QApplication::processEvents();
    QTest::mouseClick(widget, Qt::LeftButton);
    QApplication::processEvents();
}

// Makes the table name (its folder, table and file named so) with the columns, each a name and a type;
// answer runs just before OK is clicked (it arranges the reply to ファイル … を作成します。よろしいですか？).
inline void MakeTable(TFormMain* w, const char* name, const std::vector<std::pair<const char*, ColumnType>>& columns,
                      const std::function<void()>& answer) {
    ChooseMenu(w->MainMenu2, "表", "表作成", [&] {
        auto* editor = WaitForModal<TEditTableDlg>();
        ASSERT_NE(editor, nullptr);
        for (QWidget* field : {static_cast<QWidget*>(editor->Edit3), static_cast<QWidget*>(editor->Edit1),
                               static_cast<QWidget*>(editor->Edit2Memo)}) {
            ClickInto(field);
            TypeText(ToQString(AnsiString(name)));
        }
        TPageControl* pages = editor->Columns->PageControl1;
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          pages->tabBar()->tabRect(pages->indexOf(editor->Columns->ColTab)).center());
        QApplication::processEvents();
        for (const auto& [column, type] : columns) {
            ClickInto(editor->Columns->ColNameEdit);
            TypeText(ToQString(AnsiString(column)));
            QRadioButton* button = editor->Columns->TypeRG->Button(type);
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
            ASSERT_EQ(editor->Columns->TypeRG->ItemIndex(), int(type)) << column;
            ClickInto(editor->Columns->ColAddBtn);
        }
        ASSERT_EQ(editor->Columns->ListBox3->Count(), int(columns.size()));
        if (answer) answer();
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    });
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

}  // namespace tablesteps
