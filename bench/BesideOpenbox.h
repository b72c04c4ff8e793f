#pragma once

#include "TestDesktop.h"

#include "platform/x11/X11Platform.h"
#include "window_control/WindowClient.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace quadrel::test {

/// `count` windows of ten applications, as the test client draws them, all
/// within 820 × 420 pixels from the top-left corner.
QList<QStringList> testClientWindows(int count);

/// What discovery lists now, or nothing when it did not finish.
QList<WindowDescriptor> discover(WindowClient& client);

/// Discovers again and again, running `beforeEach` (measured too) before
/// each discovery; counts the windows of the last one.
void discoverRepeatedly(benchmark::State& state, WindowClient& client,
                        const std::function<void()>& beforeEach = {});

/// openbox on Xvfb with test clients' windows: what each backend's numbers
/// are set beside. Its own benchmarks are registered once per benchmark
/// program that links BesideOpenbox.cpp.
struct Openbox {
    TestDesktop desktop;
    std::unique_ptr<X11Platform> platform;
    /// None when the desktop or its windows did not come up.
    std::unique_ptr<WindowClient> client;

    explicit Openbox(int windows);
};

} // namespace quadrel::test
