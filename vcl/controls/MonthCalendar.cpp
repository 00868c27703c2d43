// TMonthCalendar over QCalendarWidget.
#include "vcl/controls/MonthCalendar.h"

#include <QDate>

// Reads and sets the selected day of a Qt calendar as three numbers, and reports its activation
// through OnDblClick.
TMonthCalendar::TMonthCalendar(QWidget* parent) : QCalendarWidget(parent), TControl(this) {
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Qt reports a double click on a day, and Enter, as the day's activation.
    connect(this, &QCalendarWidget::activated, [this](QDate) {
        if (OnDblClick) OnDblClick(this);
    });
}

void TMonthCalendar::GetDate(int& year, int& month, int& day) const {
    const QDate d = selectedDate();
    year = d.year();
    month = d.month();
    day = d.day();
}

bool TMonthCalendar::SetDate(int year, int month, int day) {
    const QDate d(year, month, day);
    // 30 February, for example, stops here, before the selection is touched.
    if (!d.isValid()) return false;
    setSelectedDate(d);
    // Selecting the day that is already selected does not turn the page, so a user who has browsed
    // to another month is brought back here.
    setCurrentPage(d.year(), d.month());
    return true;
}

void TMonthCalendar::SetToday() {
    const QDate d = QDate::currentDate();
    setSelectedDate(d);
    setCurrentPage(d.year(), d.month());
}
