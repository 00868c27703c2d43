// TQvMessageDlg: the system's own modal message box: a framed message, an optional check box and a row of
// buttons with Japanese captions chosen by a style number; the pressed button's result ends the dialog.
// TQvInputDlg adds a one-line text box beside the message. The boxes are laid out when they are shown,
// growing to fit the message.
#pragma once
#include <memory>

#include "rtl/StringList.h"
#include "vcl/Form.h"

class TBevel;
class TButton;
class TCheckBox;
class TEdit;
class TLabel;

// Button styles: which buttons the box has (see QvMessageBox.h for the answers).
constexpr int QvMbOk = 0;
constexpr int QvMbOkCancel = 1;
constexpr int QvMbAbortRetryIgnore = 2;
constexpr int QvMbYesNoCancel = 3;
constexpr int QvMbYesNo = 4;
constexpr int QvMbRetryCancel = 5;

class TQvMessageDlg : public TForm {
public:
    // owner: the window the box is centred over (null: the screen).
    explicit TQvMessageDlg(QWidget* owner = nullptr);
    ~TQvMessageDlg() override;

    TBevel* Bevel1;
    TLabel* Label1;
    TCheckBox* CheckBox1;
    // The buttons' captions with the buttons as objects, in creation order; made when the box is shown.
    std::unique_ptr<TStringList> ButtonList;
    // 0 to 5; set before showing.
    int ButtonStyle = QvMbOk;

    // The button with a caption, or null.
    TButton* FindButton(const AnsiString& caption) const;

protected:
    // Creates the buttons and lays the box out (the showing runs it once).
    virtual void LayoutBox();
    // A letter marked in a button's caption ("はい(&Y)") presses that button, with Alt or without, as long
    // as the key was not taken by a text box.
    void keyPressEvent(QKeyEvent* e) override;
    // Places the buttons centred in a row at the bottom of the client area.
    void LayoutButtons();

private:
    bool laidOut_ = false;
};

class TQvInputDlg : public TQvMessageDlg {
public:
    explicit TQvInputDlg(QWidget* owner = nullptr);

    TEdit* Edit1;

protected:
    void LayoutBox() override;
};
