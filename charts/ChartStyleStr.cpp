// TChartEditDlg's style text: the controls and the current chart's objects through ChartStyleCodec, and
// the column captions a style names.
#include "charts/ChartEditDlg.h"
#include "charts/ChartStyleCodec.h"
#include "rtl/CodePage.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Memo.h"

AnsiString TChartEditDlg::GetStyleStr() const {
    TChartLooks looks = Looks;
    ReadControls(looks);
    return ChartStyle::Write(looks, CurChart);
}

void TChartEditDlg::SetStyleFromStr(const AnsiString& text, const std::vector<int>& fields) {
    if (text.IsEmpty()) return;
    TNotifyEvent changed = std::move(OnChanged);
    OnChanged = nullptr;
    const bool busy = Busy;
    Busy = true;
    ReadControls(Looks);  // a field not read keeps what the control shows
    ChartStyle::Read(text, fields, Looks, CurChart);
    FillUnsetFonts(CurChart);  // a style kept without a font's face or size shows the one drawn
    ShowLooks(Looks);
    auto on = [&](int n) { return ChartStyle::Selected(n, fields); };
    if (on(11)) TitleMemo->SetText(Looks.Title);
    if (on(12)) LeftTitleEdit->SetText(Looks.LeftTitle);
    if (on(36)) BottomTitleEdit->SetText(Looks.BottomTitle);
    if (on(66)) RightTitleEdit->SetText(Looks.RightTitle);
    if (on(54)) KindBox->SetItemIndex(Looks.Kind);
    if (on(55) && !Looks.ViewCaption.IsEmpty()) {
        SetComboBox(ViewBox, Looks.ViewCaption);
        FillSumBoxes(ViewBox->ItemIndex());
    }
    if (on(56) && !Looks.SumCaption.IsEmpty()) SetComboBox(SumBox, Looks.SumCaption);
    if (on(57) && !Looks.Sum2Caption.IsEmpty()) SetComboBox(Sum2Box, Looks.Sum2Caption);
    // The lists and the per-kind panel show what was read.
    RefreshColorLists();
    ShowFontItem(false);
    ListBox8Click();
    ListBox7Click();
    Busy = busy;
    OnChanged = std::move(changed);
    if (OnChanged) OnChanged(this);
}

bool TChartEditDlg::SetComboBox(TComboBox* box, const AnsiString& text) {
    if (text.IsEmpty()) {
        box->SetItemIndex(-1);
        box->SetText(AnsiString());
        return false;
    }
    for (int i = box->ItemCount() - 1; i >= 0; --i)
        if (box->Items(i) == text) {
            box->SetItemIndex(i);
            return true;
        }
    // A caption the summary no longer offers: kept as an item of its own, and a title naming it emptied.
    if (box == ViewBox) {
        const AnsiString memo = TitleMemo->Text();
        int start = 1;
        for (int i = 1; i <= memo.Length() + 1; ++i)
            if (i > memo.Length() || memo[i] == '\n') {
                AnsiString line = memo.SubString(start, i - start);
                if (!line.IsEmpty() && line[line.Length()] == '\r') line = line.SubString(1, line.Length() - 1);
                if (line == text) {
                    TitleMemo->SetText(AnsiString());
                    break;
                }
                start = i + 1;
            }
    } else if (box == SumBox) {
        if (LeftTitleEdit->Text() == text) LeftTitleEdit->SetText(AnsiString());
    } else if (box == Sum2Box) {
        if (RightTitleEdit->Text() == text) RightTitleEdit->SetText(AnsiString());
    }
    box->AddItem(text);
    box->SetItemIndex(box->ItemCount() - 1);
    return false;
}
