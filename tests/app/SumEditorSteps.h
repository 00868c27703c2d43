// Steps of the summary column list editor as the window tests drive it on the bundled sample's 担当者別:
// カラム追加 with 金額 summed, then カラム追加 with 担当者 as a viewpoint, OK.
#pragma once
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

inline void Choose(TComboBox* box, const char* text) {
    for (int i = 0; i < box->ItemCount(); ++i)
        if (box->Items(i) == text) box->SetItemIndex(i);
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
