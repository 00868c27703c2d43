// The calendar dialog.
#include "cards/CalendarDlg.h"

#include <cstdio>

#include "rtl/CFormat.h"
#include "rtl/Exceptions.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/MonthCalendar.h"

namespace {
// The patterns of the styles 1 to 4, each reading year, month and day.
const char* const kReadPatterns[] = {"%d/%d/%d", "%d-%d-%d", "%d.%d.%d", "%d年%d月%d"};
const char* const kWritePatterns[] = {"%04d/%02d/%02d", "%04d-%02d-%02d", "%04d.%02d.%02d",
                                      "%04d年%02d月%02d日", "%04d%02d%02d"};
}  // namespace

TCalendarDlg::TCalendarDlg(QWidget* owner) : TForm(owner) {
    SetCaption("カレンダー");
    setWindowFlag(Qt::Tool, true);
    SetClientWidth(218);
    SetClientHeight(190);
    MonthCalendar = new TMonthCalendar(this);
    MonthCalendar->SetBounds(0, 0, 218, 160);
    MonthCalendar->OnDblClick = [this](TObject*) { MonthCalendarDblClick(); };
    OkBtn = new TButton(this);
    OkBtn->SetCaption("OK");
    OkBtn->ModalResult = mrOk;
    OkBtn->SetDefault(true);
    OkBtn->SetBounds(24, 163, 75, 25);
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);
    CancelBtn->SetBounds(119, 163, 75, 25);
    OnShow = [this](TObject*) { CentreOverOwner(); };
}

int TCalendarDlg::ReadDate(const AnsiString& text, int& year, int& month, int& day) {
    for (int style = 1; style <= 4; ++style)
        if (std::sscanf(text.c_str(), kReadPatterns[style - 1], &year, &month, &day) == 3) return style;
    long long n = 0;
    if (std::sscanf(text.c_str(), "%lld", &n) != 1) return -1;
    const int d = static_cast<int>(n % 100), m = static_cast<int>(n / 100 % 100);
    if (d < 1 || d > 31 || m < 1 || m > 12 || n < 10000000 || n / 10000 > 9999) return -1;
    year = static_cast<int>(n / 10000);
    month = m;
    day = d;
    return 5;
}

AnsiString TCalendarDlg::WriteDate(int style, int year, int month, int day) {
    const char* pattern = style >= 1 && style <= 5 ? kWritePatterns[style - 1] : kWritePatterns[0];
    return CFormat(pattern, year, month, day);
}

void TCalendarDlg::SetDate(const AnsiString& text) {
    int year = 0, month = 0, day = 0;
    const int style = ReadDate(text, year, month, day);
    if (style < 0) {
        DateStyle = -1;
        MonthCalendar->SetToday();
        return;
    }
    if (!MonthCalendar->SetDate(year, month, day))
        throw EConvertError("「" + text + "」は日付になりません。");
    DateStyle = style;
}

AnsiString TCalendarDlg::GetDate() const {
    int year = 0, month = 0, day = 0;
    MonthCalendar->GetDate(year, month, day);
    return WriteDate(DateStyle, year, month, day);
}

void TCalendarDlg::MonthCalendarDblClick() { SetModalResult(mrOk); }

bool PickCalendarDate(QWidget* owner, AnsiString& text) {
    TCalendarDlg dlg(owner);
    dlg.SetDate(text);
    if (dlg.ShowModal() != mrOk) return false;
    text = dlg.GetDate();
    return true;
}
