// The event watcher alone against a bare X server: the server times it answers,
// and starting and stopping it while the desktop keeps changing.
#include "TestDesktop.h"

#include "platform/x11/X11EventWatcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

Deadline after(std::chrono::milliseconds duration) {
    return std::chrono::steady_clock::now() + duration;
}

/// Changes the root's active window, which the watcher notices.
void touchActiveWindow(const XcbConnection& connection, xcb_window_t window) {
    xcb_change_property(connection.get(), XCB_PROP_MODE_REPLACE, connection.root(),
                        connection.atom(X11Atom::_NET_ACTIVE_WINDOW), XCB_ATOM_WINDOW, 32, 1,
                        &window);
    xcb_flush(connection.get());
}

/// Holds the watcher's thread inside each notice of an active-window change
/// until let through: what the server answers meanwhile waits, unread, in
/// the watcher's connection.
class NoticeGate {
public:
    explicit NoticeGate(X11EventWatcher& watcher) {
        QObject::connect(
            &watcher, &X11EventWatcher::activeWindowChanged, &watcher,
            [this] {
                std::unique_lock lock(m_mutex);
                const int mine = ++m_arrived;
                m_changed.notify_all();
                m_changed.wait(lock, [&] { return m_open || m_passes >= mine; });
            },
            Qt::DirectConnection);
    }
    ~NoticeGate() { open(); }

    bool waitForArrivals(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [&] { return m_arrived >= count; });
    }
    void letOneThrough() {
        std::lock_guard lock(m_mutex);
        ++m_passes;
        m_changed.notify_all();
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    int m_passes = 0;
    bool m_open = false;
};

class X11EventWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_desktop.error().isEmpty()) << m_desktop.error().toStdString();
        m_connection = XcbConnection::open(m_desktop.display());
        ASSERT_TRUE(m_connection);
    }

    TestDesktop m_desktop{false};
    std::shared_ptr<XcbConnection> m_connection;
};

} // namespace

TEST_F(X11EventWatcherTest, ALateAnswerToAnEarlierCallIsNotTakenForTheTimeNow) {
    X11EventWatcher watcher(*m_connection);
    X11EventWatcher clock(*m_connection);
    ASSERT_TRUE(watcher.serverTime(after(2s)));
    NoticeGate gate(watcher);
    touchActiveWindow(*m_connection, 1);
    ASSERT_TRUE(gate.waitForArrivals(1));

    // The server answers this call at once, but the answer waits unread: it gives up.
    EXPECT_FALSE(watcher.serverTime(after(100ms)));
    // Another notice after that answer, where the watcher is held once more.
    touchActiveWindow(*m_connection, 2);
    std::this_thread::sleep_for(30ms);
    const auto between = clock.serverTime(after(2s));
    ASSERT_TRUE(between);
    auto now = std::async(std::launch::async, [&] { return watcher.serverTime(after(5s)); });
    // Time for the call to send its change before the late answer is read.
    std::this_thread::sleep_for(100ms);
    gate.letOneThrough();
    // Only the late answer has been read now: the call must not end with it.
    EXPECT_EQ(now.wait_for(200ms), std::future_status::timeout);
    gate.open();
    const auto answer = now.get();
    ASSERT_TRUE(answer);
    EXPECT_GE(*answer, *between);
}

TEST_F(X11EventWatcherTest, StopsPromptlyWhileTheDesktopKeepsChanging) {
    auto other = XcbConnection::open(m_desktop.display());
    ASSERT_TRUE(other);
    std::atomic<bool> done = false;
    std::thread traffic([&] {
        for (xcb_window_t value = 0; !done; ++value) {
            touchActiveWindow(*other, value);
            std::this_thread::sleep_for(200us);
        }
    });
    for (int round = 0; round < 40; ++round) {
        auto watcher = std::make_unique<X11EventWatcher>(*m_connection);
        // Stopped at once in some rounds, after notices in the others.
        if (round % 2) {
            EXPECT_TRUE(eventually([&] { return watcher->activeWindowChanges() > 0; }, 2s))
                << round;
        }
        auto stopped = std::async(std::launch::async, [&] { watcher.reset(); });
        EXPECT_EQ(stopped.wait_for(1s), std::future_status::ready) << round;
        stopped.get();
    }
    done = true;
    traffic.join();
}

TEST_F(X11EventWatcherTest, ANewStackingOrderIsNoChangeOfTheClients) {
    X11EventWatcher watcher(*m_connection);
    int announced = 0;
    QObject::connect(&watcher, &X11EventWatcher::clientsChanged, [&] { ++announced; });
    // As a window manager writes them: a raise restacks, a new window is listed.
    auto write = [&](X11Atom list, std::vector<xcb_window_t> windows) {
        xcb_change_property(m_connection->get(), XCB_PROP_MODE_REPLACE, m_connection->root(),
                            m_connection->atom(list), XCB_ATOM_WINDOW, 32,
                            std::uint32_t(windows.size()), windows.data());
        xcb_flush(m_connection->get());
    };
    write(X11Atom::_NET_CLIENT_LIST_STACKING, {1, 2});
    write(X11Atom::_NET_CLIENT_LIST_STACKING, {2, 1});
    write(X11Atom::_NET_CLIENT_LIST, {1, 2, 3});
    // Once the server has taken the writes, and the watcher has read what
    // came after them, it has announced them.
    std::free(xcb_get_input_focus_reply(m_connection->get(),
                                        xcb_get_input_focus(m_connection->get()), nullptr));
    ASSERT_TRUE(watcher.serverTime(after(2s)));
    QCoreApplication::processEvents();
    EXPECT_EQ(announced, 1);
    // The mirror still learns of the new order.
    EXPECT_TRUE(watcher.takeChanges().desktop);
}
