// TSeleWorkSheetDlg ("ワークシートの選択"): the worksheets of a workbook as a check list, with 全選択,
// クリア and 反転. The import dialog owns one and refills it whenever it opens a workbook.
#pragma once
#include "vcl/Form.h"

class TButton;
class TCheckListBox;

class TSeleWorkSheetDlg : public TForm {
public:
    explicit TSeleWorkSheetDlg(QWidget* owner = nullptr);
    // 全選択 checks every item, クリア unchecks every item, 反転 inverts every check.
    void Button1Click(TObject* Sender);

    TCheckListBox* CheckListBox1;
    TButton* OkBtn;
    TButton* CancelBtn;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;
};
