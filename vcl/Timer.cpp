// TTimer over QTimer: the timer runs while enabled, with a positive interval and a handler.
#include "vcl/Timer.h"

#include <QTimer>

TTimer::TTimer() : timer_(std::make_unique<QTimer>()) {
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (OnTimer) OnTimer(this);
    });
}

TTimer::~TTimer() = default;

void TTimer::Restart() {
    timer_->stop();
    if (enabled_ && interval_ > 0) timer_->start(interval_);
}

void TTimer::SetInterval(int ms) {
    interval_ = ms;
    Restart();
}

void TTimer::SetEnabled(bool on) {
    enabled_ = on;
    Restart();
}
