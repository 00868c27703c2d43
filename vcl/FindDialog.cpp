// The find and replace boxes.
#include "vcl/FindDialog.h"

#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/RadioButton.h"

namespace {
TButton* MakeButton(QWidget* parent, const char* caption, int x, int y) {
    auto* b = new TButton(parent);
    b->SetCaption(caption);
    b->SetBounds(x, y, 100, 26);
    return b;
}
}  // namespace

TFindDialog::TFindDialog(QWidget* owner, bool replace) : TForm(owner) {
    SetCaption(replace ? "置換" : "検索");
    resize(420, replace ? 150 : 110);
    auto* label = new TLabel(this);
    label->SetCaption("検索する文字列");
    label->move(10, 14);
    FindEdit = new TEdit(this);
    FindEdit->SetBounds(110, 10, 190, 24);
    int y = 44;
    if (replace) {
        auto* label2 = new TLabel(this);
        label2->SetCaption("置換後の文字列");
        label2->move(10, 48);
        ReplaceEdit = new TEdit(this);
        ReplaceEdit->SetBounds(110, 44, 190, 24);
        y = 78;
    }
    MatchCaseBox = new TCheckBox(this);
    MatchCaseBox->SetCaption("大文字と小文字を区別する");
    MatchCaseBox->SetBounds(10, y, 200, 24);
    UpBtn = new TRadioButton(this);
    UpBtn->SetCaption("上へ(&U)");
    UpBtn->SetBounds(10, y + 28, 90, 24);
    DownBtn = new TRadioButton(this);
    DownBtn->SetCaption("下へ(&D)");
    DownBtn->SetBounds(110, y + 28, 90, 24);
    DownBtn->SetChecked(true);
    UpBtn->hide();
    DownBtn->hide();
    FindBtn = MakeButton(this, "次を検索", 310, 10);
    FindBtn->SetDefault(true);
    FindBtn->OnClick = [this](TObject*) {
        if (OnFind) OnFind(this);
    };
    int by = 40;
    if (replace) {
        ReplaceBtn = MakeButton(this, "置換して次に", 310, by);
        ReplaceAllBtn = MakeButton(this, "すべて置換", 310, by + 30);
        by += 60;
    }
    CloseBtn = MakeButton(this, "キャンセル", 310, by);
    CloseBtn->OnClick = [this](TObject*) { hide(); };
}

UnicodeString TFindDialog::FindText() const { return FindEdit->WideText(); }
void TFindDialog::SetFindText(const UnicodeString& v) { FindEdit->SetWideText(v); }
bool TFindDialog::MatchCase() const { return MatchCaseBox->Checked(); }
void TFindDialog::SetMatchCase(bool v) { MatchCaseBox->SetChecked(v); }

bool TFindDialog::Down() const { return DownBtn->Checked(); }
void TFindDialog::SetDown(bool v) {
    DownBtn->SetChecked(v);
    UpBtn->SetChecked(!v);
}
void TFindDialog::SetDirectionShown(bool v) {
    UpBtn->setVisible(v);
    DownBtn->setVisible(v);
    if (v && height() < 140) resize(width(), 140);
}

void TFindDialog::Execute() {
    // The text box takes the focus before the box shows: showing gives the focus back to the control that
    // last had it, and a button that gets it so becomes the default, so that after a close by キャンセル
    // Return in the text would close the box again instead of pressing 次を検索.
    FindEdit->setFocus();
    Show();
    // A box already open gets no new map, so the window manager gives it no focus: it takes the keyboard
    // itself, as a find box brought back by its key does.
    activateWindow();
    FindEdit->selectAll();
    FindEdit->setFocus();
}

TReplaceDialog::TReplaceDialog(QWidget* owner) : TFindDialog(owner, true) {
    ReplaceBtn->OnClick = [this](TObject*) {
        if (OnReplace) OnReplace(this);
    };
    ReplaceAllBtn->OnClick = [this](TObject*) {
        if (OnReplaceAll) OnReplaceAll(this);
    };
}

UnicodeString TReplaceDialog::ReplaceText() const { return ReplaceEdit->WideText(); }
void TReplaceDialog::SetReplaceText(const UnicodeString& v) { ReplaceEdit->SetWideText(v); }
