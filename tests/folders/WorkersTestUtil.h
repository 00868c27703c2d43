// A recording window standing in for the GUI's progress windows in the worker tests: it records the texts a
// dialog shows, runs a modal loop that serves synchronised calls, presses the button when asked to and
// ends when a close is allowed.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "folders/workers/ProgressView.h"
#include "rtl/CodePage.h"
#include "rtl/StringList.h"
#include "rtl/Thread.h"

namespace workertest {
// A window that records what the dialog shows. Its modal loop serves synchronised calls, presses the
// button when asked to (after pressAfter passes of 10 ms), and ends when a close is allowed.
struct RecordingView : CProgressView {
    CProgressDialog* dialog;
    static inline int pressAfter = -1;
    static inline int presses = 1;
    // When set, the press waits (from pass pressAfter on) until it answers true.
    static inline std::function<bool()> pressWhen;
    // When set, runs right after the press.
    static inline std::function<void()> onPressed;
    int shown = 0;
    bool visible = false;
    bool closeAsked = false;
    bool extras = false;
    int left = 0, top = 0;
    bool centred = false;
    std::vector<std::pair<TProgressItem, std::string>> texts;

    explicit RecordingView(CProgressDialog* d) : dialog(d) {}
    void ShowModal() override {
        ++shown;
        visible = true;
        closeAsked = false;
        dialog->FormShow();
        bool pressed = false;  // once per show
        for (int pass = 0; visible; ++pass) {
            CheckSynchronize(10);
            if (!pressed && pressAfter >= 0 && pass >= pressAfter && (!pressWhen || pressWhen())) {
                for (int i = 0; i < presses; ++i) dialog->ButtonClick();
                pressed = true;
                if (onPressed) onPressed();
            }
            if (closeAsked) {
                closeAsked = false;
                if (dialog->FormCloseQuery()) visible = false;
            }
        }
    }
    void Close() override {
        if (visible) closeAsked = true;
    }
    bool Visible() const override { return visible; }
    void ProcessMessages() override { CheckSynchronize(); }
    void SetText(TProgressItem item, const UnicodeString& text) override {
        texts.emplace_back(item, Utf16ToCp932(text).str());
    }
    void SetButtonEnabled(bool) override {}
    void SetExtrasVisible(bool on) override { extras = on; }
    bool ExtrasVisible() const override { return extras; }
    void PlaceButtonUnderCursor(bool) override { left = top = 99; }
    void GetPlace(int& l, int& t) const override { l = left, t = top; }
    void SetPlace(int l, int t) override { left = l, top = t; }
    void CentreOnOwner() override { centred = true; }
    std::string Last(TProgressItem item) const {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->first == item) return it->second;
        return "";
    }
    int Times(TProgressItem item) const {
        int n = 0;
        for (const auto& t : texts) n += t.first == item;
        return n;
    }
};

// Installs the recording windows for one test.
struct Windows {
    explicit Windows(int pressAfter = -1, int presses = 1, std::function<bool()> pressWhen = nullptr) {
        RecordingView::pressAfter = pressAfter;
        RecordingView::presses = presses;
        RecordingView::pressWhen = std::move(pressWhen);
        SetProgressViewFactory([](TProgressKind, CProgressDialog* d) -> CProgressView* { return new RecordingView(d); });
    }
    ~Windows() {
        SetProgressViewFactory(nullptr);
        RecordingView::pressWhen = nullptr;
        RecordingView::onPressed = nullptr;
    }
    RecordingView* View(CProgressDialog& d) { return static_cast<RecordingView*>(d.View()); }
};

}  // namespace workertest
