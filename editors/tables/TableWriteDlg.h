// TTableWriteDlg: the dialog of writing a table definition file: which table of the tree, to which file
// (the extension becomes ".tld"). Picking a table while the file name was not typed proposes the table
// name as file name.
#pragma once
#include "rtl/AnsiString.h"
#include "vcl/Form.h"

class CTopRuleFolder;
class TButton;
class TEdit;
class TListBox;

class TTableWriteDlg : public TForm {
public:
    explicit TTableWriteDlg(QWidget* owner = nullptr);

    // Lists the table names of root's tree.
    void SetParam(CTopRuleFolder* root);
    // The file with the extension ".tld" and the position of the chosen table.
    void GetParam(AnsiString& file, int& index) const;
    // A table name as a file name: ":" and "\" outside double-byte characters become "_".
    static AnsiString ProposedFileName(const AnsiString& table);

    // Handlers.
    void Button1Click();
    void ListBox1Click();
    // The OK checks; true when the dialog may close with OK.
    bool OKBtnClick();

    TEdit* Edit1;
    TButton* Button1;
    TListBox* ListBox1;
    TButton* OKBtn;
    TButton* CancelBtn;

private:
    bool typed_ = false;  // Edit1 was typed into
};
