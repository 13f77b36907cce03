// A run-loop clock for tests: it stands still, and moves only when the run loop waits.
#pragma once

#include "appkit/runloop.h"

struct TestClock final : appkit::Clock {
    explicit TestClock(double start = 100) : time(start) {}
    double time;
    double now() override { return time; }
    void waitUntil(double t) override {
        if (t > time) time = t;
    }
};
