// TSumMarkEditDlg ("マークの登録" / "マークの上書"): confirms one mark before it is written: its id, its
// name, and the values of the summary's first viewpoint it takes from the rows in view (選択, 全部 or
// 非選択 rows of the summary grid). はい is enabled only while a value is listed.
#pragma once
#include <vector>

#include "vcl/Form.h"

class CStringsList;
class TButton;
class TEdit;
class TLabel;
class TListBox;
class TRadioGroup;
class TStringGridEx;

class TSumMarkEditDlg : public TForm {
public:
    explicit TSumMarkEditDlg(QWidget* owner = nullptr);

    // Fills the id and name and lists the values (as a click on the radio group would). grid and rows
    // are not owned; grid may be null (no row counts as selected).
    void SetParam(const AnsiString& time, const AnsiString& name, TStringGridEx* grid, int firstView,
                  CStringsList* rows);
    // The question above the buttons.
    void SetQuestion(const AnsiString& text);
    AnsiString Time() const;
    AnsiString MarkName() const;
    const std::vector<AnsiString>& Values() const { return values_; }
    // The value list made anew from the choice of RadioGroup1.
    void RadioGroup1Click();

    TRadioGroup* RadioGroup1;
    TEdit* Edit1;
    TEdit* Edit2;
    TListBox* ListBox1;
    TLabel* Label2;
    TButton* OkBtn;
    TButton* CancelBtn;

private:
    TStringGridEx* grid_ = nullptr;
    int firstView_ = 0;
    CStringsList* rows_ = nullptr;
    std::vector<AnsiString> values_;
};
