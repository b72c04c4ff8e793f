// The shared connection against a bare X server: what one thread leaves
// unsent must never hold up the rest of the desktop.
#include "TestDesktop.h"

#include "platform/x11/X11DesktopReader.h"
#include "platform/x11/X11PanelWindowing.h"

#include <gtest/gtest.h>

#include <future>
#include <tuple>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

Deadline after(std::chrono::milliseconds duration) {
    return std::chrono::steady_clock::now() + duration;
}

/// Holds the server for itself, as a screenshot tool or a busy window manager does.
class ServerGrab {
public:
    explicit ServerGrab(const QByteArray& display)
        : m_connection(XcbConnection::open(display)) {
        xcb_grab_server(m_connection->get());
        m_held = bool(m_connection->reply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus(m_connection->get()), after(2s)));
    }
    ~ServerGrab() { release(); }
    bool isHeld() const { return m_held; }
    void release() {
        xcb_ungrab_server(m_connection->get());
        xcb_flush(m_connection->get());
    }

private:
    std::shared_ptr<XcbConnection> m_connection;
    bool m_held = false;
};

} // namespace

TEST(XcbConnection, AGrabEndsWithItsReadEvenWhenTheReadGaveUpWaiting) {
    TestDesktop desktop(false);
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    auto connection = XcbConnection::open(desktop.display());
    auto third = XcbConnection::open(desktop.display());
    ASSERT_TRUE(connection && third);
    X11DesktopReader reader(connection);

    // Another program holds the server: a read on our connection waits for
    // its answer, holding the connection's waiting turn all the while.
    auto other = std::make_unique<ServerGrab>(desktop.display());
    ASSERT_TRUE(other->isHeld());
    const std::uint64_t before = connection->turnsTaken();
    auto stalled = std::async(std::launch::async, [&] {
        return bool(connection->reply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus(connection->get()), after(10s)));
    });
    ASSERT_TRUE(eventually([&] { return connection->turnsTaken() > before; }));

    // A frame read of many windows under its own grab: more requests than
    // xcb's buffer holds (16 kB), so the grab goes out before the read is
    // over, yet few enough for the socket to take while the server does not
    // read them. The read gives up waiting for its turn.
    const QList<xcb_window_t> windows(120, connection->root());
    const auto reads = reader.readClients(windows, X11DesktopReader::Detail::frame, after(200ms));
    EXPECT_EQ(reads.front().failure, WindowFailure::timedOut);

    other.reset();
    ASSERT_TRUE(stalled.get());
    // The end of the read's grab went out with it: everyone else is answered.
    EXPECT_TRUE(
        third->reply<xcb_get_input_focus_reply_t>(xcb_get_input_focus(third->get()), after(1s)));
    xcb_flush(connection->get());
}

TEST(XcbConnection, ThePanelsReadsGiveUpWhileAnotherProgramHoldsTheServer) {
    TestDesktop desktop(false);
    ASSERT_TRUE(desktop.error().isEmpty()) << desktop.error().toStdString();
    // The toolkit's connection, as the panel is given it.
    const auto toolkit = connectToDisplay(desktop.display());
    ASSERT_TRUE(toolkit);
    X11PanelWindowing windowing(toolkit->connection, desktop.display(), {});

    auto other = std::make_unique<ServerGrab>(desktop.display());
    ASSERT_TRUE(other->isHeld());
    auto asked = std::async(std::launch::async, [&] {
        return std::tuple(windowing.isActive(toolkit->root), windowing.isCompositing(),
                          windowing.pointerPosition());
    });
    EXPECT_EQ(asked.wait_for(1s), std::future_status::ready);
    other.reset();
    EXPECT_EQ(asked.get(), std::tuple(false, false, std::optional<QPoint>()));
    xcb_disconnect(toolkit->connection);
}
