// TSumColDlg ("集計表示 - カラムの追加"): the summary column editor frame on its own, for a column the
// summary adds. Use: create, SetRuleFolder, set the frame's EditMode, SetItem (null for a new column),
// ShowModal, on OK GetItem into the descriptor to keep. 適用 shows only for a plural summary's column
// and raises OnApply. The page shown last is remembered for the next dialog of the run.
#pragma once
#include "vcl/Form.h"

class CCapInfo;
class CRuleFolder;
class TButton;
class TSumColEditFrame;

class TSumColDlg : public TForm {
public:
    explicit TSumColDlg(QWidget* owner = nullptr);
    ~TSumColDlg() override;

    void SetRuleFolder(CRuleFolder* folder);
    void SetItem(CCapInfo* cap);
    void GetItem(CCapInfo* cap);
    void FormShow();
    void ApplyBtnClick();

    TSumColEditFrame* SumColFrm;
    TButton* OKBtn;
    TButton* CancelBtn;
    TButton* ApplyBtn;
    TNotifyEvent OnApply;
};
