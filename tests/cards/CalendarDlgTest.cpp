// The calendar dialog: the five date styles read and written back, today when nothing reads, a date that
// does not exist refused, and a double click on a day as OK.
#include <gtest/gtest.h>

#include <QDate>
#include <QTableView>
#include <QTimer>

#include "cards/CalendarDlg.h"
#include "rtl/Exceptions.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/MonthCalendar.h"

TEST(CalendarDlg, EachStyleOpensOnItsDayAndAnUnchangedOkWritesItBack) {
    struct Case {
        const char* text;
        int style, year, month, day;
        const char* back;
    } cases[] = {
        {"2018/4/9", 1, 2018, 4, 9, "2018/04/09"},
        {"2018-4-9", 2, 2018, 4, 9, "2018-04-09"},
        {"2023.11.5", 3, 2023, 11, 5, "2023.11.05"},
        {"2018年4月9日", 4, 2018, 4, 9, "2018年04月09日"},
        {"2018年4月9", 4, 2018, 4, 9, "2018年04月09日"},
        {"20180409", 5, 2018, 4, 9, "20180409"},
    };
    for (const Case& c : cases) {
        TCalendarDlg dlg;
        dlg.SetDate(c.text);
        EXPECT_EQ(dlg.DateStyle, c.style) << c.text;
        int y = 0, m = 0, d = 0;
        dlg.MonthCalendar->GetDate(y, m, d);
        EXPECT_EQ(QDate(y, m, d), QDate(c.year, c.month, c.day)) << c.text;
        EXPECT_EQ(dlg.MonthCalendar->monthShown(), c.month) << c.text;
        EXPECT_EQ(dlg.GetDate(), AnsiString(c.back)) << c.text;
    }
}

TEST(CalendarDlg, TextInNoStyleOpensOnTodayAndWritesSlashes) {
    const QDate today = QDate::currentDate();
    const AnsiString expected = TCalendarDlg::WriteDate(-1, today.year(), today.month(), today.day());
    // Too small for yyyymmdd, a day 32, a month 13 as one number, words, nothing.
    for (const char* text : {"180409", "20181332", "20181309", "abc", ""}) {
        TCalendarDlg dlg;
        dlg.SetDate(text);
        EXPECT_EQ(dlg.DateStyle, -1) << text;
        EXPECT_EQ(dlg.GetDate(), expected) << text;
    }
    // A day picked on today's page is written as yyyy/mm/dd.
    TCalendarDlg dlg;
    dlg.SetDate("180409");
    ASSERT_TRUE(dlg.MonthCalendar->SetDate(2020, 2, 29));
    EXPECT_EQ(dlg.GetDate(), AnsiString("2020/02/29"));
}

TEST(CalendarDlg, ADateThatDoesNotExistIsRefusedWithTheDialogUnchanged) {
    for (const char* text : {"2023/13/5", "2023-2-30", "2023.0.1", "2023年4月31日"}) {
        TCalendarDlg dlg;
        dlg.SetDate("2020/1/2");
        EXPECT_THROW(dlg.SetDate(text), EConvertError) << text;
        EXPECT_EQ(dlg.GetDate(), AnsiString("2020/01/02")) << text;
    }
    AnsiString text = "2023/2/30";
    try {
        PickCalendarDate(nullptr, text);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_NE(e.Message.Pos("2023/2/30"), 0);  // the message names the text
    }
    EXPECT_EQ(text, AnsiString("2023/2/30"));
}

TEST(CalendarDlg, ADoubleClickOnADayIsOkAndCancelKeepsTheText) {
    TCalendarDlg dlg;
    dlg.SetDate("2023.11.5");
    QTimer::singleShot(0, [&] {
        auto* view = dlg.MonthCalendar->findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        // A week after the shown day: the first click picks it, the double click confirms it.
        const QModelIndex now = view->currentIndex();
        const QModelIndex next = view->model()->index(now.row() + 1, now.column());
        const QPoint at = view->visualRect(next).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (dlg.isVisible()) dlg.SetModalResult(mrCancel);
    });
    EXPECT_EQ(dlg.ShowModal(), mrOk);
    const AnsiString picked = dlg.GetDate();
    EXPECT_NE(picked, AnsiString("2023.11.05"));
    EXPECT_EQ(picked, AnsiString("2023.11.12"));

    AnsiString text = "2023.11.5";
    QTimer::singleShot(0, [] {
        if (auto* w = dynamic_cast<TCalendarDlg*>(QApplication::activeModalWidget())) w->CancelBtn->Click();
    });
    EXPECT_FALSE(PickCalendarDate(nullptr, text));
    EXPECT_EQ(text, AnsiString("2023.11.5"));
    QTimer::singleShot(0, [] {
        if (auto* w = dynamic_cast<TCalendarDlg*>(QApplication::activeModalWidget())) w->OkBtn->Click();
    });
    EXPECT_TRUE(PickCalendarDate(nullptr, text));
    EXPECT_EQ(text, AnsiString("2023.11.05"));
}
