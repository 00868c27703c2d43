// TChartRebuild: posted, coalesced rebuilds in the shaping worker.
#include "charts/ChartRebuild.h"

#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "charts/CheckAbortDlg.h"
#include "rtl/ErrorReport.h"

// Three flags steer the object: posted_ while a timer call waits, running_ while Rebuild loops,
// and pending_ when that loop owes another pass. alive_ is shared with the timer calls, which can
// run after the object is gone.
TChartRebuild::TChartRebuild(QWidget* owner, std::vector<TChart*> charts,
                             std::function<std::unique_ptr<IChartData>()> data)
    : owner_(owner), charts_(std::move(charts)), data_(std::move(data)), alive_(std::make_shared<bool>(true)) {}

TChartRebuild::~TChartRebuild() {
    *alive_ = false;
    if (shaping_) shaping_->AbortTh();
}

// During a rebuild the request only sets pending_ and aborts the worker, and the loop in Rebuild
// does the extra pass. Otherwise one timer call serves every request made before it fires.
void TChartRebuild::Request() {
    if (running_) {
        pending_ = true;
        if (shaping_) shaping_->AbortTh();
        return;
    }
    if (posted_) return;
    posted_ = true;
    std::weak_ptr<bool> alive = alive_;
    // A call posted at generation 0 does nothing once Terminate has made it 1, while a later
    // Request posts its own call with 1.
    const int generation = generation_;
    QTimer::singleShot(0, [this, alive, generation] {
        // alive is tested first, because reading generation_ would touch a destroyed object.
        if (alive.expired() || !*alive.lock() || generation != generation_) return;
        posted_ = false;
        Rebuild();
    });
}

void TChartRebuild::Rebuild() {
    if (running_) {
        pending_ = true;
        return;
    }
    running_ = true;
    // OnDone runs while running_ is still true, so a Request or Rebuild made from it becomes
    // another pass here instead of a nested one.
    do {
        pending_ = false;
        RebuildOnce();
        if (OnDone) OnDone();
    } while (pending_);
    running_ = false;
}

void TChartRebuild::Terminate() {
    pending_ = false;
    posted_ = false;
    ++generation_;  // a posted request is dropped
    if (shaping_) shaping_->AbortTh();
}

void TChartRebuild::RebuildOnce() {
    ++Rebuilds;
    ParetoRefused = false;
    for (TChart* chart : charts_) {
        // Emptied before the data is fetched, so each early return below leaves the charts empty.
        chart->RemoveAllSeries();
        if (auto* w = dynamic_cast<QWidget*>(chart)) w->update();
    }
    std::shared_ptr<IChartData> data = data_();
    if (!data) return;
    // Widened before multiplying: 100000 categories by 30000 captions is 3000000000, more than an
    // int holds.
    const long long n = static_cast<long long>(data->CategoryCount()) * data->CaptionCount();
    if (n > Settings.MaxPoints) {
        char text[160];
        std::snprintf(text, sizeof text, "データ数(%lld)が制限数(%d)より大きいので、表示できません。", n,
                      Settings.MaxPoints);
        QvMessageBox(text, "グラフ表示", MB_OK);
        return;
    }
    if (n < 1) return;
    TShapeSettings settings = Settings;
    std::vector<TChart*> charts = charts_;
    // Written by the worker, read once it has ended.
    auto refused = std::make_shared<bool>(false);
    // Charts on screen are not drawn while the worker fills them.
    std::vector<QWidget*> shown;
    // Only widgets with updates enabled are noted, so one the caller had already frozen stays
    // frozen afterwards.
    for (TChart* chart : charts_)
        if (auto* w = dynamic_cast<QWidget*>(chart); w && w->updatesEnabled()) {
            w->setUpdatesEnabled(false);
            shown.push_back(w);
        }
    TCheckAbortDlg::RunShaping(
        owner_,
        [settings, charts, data, refused](TCheckAbortTh* th) {
            TChartShaper shaper(settings, th->ShapeHooks());
            for (TChart* chart : charts) {
                if (th->CheckAbort()) return;
                if (shaper.Shape(*chart, *data) == srParetoRefused) *refused = true;
            }
        },
        PumpWhileShaping, &shaping_);
    ParetoRefused = *refused;
    for (QWidget* w : shown) {
        w->setUpdatesEnabled(true);
        w->update();
    }
}
