// The folder selection dialog.
#include "app/tree/QvSelFolDlg.h"

#include "app/tree/DbFolTreeFrame.h"
#include "rtl/StringList.h"
#include "vcl/controls/Button.h"

int SelFolDlgLeft = 0;
int SelFolDlgTop = -321;

namespace {
// Must equal the starting value of SelFolDlgTop; otherwise the first dialog would be moved to (0,
// -321) instead of being centred over its owner.
constexpr int kSelFolNoPlace = -321;
}  // namespace

TQvSelFolDlg::TQvSelFolDlg(QWidget* owner) : TForm(owner) {
    SetCaption("フォルダの選択");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(300, 300);
    Font().SetName("Tahoma");
    Font().SetHeight(-11);
    resize(324, 421);

    DbFolTreeFrame1 = new TDbFolTreeFrame(this);
    DbFolTreeFrame1->SetBounds(0, 0, 320, 382);
    DbFolTreeFrame1->SetAnchors({akLeft, akTop, akRight, akBottom});
    DbFolTreeFrame1->SetWidth(width());
    struct Design {
        const char* caption;
        int left;
        int result;
    };
    TButton** buttons[] = {&Button1, &Button2, &Button3};
    // The buttons are 75 wide and start 81 apart (48, 129, 210), which leaves gaps of 6.
    const Design designs[] = {{"Ok", 48, mrOk}, {"キャンセル", 129, mrCancel}, {"クリア", 210, mrNone}};
    for (int i = 0; i < 3; ++i) {
        TButton* button = *buttons[i] = new TButton(this);
        button->SetCaption(designs[i].caption);
        button->SetBounds(designs[i].left, 388, 75, 25);
        button->ModalResult = designs[i].result;
        button->SetAnchors({akLeft, akBottom});
    }
    Button1->SetDefault(true);
    Button2->SetCancel(true);
    // "クリア" ends the dialog itself, with OK.
    Button3->OnClick = [this](TObject* sender) { Button3Click(sender); };
    DbFolTreeFrame1->SetOnChange([this](TObject* s, TTreeNode* n) { TreeFrameChange(s, n); });

    if (SelFolDlgTop != kSelFolNoPlace) {
        move(SelFolDlgLeft, SelFolDlgTop);
    } else if (owner) {
        const QRect area = owner->window()->frameGeometry();
        // Half the dialog's size is taken off the centre of the owner's window: at 324 x 421 that
        // is 162 to the left and 210 up.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

TQvSelFolDlg::~TQvSelFolDlg() {
    // Stored on destruction, so the place is kept whichever way the dialog ended, cancelling
    // included.
    SelFolDlgLeft = x();
    SelFolDlgTop = y();
}

void TQvSelFolDlg::SetTreeView(TTreeView* view) { DbFolTreeFrame1->SetTreeView(view); }

AnsiString TQvSelFolDlg::GetFolderName() { return DbFolTreeFrame1->GetSelectedFullName(); }

void TQvSelFolDlg::SetFolderName(const AnsiString& path) { DbFolTreeFrame1->SelectNode(path); }

void TQvSelFolDlg::TreeFrameChange(TObject*, TTreeNode*) {
    // The path has one name per line, so "A" over "B" gives "/A/B". With nothing selected the loop
    // adds nothing and the caption becomes empty.
    TStringList lines;
    lines.SetText(GetFolderName());
    AnsiString caption;
    for (int i = 0; i < lines.Count(); ++i) caption += "/" + lines[i];
    SetCaption(caption);
}

void TQvSelFolDlg::Button3Click(TObject*) {
    // The selection must go before the dialog ends, because the caller reads the path from it
    // after OK and takes an empty one as no folder.
    DbFolTreeFrame1->TreeView1->SetSelected(nullptr);
    SetModalResult(mrOk);
}
