// TChartRebuild: rebuilds a set of charts from a summary's chart data in a shaping worker. Requests are
// posted: any number arriving while none is handled are one rebuild; a request during a rebuild stops
// the running worker and folds into one more rebuild after it. Too many points give the message naming
// the count and the limit, and the charts stay empty. A refused Pareto chart is noted for the caller.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "charts/ChartShaper.h"

class QWidget;
class TCheckAbortDlg;

class TChartRebuild {
public:
    // data makes the chart data for a rebuild (on the GUI thread); charts are not owned.
    TChartRebuild(QWidget* owner, std::vector<TChart*> charts, std::function<std::unique_ptr<IChartData>()> data);
    ~TChartRebuild();
    TChartRebuild(const TChartRebuild&) = delete;
    TChartRebuild& operator=(const TChartRebuild&) = delete;

    // Posts a rebuild request (a change of a data-related control).
    void Request();
    // Rebuilds now, then once more for each burst of requests that came meanwhile.
    void Rebuild();
    // Stops a running worker and drops the rebuild that was waiting after it.
    void Terminate();
    bool Shaping() const { return shaping_ != nullptr; }
    void SetCharts(std::vector<TChart*> charts) { charts_ = std::move(charts); }
    // Runs after each rebuild (shaped, stopped or refused), on the GUI thread.
    std::function<void()> OnDone;

    TShapeSettings Settings;
    bool PumpWhileShaping = true;
    int Rebuilds = 0;  // rebuilds begun, for the caller's status
    // The last rebuild made a Pareto chart that was refused: its charts hold the bars alone.
    bool ParetoRefused = false;

private:
    void RebuildOnce();

    QWidget* owner_;
    std::vector<TChart*> charts_;
    std::function<std::unique_ptr<IChartData>()> data_;
    TCheckAbortDlg* shaping_ = nullptr;  // the running worker's window
    bool posted_ = false, running_ = false, pending_ = false;
    int generation_ = 0;
    std::shared_ptr<bool> alive_;
};
