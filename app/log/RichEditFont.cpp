// The plain-text boxes' font.
#include "app/log/RichEditFont.h"

#include "vcl/controls/RichEdit.h"

void QvuSetRichEditFont(TRichEdit* edit) {
    edit->Font().SetName("ＭＳ ゴシック");
    edit->Font().SetPitch(fpFixed);
    edit->Font().SetSize(10);
}
