// The text editors' OK and 閉じる buttons.
#include "editors/formula/DialogButtons.h"

#include "vcl/Form.h"
#include "vcl/controls/Button.h"

// Creates both buttons on parent and hands them back through ok and close. The second starts 6
// pixels after the first, so the pair takes 2 * width + 6 from okLeft. OK gets no modal result
// here; closing is left to onOk.
void MakeOkCloseButtons(QWidget* parent, int okLeft, int top, int width, int height, bool anchorBottom,
                        std::function<void()> onOk, TButton*& ok, TButton*& close) {
    const TAnchors anchors{akRight, anchorBottom ? akBottom : akTop};
    ok = new TButton(parent);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetBounds(okLeft, top, width, height);
    ok->SetAnchors(anchors);
    ok->OnClick = [run = std::move(onOk)](TObject*) { run(); };
    close = new TButton(parent);
    close->SetCaption("閉じる");
    close->ModalResult = mrCancel;
    close->SetCancel(true);
    close->SetBounds(okLeft + width + 6, top, width, height);
    close->SetAnchors(anchors);
}
