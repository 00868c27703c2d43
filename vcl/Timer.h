// TTimer: calls OnTimer every Interval milliseconds while Enabled, on the GUI thread.
#pragma once
#include <memory>

#include "vcl/Classes.h"

class QTimer;

class TTimer : public TObject {
public:
    TTimer();
    ~TTimer() override;

    int Interval() const { return interval_; }
    void SetInterval(int ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    TNotifyEvent OnTimer;

private:
    void Restart();

    std::unique_ptr<QTimer> timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};
