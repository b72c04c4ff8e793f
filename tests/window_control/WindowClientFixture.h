/*
 * Gives the window tests a fake desktop and a real WindowClient over it, with helpers that run the
 * client's asynchronous tasks to their end. A test usually adds windows, calls discover() to get
 * identifiers, looks them up by title with idOf(), and passes them to arrange(). A task that
 * doesn't finish marks the test as failed and yields an empty result, so the test goes on without
 * a crash.
 */
#pragma once

#include "support/FakeDesktop.h"
#include "support/RunTask.h"
#include "window_control/WindowClient.h"

#include <gtest/gtest.h>

namespace quadrel::test {

/// A fake desktop with one screen (1920×1080, usable area below a 32-point
/// bar) and a window client over it.
struct WindowClientHarness {
    /// The process the client takes for its own program.
    static constexpr std::int32_t ownProcess = 1;

    // Must stand above `client`, which is built from the desktop and its screens and has to go
    // before them.
    FakeDesktop desktop;
    WindowClient client{desktop, desktop.screens, ownProcess};

    /// A regular application with one window.
    FakeWindow& addAppWindow(std::int32_t pid, const QString& name, const QString& title,
                             Rect frame = {100, 100, 800, 600}) {
        // Calling this twice with one process identifier gives the same application a second
        // window.
        if (!hasApplication(pid))
            desktop.addApplication(pid, name, QStringLiteral("org.example.") + name);
        return desktop.addWindow(pid, title, frame);
    }

    QList<WindowDescriptor> discover(QList<std::int32_t> recent = {}) {
        auto result = runTask(client.discoverWindows(std::move(recent)));
        EXPECT_TRUE(result.has_value()) << "discovery did not finish";
        return result.value_or(QList<WindowDescriptor>{});
    }

    // Raising is off and the gap is 8 unless a test says otherwise; the frames expected in other
    // tests rest on these defaults.
    ArrangementReport arrange(QList<QUuid> ids, SplitLayout layout, bool raise = false,
                              double gap = 8) {
        auto result =
            runTask(client.arrangeWindows(std::move(ids), layout, SplitRatio::equal, raise, gap));
        EXPECT_TRUE(result.has_value()) << "arrangement did not finish";
        return result.value_or(ArrangementReport{});
    }

    ArrangementReport undo() {
        auto result = runTask(client.restoreLastArrangement());
        EXPECT_TRUE(result.has_value()) << "undo did not finish";
        return result.value_or(ArrangementReport{});
    }

    /// The identifier discovery gave the window with this title.
    static QUuid idOf(const QList<WindowDescriptor>& windows, const QString& title) {
        // The first match wins, so titles should be unique within a test. A title that isn't found
        // gives a null identifier.
        for (const WindowDescriptor& window : windows)
            if (window.title == title)
                return window.id;
        return {};
    }

    // Keeps the order of discovery, so a test can compare that order by title.
    static QStringList titles(const QList<WindowDescriptor>& windows) {
        QStringList result;
        for (const WindowDescriptor& window : windows)
            result.append(window.title);
        return result;
    }

    bool hasApplication(std::int32_t pid) { return desktop.hasApplication(pid); }
};

// The harness is a plain struct, so tests can also create it without gtest, while this class
// offers it as a fixture.
class WindowClientFixture : public ::testing::Test, public WindowClientHarness {};

} // namespace quadrel::test
