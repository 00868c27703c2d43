// TCsvWriteDlg: the options of one CSV output ("CSV出力"): to a file or the clipboard, the file name with its
// browse button, the clipboard separator, the rows written (the selected ones or all, each with its count),
// opening the written file, leaving out the heading row and the file's encoding. It only collects the
// choices; the caller reads its controls after ShowModal.
#pragma once
#include "vcl/Form.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TRadioGroup;

class TCsvWriteDlg : public TForm {
public:
    explicit TCsvWriteDlg(QWidget* owner = nullptr);

    // The clipboard separator: TAB selects "タブ", any other character the comma.
    void SetXsvChar(char Sep);
    // TAB (9) or ',' (44).
    char GetXsvChar() const;
    // The counts of the lines the selected rows and every row make, shown on the rows' choice. A lone
    // selected row (the current row, which every listing starts with) offers every row first, as does a
    // selection of none; a selection of every row leaves only "すべての行".
    void SetRowCounts(int selected, int total);
    // Every row is to be written.
    bool AllRows() const;

    // Handlers.
    void FormShow();
    // File chosen: the file name controls enabled and the separator choice disabled; clipboard: the reverse.
    void RadioGroup1Click();
    // The file dialog; a confirmed path goes into the file name box.
    void Button1Click();
    // False (with "ファイル名がありません。") for the file destination without a file name.
    bool OKBtnClick();

    TRadioGroup* RadioGroup1;  // 出力先: 0 file, 1 clipboard
    TRadioGroup* RadioGroup2;  // clipboard separator: 0 TAB, 1 comma
    TRadioGroup* RadioGroup3;  // 出力する行: 0 the selected rows, 1 every row
    TCheckBox* CheckBox1;      // 見出し行を省く
    TCheckBox* CheckBox2;      // 値を省略しない (hidden)
    TCheckBox* CheckBox3;      // 出力ファイルを開く
    TLabel* Label2;
    TEdit* Edit1;
    TButton* Button1;
    TLabel* Label10;
    TComboBox* EncodeCombo;  // 0 シフトJIS, 1 UTF-8, 2 Unicode
    TButton* OKBtn;
    TButton* CancelBtn;

private:
    AnsiString initialDir_;  // the file dialog's starting folder, taken when the dialog shows
};
