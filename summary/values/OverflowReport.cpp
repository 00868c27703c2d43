// The overflow report of the summary operations, through the message-box hook.
#include "summary/values/OverflowReport.h"

#include "rtl/AnsiString.h"
#include "rtl/ErrorReport.h"

void ReportSumOverflow(const char* operation) {
    QvMessageBox(AnsiString(operation) + "():オーバーフロー例外が発生しました", "EOverflow", MB_OK);
}
