// TSeleWorkSheetDlg: the worksheet picker of the import.
#include "app/import/SeleWorkSheetDlg.h"

#include "vcl/controls/Button.h"
#include "vcl/controls/CheckListBox.h"

// Builds the worksheet check list and its five buttons from parallel tables, where index i gives a
// button its member, caption and result. OK and cancel end the dialog through their modal results,
// while the other three share Button1Click and only change the checks.
TSeleWorkSheetDlg::TSeleWorkSheetDlg(QWidget* owner) : TForm(owner) {
    SetCaption("ワークシートの選択");
    // A title and no border icons: the picker closes through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    resize(320, 300);
    CheckListBox1 = new TCheckListBox(this);
    CheckListBox1->SetBounds(8, 8, 210, 284);
    CheckListBox1->SetAnchors({akLeft, akTop, akRight, akBottom});
    TButton** buttons[] = {&OkBtn, &CancelBtn, &Button1, &Button2, &Button3};
    const char* captions[] = {"OK", "キャンセル", "全選択", "クリア", "反転"};
    const int results[] = {mrOk, mrCancel, mrNone, mrNone, mrNone};
    for (int i = 0; i < 5; ++i) {
        TButton* b = *buttons[i] = new TButton(this);
        b->SetCaption(captions[i]);
        // The first two buttons stand at 8 and 40; the extra 24 pixels set the other three apart
        // at 96, 128 and 160.
        b->SetBounds(230, 8 + 32 * i + (i >= 2 ? 24 : 0), 80, 25);
        b->ModalResult = results[i];
        b->SetAnchors({akRight, akTop});
    }
    OkBtn->SetDefault(true);
    CancelBtn->SetCancel(true);
    for (TButton* b : {Button1, Button2, Button3}) b->OnClick = [this](TObject* s) { Button1Click(s); };
}

// The sender decides what happens to each item, so one loop serves all three buttons; another
// sender changes nothing.
void TSeleWorkSheetDlg::Button1Click(TObject* Sender) {
    for (int i = 0; i < CheckListBox1->Count(); ++i) {
        if (Sender == Button1)
            CheckListBox1->SetChecked(i, true);
        else if (Sender == Button2)
            CheckListBox1->SetChecked(i, false);
        else if (Sender == Button3)
            CheckListBox1->SetChecked(i, !CheckListBox1->Checked(i));
    }
}
