// Waiting in window tests for a state rather than for a time: the event loop runs until the condition holds.
#pragma once
#include <QTest>

#include <functional>

// True once cond holds; false when it still does not after a long while (the caller's check then fails
// on the state it expected).
inline bool Eventually(const std::function<bool()>& cond) {
    for (int i = 0; i < 2000 && !cond(); ++i) QTest::qWait(5);
    return cond();
}
