// TWinCanvas: text measures of a window and the self-sizing height of a memo.
#include "cards/WinCanvas.h"

#include <algorithm>

#include "rtl/StringList.h"
#include "vcl/controls/Memo.h"

TWinCanvas::TWinCanvas(QWidget* window) : window_(window) {}

int TWinCanvas::CalcMemoHeight(TMemo& memo) {
    canvas_.Font().Assign(memo.Font());
    const int h = canvas_.TextHeight("A");
    TStringList lines;
    lines.SetText(memo.Text());
    return h * std::max(lines.Count(), 1) + (2 * h) / 4;
}
