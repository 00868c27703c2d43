// A stand-in for the confirm-and-run window in the folder tests: the "user" acts when it shows, its modal
// loop serves the worker's synchronised calls, and it records the lines logged. A fake grid is a vector of
// selection flags (one per grid row, row 0 the header) that the installed reader hands to the dialog.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "folders/workers/CmdYesNoUnit.h"
#include "rtl/Thread.h"

namespace cmdtest {

struct FakeCmdView;
inline FakeCmdView* g_lastView = nullptr;

struct FakeCmdView : CCmdYesNoView {
    // What the user does once the window shows.
    static inline std::function<void(TCmdYesNoDlg*)> user;
    // Press "閉じる" once the run ended.
    static inline bool closeWhenDone = false;

    TCmdYesNoDlg* dialog;
    bool visible = false;
    bool closeAsked = false;
    int syncs = 0;
    std::vector<std::string> memo;

    explicit FakeCmdView(TCmdYesNoDlg* d) : dialog(d) { g_lastView = this; }
    ~FakeCmdView() override {
        if (g_lastView == this) g_lastView = nullptr;
    }
    void ShowModal() override {
        visible = true;
        dialog->FormShow();
        if (user) user(dialog);
        while (visible) {
            CheckSynchronize(10);
            if (closeWhenDone && dialog->Running == 0 && dialog->AbortCaption == "閉じる") dialog->AbortBtnClick();
            if (closeAsked) {
                closeAsked = false;
                if (dialog->FormCloseQuery()) visible = false;
            }
        }
    }
    void Close() override {
        if (visible) closeAsked = true;
    }
    void Sync() override { ++syncs; }
    void MemoAppend(const AnsiString& line) override { memo.push_back(line.str()); }
    void FitLabel() override {}
};

inline FakeCmdView* LastView() { return g_lastView; }

inline TStringGridEx* GridOf(std::vector<bool>& flags) { return reinterpret_cast<TStringGridEx*>(&flags); }

inline void Install() {
    FakeCmdView::user = nullptr;
    FakeCmdView::closeWhenDone = false;
    SetCmdYesNoViewFactory([](TCmdYesNoDlg* d) -> CCmdYesNoView* { return new FakeCmdView(d); });
    SetGridSelectionReader([](TStringGridEx* grid, std::vector<bool>& selected) {
        selected = *reinterpret_cast<std::vector<bool>*>(grid);
        return true;
    });
}

inline void Uninstall() {
    SetCmdYesNoViewFactory(nullptr);
    SetGridSelectionReader(nullptr);
}

}  // namespace cmdtest
