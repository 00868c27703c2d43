// The commands of the log, the about box and the help.
#include "app/log/AboutBox.h"
#include "app/log/LogForm.h"
#include "app/main/MainForm.h"
#include "recfile/engine/OxMaint.h"
#include "rtl/ErrorReport.h"

void TFormMain::FileLogExecute() {
    if (!FormLog) FormLog = new TFormLog(nullptr);
    FormLog->Show();
}

void TFormMain::HelpAboutExecute() {
    {
        TAboutBox box(this);
        box.ShowModal();
    }
    char buf[4096];
    GetStatic_OX(buf, sizeof buf);
    PrintLog("%s", buf);
}

AnsiString TFormMain::strip_crlf(const AnsiString& text) {
    AnsiString out;
    for (int i = 1; i <= text.Length(); ++i)
        if (text[i] != '\r' && text[i] != '\n') out += text[i];
    return out;
}
