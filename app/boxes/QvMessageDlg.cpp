// The message and input boxes: design, buttons by style, and the layout that fits them to the message.
#include "app/boxes/QvMessageDlg.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

namespace {
struct ButtonDef {
    const char* caption;
    int result;
};
struct StyleDef {
    ButtonDef buttons[3];
    int count;
    int cancelIndex;  // the button Escape presses; the first is always the default
};
const StyleDef kStyles[] = {
    {{{"ＯＫ", mrOk}}, 1, 0},
    {{{"ＯＫ", mrOk}, {"キャンセル", mrCancel}}, 2, 1},
    {{{"中止", mrAbort}, {"再試行", mrRetry}, {"無視", mrIgnore}}, 3, 0},
    {{{"はい(&Y)", mrYes}, {"いいえ(&N)", mrNo}, {"キャンセル(&C)", mrCancel}}, 3, 2},
    {{{"はい(&Y)", mrYes}, {"いいえ(&N)", mrNo}}, 2, 1},
    {{{"再試行", mrRetry}, {"キャンセル", mrCancel}}, 2, 1},
};
const int kButtonGap = 16;
const int kButtonBottom = 10;
// The label's design height: a message taller than this grows the box.
const int kLabelDesignHeight = 13;
}  // namespace

TQvMessageDlg::TQvMessageDlg(QWidget* owner) : TForm(owner) {
    SetCaption("ダイアログ");
    resize(313, 95);
    setSizeGripEnabled(false);
    SetBorderStyle(bsDialog);
    Font().SetName("ＭＳ Ｐゴシック");
    Font().SetCharset(SHIFTJIS_CHARSET);
    Font().SetHeight(-12);
    SetColor(clBtnFace);

    Bevel1 = new TBevel(this);
    Bevel1->SetBounds(8, 8, 297, 41);
    Bevel1->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});

    Label1 = new TLabel(this);
    Label1->Font().SetName("ＭＳ Ｐゴシック");
    Label1->Font().SetHeight(-13);
    Label1->SetAlignment(taCenter);
    Label1->SetLeft(32);
    Label1->SetTop(24);
    Label1->SetCaption("Label1");

    CheckBox1 = new TCheckBox(this);
    CheckBox1->SetBounds(12, 55, 269, 17);
    CheckBox1->SetCaption("他のファイルも同様に処理する");
    CheckBox1->Hide();

    OnShow = [this](TObject*) {
        if (laidOut_) return;
        laidOut_ = true;
        LayoutBox();
        // A dialog border: the box keeps the size its message gave it.
        setFixedSize(size());
        CentreOverOwner();
    };
}

TQvMessageDlg::~TQvMessageDlg() = default;

TButton* TQvMessageDlg::FindButton(const AnsiString& caption) const {
    if (!ButtonList) return nullptr;
    int i = ButtonList->IndexOf(caption);
    return i < 0 ? nullptr : static_cast<TButton*>(ButtonList->Objects(i));
}

void TQvMessageDlg::LayoutBox() {
    // 1. The buttons of the style; any other style has none, and the box can only be closed.
    ButtonList = std::make_unique<TStringList>();
    if (ButtonStyle < 0 || ButtonStyle > QvMbRetryCancel) return;
    const StyleDef& style = kStyles[ButtonStyle];
    for (int i = 0; i < style.count; ++i) {
        auto* b = new TButton(this);
        b->SetCaption(style.buttons[i].caption);
        b->ModalResult = style.buttons[i].result;
        b->SetDefault(i == 0);
        b->SetCancel(i == style.cancelIndex);
        b->show();
        ButtonList->AddObject(style.buttons[i].caption, b);
    }
    // 2. A taller message grows the box downwards (the bevel grows with it).
    if (Label1->Height() > kLabelDesignHeight) SetClientHeight(ClientHeight() + Label1->Height() - kLabelDesignHeight);
    // 3. A wider one widens it.
    if (ClientWidth() < Label1->Left() + Label1->Width() + 40) SetClientWidth(Label1->Left() + Label1->Width() + 48);
    // 4. The message is centred.
    Label1->SetLeft((ClientWidth() - Label1->Width()) / 2);
    // 5. The check box goes under the bevel, wide enough for its caption.
    if (!CheckBox1->isHidden()) {
        Bevel1->SetAnchors(TAnchors{akLeft, akTop, akRight});
        SetClientHeight(ClientHeight() + CheckBox1->Height());
        CheckBox1->SetTop(Bevel1->Top() + Bevel1->Height() + 2);
        QFontMetrics fm(font());
        CheckBox1->SetWidth(fm.horizontalAdvance(CheckBox1->text()) + 64);
    }
    // 6. The buttons in a row at the bottom.
    LayoutButtons();
    if (TButton* first = ButtonList->Count() ? static_cast<TButton*>(ButtonList->Objects(0)) : nullptr)
        first->setFocus();
}

namespace {
// The letter marked by '&' in a caption, upper-cased; null when none is marked ("&&" is a plain '&').
QChar MarkedLetter(const QString& caption) {
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return QChar();
}
}  // namespace

void TQvMessageDlg::keyPressEvent(QKeyEvent* e) {
    // Keys a text box takes (the input box's letters) never come here. A letter alone or with Alt (when the
    // button's own shortcut did not take it first) is the dialog's to answer.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (ButtonList && (mods == Qt::NoModifier || mods == Qt::AltModifier) && e->key() >= Qt::Key_A &&
        e->key() <= Qt::Key_Z) {
        const QChar letter(static_cast<char16_t>(e->key()));
        for (int i = 0; i < ButtonList->Count(); ++i) {
            auto* b = static_cast<TButton*>(ButtonList->Objects(i));
            if (b->isVisible() && b->isEnabled() && MarkedLetter(b->text()) == letter) {
                e->accept();
                b->click();
                return;
            }
        }
    }
    TForm::keyPressEvent(e);
}

void TQvMessageDlg::LayoutButtons() {
    if (!ButtonList || ButtonList->Count() == 0) return;
    int total = 0;
    for (int i = 0; i < ButtonList->Count(); ++i)
        total += static_cast<TButton*>(ButtonList->Objects(i))->Width() + (i > 0 ? kButtonGap : 0);
    int left = (ClientWidth() - total) / 2;
    for (int i = 0; i < ButtonList->Count(); ++i) {
        auto* b = static_cast<TButton*>(ButtonList->Objects(i));
        b->SetLeft(left);
        b->SetTop(ClientHeight() - kButtonBottom - b->Height());
        left += b->Width() + kButtonGap;
    }
}

TQvInputDlg::TQvInputDlg(QWidget* owner) : TQvMessageDlg(owner) {
    SetCaption("入力ボックス");
    Edit1 = new TEdit(this);
    Edit1->SetBounds(74, 22, 160, 20);
    Edit1->SetText("Edit1");
}

void TQvInputDlg::LayoutBox() {
    TQvMessageDlg::LayoutBox();
    // The prompt and the text box stand side by side on one line.
    const int need = Label1->Left() + Label1->Width() + Edit1->Width();
    if (ClientWidth() < need + 40) SetClientWidth(need + 48);
    Label1->SetLeft((ClientWidth() - Label1->Width() - Edit1->Width()) / 2);
    Edit1->SetLeft(Label1->Left() + Label1->Width() + 8);
    LayoutButtons();
    Edit1->setFocus();
    Edit1->selectAll();
}
