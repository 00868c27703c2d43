// What the summary-column commands ask of the analysis windows (marks, the change view of several
// summaries, basket analysis, the what-if simulation). The windows' side installs these functions; each empty function means its
// window is not there, and its command stays disabled.
#pragma once
#include <functional>

#include "rtl/AnsiString.h"

struct TSumAnalysisHooks {
    // 集計のマーク: the mark dialog, modal, over the main window's summary and grid.
    std::function<void()> Mark;
    // 変化の集計: the change view, made once and shown modeless; false when it refused the summary.
    std::function<bool()> ChangeView;
    // バスケット分析: the basket analysis dialog, modal, over the shown columns and rows.
    std::function<void()> Basket;
    // シミュレーション: the what-if window over the main window's summary, modal.
    std::function<void()> Simulation;
    // The change view, when it is visible, is given the summary again.
    std::function<void()> ChangeViewRefresh;
    // The visible change view's aggregate box selects the entry of text.
    std::function<void(const AnsiString& text)> ChangeViewSelect;
};
