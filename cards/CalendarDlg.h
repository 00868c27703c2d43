// TCalendarDlg: "カレンダー", a month calendar on which the user picks a date. SetDate reads the text of a
// cell or frame in one of five date styles; GetDate writes the picked day back in the style it was read
// in, or as yyyy/mm/dd when nothing was read. A double click on a day is OK.
//
//   style 1  2018/4/9      -> 2018/04/09        style 4  2018年4月9日 -> 2018年04月09日
//   style 2  2018-4-9      -> 2018-04-09        style 5  20180409     -> 20180409
//   style 3  2018.4.9      -> 2018.04.09        none     (today)      -> yyyy/mm/dd
#pragma once
#include "vcl/Form.h"

class TButton;
class TMonthCalendar;

class TCalendarDlg : public TForm {
public:
    explicit TCalendarDlg(QWidget* owner = nullptr);

    // Reads text and shows its day, or today when no style reads it. Throws EConvertError, with the
    // dialog unchanged, when three numbers were read that form no date (a month 13, 30 February).
    void SetDate(const AnsiString& text);
    // The shown day in the style SetDate read.
    AnsiString GetDate() const;
    void MonthCalendarDblClick();

    // The style text is read in (1 to 5; -1 when none) and its year, month and day.
    static int ReadDate(const AnsiString& text, int& year, int& month, int& day);
    // The date written in a style; any style but 1 to 5 writes yyyy/mm/dd.
    static AnsiString WriteDate(int style, int year, int month, int day);

    int DateStyle = -1;
    TMonthCalendar* MonthCalendar;
    TButton* OkBtn;
    TButton* CancelBtn;
};

// Opens the dialog on text over owner; true with the picked date in text after OK, false (text as it was)
// after Cancel. Throws EConvertError for a date that does not exist, as SetDate.
bool PickCalendarDate(QWidget* owner, AnsiString& text);
