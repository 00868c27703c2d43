// The calendar dialog.
#include "cards/CalendarDlg.h"

#include <algorithm>
#include <cstdio>

#include <QLocale>

#include "rtl/CFormat.h"
#include "rtl/Exceptions.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/MonthCalendar.h"

namespace {
// The patterns of the styles 1 to 4, each reading year, month and day.
const char* const kReadPatterns[] = {"%d/%d/%d", "%d-%d-%d", "%d.%d.%d", "%d年%d月%d"};
// The first four entries pair with kReadPatterns, and both tables are indexed by style minus one,
// so their order must stay the same. The fifth has no reading pattern because ReadDate splits an
// undivided number by arithmetic.
const char* const kWritePatterns[] = {"%04d/%02d/%02d", "%04d-%02d-%02d", "%04d.%02d.%02d",
                                      "%04d年%02d月%02d日", "%04d%02d%02d"};
}  // namespace

TCalendarDlg::TCalendarDlg(QWidget* owner) : TForm(owner) {
    SetCaption("カレンダー");
    setWindowFlag(Qt::Tool, true);
    MonthCalendar = new TMonthCalendar(this);
    // Month and weekday names in Japanese (3月, 月 火 水 …), whatever the desktop's language is.
    MonthCalendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // 218 x 160 at the least; wider when the platform's calendar needs more room for its seven columns.
    const int w = std::max(218, MonthCalendar->sizeHint().width());
    // The buttons and the client height below are placed from w and h, so a larger calendar pushes
    // them down instead of being covered by them.
    const int h = std::max(160, MonthCalendar->sizeHint().height());
    MonthCalendar->SetBounds(0, 0, w, h);
    MonthCalendar->OnDblClick = [this](TObject*) { MonthCalendarDblClick(); };
    OkBtn = new TButton(this);
    OkBtn->SetCaption("OK");
    OkBtn->ModalResult = mrOk;
    OkBtn->SetDefault(true);
    OkBtn->SetBounds(w / 2 - 85, h + 3, 75, 25);
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);
    CancelBtn->SetBounds(w / 2 + 10, h + 3, 75, 25);
    SetClientWidth(w);
    SetClientHeight(h + 30);
    OnShow = [this](TObject*) { CentreOverOwner(); };
}

int TCalendarDlg::ReadDate(const AnsiString& text, int& year, int& month, int& day) {
    // A pattern counts only when all three numbers are read, and text after the third is ignored.
    // A failed try may still have written some outputs: 2018-4-9 stops style 1 at the first hyphen
    // with year already 2018, then matches style 2. After -1 the outputs therefore mean nothing.
    for (int style = 1; style <= 4; ++style)
        if (std::sscanf(text.c_str(), kReadPatterns[style - 1], &year, &month, &day) == 3) return style;
    long long n = 0;
    if (std::sscanf(text.c_str(), "%lld", &n) != 1) return -1;
    // For 20180409, n % 100 is day 9, n / 100 % 100 is month 4 and n / 10000 is year 2018.
    const int d = static_cast<int>(n % 100), m = static_cast<int>(n / 100 % 100);
    // Only eight-digit numbers pass. The day is checked against 31 whatever the month, so 20180230
    // is still read as style 5 and it is the calendar that refuses it in SetDate.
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
    // DateStyle is assigned only once the calendar has taken the date, so a throw leaves the
    // earlier style for GetDate.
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
