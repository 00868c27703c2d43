// The HTML text frame dialog; see HtmlMemoDlg.h.
#include "cards/htmldlg/HtmlMemoDlg.h"

#include "vcl/Menus.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/RadioGroup.h"

namespace {
// The modes offered, as indexes of TQvcmEditDlg::ShowModes.
constexpr int kModes[3] = {0, 1, 2};  // 文字列, 透過文字列, 吹き出し
}  // namespace

THtmlMemoDlg::THtmlMemoDlg(QWidget* owner) : TQvcmEditDlg(owner) {
    RadioGroup1->hide();
    Label4->hide();
    ListBox4->hide();
    RadioGroup5->show();
    // The third item is reached only after the count check, since the menu may hold fewer.
    if (ColorMenu->Items()->Count() > 2) ColorMenu->Items()->Items(2)->SetVisible(false);
    RadioGroup4 = new TRadioGroup(this);
    RadioGroup4->SetCaption("表示モード");
    RadioGroup4->SetItems({"文字列", "透過文字列", "吹き出し"}, 1);
    RadioGroup4->SetBounds(234, 200, 198, 24 + 22 * 3);
    RadioGroup4->OnClick = [this](TObject*) {
        const int i = RadioGroup4->ItemIndex();
        // kModes turns the button index into an index of ShowModes; an index of -1, no button
        // chosen, is ignored.
        if (i >= 0 && i < 3) SelectShowMode(kModes[i]);
    };
    // The handler already installed is kept and run first, so its work on showing is not lost. The
    // button is chosen afterwards, and stays at -1 when there is no frame or its mode is not one
    // of the three.
    auto shown = OnShow;
    OnShow = [this, shown](TObject* sender) {
        if (shown) shown(sender);
        int index = -1;
        if (TQvCardMemo* frame = Item())
            for (int i = 0; i < 3; ++i)
                if (ShowModes[kModes[i]] == frame->GetShowMode()) index = i;
        RadioGroup4->SetItemIndex(index);
    };
}

THtmlMemoDlg::~THtmlMemoDlg() = default;

int HtmlEditLooks(TQvCardMemo* frame, CRuleFolder* folder) {
    // The dialog works on the frame's current colours, so the base colours are put there first.
    // Any result but mrCancel copies them back as the new base.
    frame->SetColor(frame->BaseColor);
    frame->Font().SetColor(frame->BaseFontColor);
    THtmlMemoDlg dialog(frame->window());
    dialog.SetRuleFolder(folder);
    dialog.SetItem(frame);
    const int result = dialog.ShowModal();
    if (result != mrCancel) {
        frame->BaseColor = frame->Color();
        frame->BaseFontColor = frame->Font().Color();
    }
    return result;
}
