// CEventTap: hands the events of the objects it watches to a function before they reach their object; the
// function answers true to swallow one. The main window reads keys before its shortcuts, the tips of its
// tree and grid and the files dropped on it through taps.
#pragma once
#include <QObject>

#include <functional>

class CEventTap : public QObject {
public:
    using THandler = std::function<bool(QObject* watched, QEvent* event)>;
    // Watches nothing yet; parent owns the tap.
    CEventTap(QObject* parent, THandler handler) : QObject(parent), handler_(std::move(handler)) {}
    void Watch(QObject* object) { object->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return handler_(watched, event); }

private:
    THandler handler_;
};
