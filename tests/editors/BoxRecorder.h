// Records what the name rule and the column checks say: every message box (text and caption) and every
// error, answering questions with a set answer, while it lives.
#pragma once
#include <vector>

#include "rtl/AnsiString.h"
#include "rtl/ErrorReport.h"

struct BoxRecorder {
    BoxRecorder() {
        Current() = this;
        SetMessageBoxHook([](const AnsiString& text, const AnsiString& caption, int) {
            Current()->Boxes.push_back(text);
            Current()->Captions.push_back(caption);
            return Current()->Answer;
        });
        SetPrintErrBoxHook([](const AnsiString& text) { Current()->Errors.push_back(text); });
    }
    ~BoxRecorder() {
        SetMessageBoxHook(nullptr);
        SetPrintErrBoxHook(nullptr);
        Current() = nullptr;
    }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    static BoxRecorder*& Current() {
        static BoxRecorder* current = nullptr;
        return current;
    }

    int Answer = IDYES;
    std::vector<AnsiString> Boxes, Captions, Errors;
};
