// TMonthCalendar: a month calendar on which the user picks one day. The date is read and set as year,
// month and day; a double click on a day (or Enter) is reported through OnDblClick.
#pragma once
#include <QCalendarWidget>

#include "vcl/Control.h"

class TMonthCalendar : public QCalendarWidget, public TControl {
public:
    explicit TMonthCalendar(QWidget* parent = nullptr);

    void GetDate(int& year, int& month, int& day) const;
    // Shows the day; false (nothing changed) when year, month and day form no date.
    bool SetDate(int year, int month, int day);
    // Shows today.
    void SetToday();
    TNotifyEvent OnDblClick;
};
