// TChartEditDlg's style text: one line of "|"-ended fields (75 here: the settings that hold no chart
// objects). The fields the dialog has controls for are written from them and read into them; every other
// field is carried as it was last read, so a style made elsewhere keeps its settings through this dialog.
#include <cstdlib>

#include "charts/ChartEditDlg.h"
#include "recfile/values/CardEscape.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/RadioGroup.h"

namespace {

constexpr int kFields = 75;

// Splits at "|" stepping over double-byte characters; a text after the last "|" counts as empty.
std::vector<AnsiString> SplitFields(const AnsiString& text) {
    std::vector<AnsiString> fields;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    const char* start = p;
    while (p < end) {
        if (*p == '|') {
            fields.emplace_back(AnsiString(start, int(p - start)));
            start = ++p;
            continue;
        }
        p += MbcsCharLen(p, end);
    }
    return fields;
}

// The number of a field; def when empty or not a number.
int Number(const AnsiString& field, int def) {
    if (field.IsEmpty()) return def;
    char* end = nullptr;
    long v = std::strtol(field.c_str(), &end, 10);
    return end && *end == '\0' ? int(v) : def;
}

bool Flag(const AnsiString& field, bool def) { return field.IsEmpty() ? def : Number(field, 0) == 1; }

bool SelectText(TComboBox* box, const AnsiString& text) {
    for (int i = 0; i < box->ItemCount(); ++i)
        if (box->Items(i) == text) {
            box->SetItemIndex(i);
            return true;
        }
    return false;
}

}  // namespace

AnsiString TChartEditDlg::GetStyleStr() const {
    std::vector<AnsiString> f(kFields + 1);
    for (int i = 1; i <= kFields && i < int(carried_.size()); ++i) f[i] = carried_[i];
    f[1] = CFormat("%d", (CheckBox6->Checked() ? 1 : 0) | (CheckBox7->Checked() ? 2 : 0));
    f[2] = CFormat("%d", OrthogonalCb->Checked() ? 1 : 0);
    f[9] = f[10] = "0";
    f[11] = CardEscapeStr(TitleMemo->Text());
    f[12] = CardEscapeStr(LeftTitleEdit->Text());
    f[15] = CFormat("%d", BarStyleRg->ItemIndex());
    f[45] = CFormat("%d", ScatterPointBox->ItemIndex());
    f[49] = CFormat("%d", PointStyleBox->ItemIndex());
    f[16] = CFormat("%d", MarksCb->Checked() ? 1 : 0);
    f[33] = CFormat("%d", GraphRg->ItemIndex());
    f[36] = CardEscapeStr(BottomTitleEdit->Text());
    f[37] = CFormat("%d", AverageCb->Checked() ? 1 : 0);
    f[38] = CFormat("%d", RegressionCb->Checked() ? 1 : 0);
    f[54] = CFormat("%d", KindBox->ItemIndex() < 0 ? 0 : KindBox->ItemIndex());
    f[55] = CardEscapeStr(ViewBox->Text());
    f[56] = CardEscapeStr(SumBox->Text());
    f[57] = CardEscapeStr(Sum2Box->Text());
    for (int k = 0; k < 4; ++k) f[61 + k] = CFormat("%d", MarkContents[k]);
    f[65] = CFormat("%d", MultiLineCb->Checked() ? 1 : 0);
    f[66] = CardEscapeStr(RightTitleEdit->Text());
    AnsiString text;
    for (int i = 1; i <= kFields; ++i) text += f[i] + "|";
    return text;
}

void TChartEditDlg::SetStyleFromStr(const AnsiString& text) {
    if (text.IsEmpty()) return;
    TNotifyEvent changed = std::move(OnChanged);
    OnChanged = nullptr;
    const bool busy = Busy;
    Busy = true;
    std::vector<AnsiString> f = SplitFields(text);
    f.insert(f.begin(), AnsiString());  // fields count from 1
    f.resize(kFields + 1);
    carried_ = f;
    const int view = Number(f[1], 1);
    CheckBox6->SetChecked(view & 1);
    CheckBox7->SetChecked(view & 2);
    OrthogonalCb->SetChecked(Flag(f[2], true));
    TitleMemo->SetText(CardUnescapeStr(f[11]));
    LeftTitleEdit->SetText(CardUnescapeStr(f[12]));
    MarksCb->SetChecked(Flag(f[16], true));
    const int bar = Number(f[15], BarStyleRg->ItemIndex());
    if (bar >= 0 && bar < 7) BarStyleRg->SetItemIndex(bar);
    for (auto [box, field] : {std::pair<TComboBox*, int>{ScatterPointBox, 45}, {PointStyleBox, 49}}) {
        const int style = Number(f[field], box->ItemIndex());
        if (style >= 0 && style < box->ItemCount()) box->SetItemIndex(style);
    }
    const int arrangement = Number(f[33], GraphRg->ItemIndex());
    if (arrangement >= 0 && arrangement < 4) GraphRg->SetItemIndex(arrangement);
    BottomTitleEdit->SetText(CardUnescapeStr(f[36]));
    AverageCb->SetChecked(Flag(f[37], true));
    RegressionCb->SetChecked(Flag(f[38], true));
    const int kind = Number(f[54], KindBox->ItemIndex());
    if (kind >= 0 && kind < KindBox->ItemCount()) KindBox->SetItemIndex(kind);
    if (!f[55].IsEmpty() && SelectText(ViewBox, CardUnescapeStr(f[55]))) FillSumBoxes(ViewBox->ItemIndex());
    if (!f[56].IsEmpty()) SelectText(SumBox, CardUnescapeStr(f[56]));
    if (!f[57].IsEmpty()) SelectText(Sum2Box, CardUnescapeStr(f[57]));
    for (int k = 0; k < 4; ++k) {
        const int c = Number(f[61 + k], MarkContents[k]);
        MarkContents[k] = c >= 1 && c <= 4 ? c : 0;
    }
    MultiLineCb->SetChecked(Flag(f[65], false));
    RightTitleEdit->SetText(CardUnescapeStr(f[66]));
    Busy = busy;
    OnChanged = std::move(changed);
    if (OnChanged) OnChanged(this);
}
