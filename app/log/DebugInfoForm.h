// TDebugInfoForm: the statistics window "デバッグ情報": the names of the statistics table on the left
// (several may be selected), "表示" appends the selected arrays' dumps to the text on the right, "クリア"
// zeroes them, and a double click on a name appends that one's dump.
#pragma once
#include "vcl/Form.h"

class TButton;
class TListBox;
class TRichEdit;

class TDebugInfoForm : public TForm {
public:
    explicit TDebugInfoForm(QWidget* owner = nullptr);
    ~TDebugInfoForm() override;

    TListBox* ListBox1;
    TButton* Button1;
    TButton* Button2;
    TRichEdit* Rich;

    void Button1Click();
    void Button2Click();
    void ListBox1DblClick();

private:
    void AppendDump(int entry);
};

// The process-wide statistics window; null until it is made.
extern TDebugInfoForm* DebugInfoForm;
