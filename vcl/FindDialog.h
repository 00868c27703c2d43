// TFindDialog and TReplaceDialog: the modeless find and replace boxes. They hold the texts and options
// and call OnFind (次を検索), OnReplace (置換) and OnReplaceAll (すべて置換); the owner does the searching.
#pragma once
#include "rtl/UnicodeString.h"
#include "vcl/Form.h"

class TButton;
class TCheckBox;
class TEdit;
class TRadioButton;

class TFindDialog : public TForm {
public:
    explicit TFindDialog(QWidget* owner = nullptr, bool replace = false);
    UnicodeString FindText() const;
    void SetFindText(const UnicodeString& v);
    bool MatchCase() const;
    void SetMatchCase(bool v);
    // The direction: down (the default) or up. Its two buttons show only after SetDirectionShown(true).
    bool Down() const;
    void SetDown(bool v);
    void SetDirectionShown(bool v);
    // Shows the box (modeless) with the find text selected.
    void Execute();
    TNotifyEvent OnFind;

    TEdit* FindEdit;
    TCheckBox* MatchCaseBox;
    TButton* FindBtn;
    TButton* CloseBtn;
    TRadioButton* UpBtn;
    TRadioButton* DownBtn;

protected:
    TEdit* ReplaceEdit = nullptr;
    TButton* ReplaceBtn = nullptr;
    TButton* ReplaceAllBtn = nullptr;
};

class TReplaceDialog : public TFindDialog {
public:
    explicit TReplaceDialog(QWidget* owner = nullptr);
    UnicodeString ReplaceText() const;
    void SetReplaceText(const UnicodeString& v);
    TNotifyEvent OnReplace;
    TNotifyEvent OnReplaceAll;
};
