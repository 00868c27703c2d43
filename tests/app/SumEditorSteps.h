// Steps of the summary column list editor as the window tests drive it on the bundled sample's 担当者別:
// カラム追加 with 金額 summed, then カラム追加 with 担当者 as a viewpoint, OK.
#pragma once
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QRadioButton>
#include <QTest>

#include "editors/columns/FormSumCapEdit.h"
#include "editors/columns/SumColEditFrame.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/RadioGroup.h"

namespace sumedit {

// A radio button takes a click on its mark.
inline void Click(QRadioButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// The box's list is opened by a click on its arrow and the item of the text chosen there by keys.
inline void Choose(TComboBox* box, const char* text) {
    int item = -1;
    for (int i = 0; i < box->ItemCount(); ++i)
        if (box->Items(i) == text) item = i;
    ASSERT_GE(item, 0) << text;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 6, box->height() / 2));
    QAbstractItemView* list = box->view();
    for (int i = 0; i < 100 && !list->isVisible(); ++i) QTest::qWait(5);
    ASSERT_TRUE(list->isVisible()) << text;
    // In the open list: to its first item, down to the text's and Enter.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < item; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    for (int i = 0; i < 100 && list->isVisible(); ++i) QTest::qWait(5);
    ASSERT_FALSE(list->isVisible()) << text;
    ASSERT_EQ(box->Text(), text);
}

inline void AddTotalThenClerkViewpoint(TFormSumCapEdit* editor) {
    TSumColEditFrame* frame = editor->SumColFrm;
    QTest::mouseClick(editor->FreeColBtn, Qt::LeftButton);
    Choose(frame->DbNameCBox, "売上.金額");
    Click(frame->SumKindRg->Button(1));    // 集計
    Click(frame->SumMethodRg->Button(1));  // 合計
    QTest::mouseClick(editor->FreeColBtn, Qt::LeftButton);
    Choose(frame->DbNameCBox, "売上.担当者");
    Click(frame->SumKindRg->Button(0));  // 視点
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
}

}  // namespace sumedit
