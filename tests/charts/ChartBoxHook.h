// Answers the message boxes the charts show through a function of the test's own, installed as the
// program's box while it lives: text, caption and whether Yes and No are offered; true answers Yes.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"
#include "rtl/ErrorReport.h"

struct ChartBoxHook {
    using Answer = std::function<bool(const AnsiString& text, const AnsiString& caption, bool yesNo)>;
    explicit ChartBoxHook(Answer answer) {
        Current() = std::move(answer);
        SetMessageBoxHook([](const AnsiString& text, const AnsiString& caption, int buttons) {
            const bool yes = Current()(text, caption, buttons == MB_YESNO);
            return buttons == MB_YESNO ? (yes ? IDYES : IDNO) : IDOK;
        });
    }
    ~ChartBoxHook() {
        SetMessageBoxHook(nullptr);
        Current() = nullptr;
    }
    ChartBoxHook(const ChartBoxHook&) = delete;
    ChartBoxHook& operator=(const ChartBoxHook&) = delete;

    static Answer& Current() {
        static Answer current;
        return current;
    }
};
