#pragma once

#include "split/Rect.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

#include <chrono>
#include <optional>

namespace quadrel::test {

/// A second pair of eyes on a test desktop: reads what the X server and the
/// window manager say about the managed windows with plain xcb calls of its
/// own, so the tests can check what Quadrel reports against it.
class DesktopProbe {
public:
    explicit DesktopProbe(const QByteArray& display);
    ~DesktopProbe();
    DesktopProbe(const DesktopProbe&) = delete;
    DesktopProbe& operator=(const DesktopProbe&) = delete;

    bool isConnected() const { return m_connection != nullptr; }

    /// The managed client titled `title` (_NET_WM_NAME, else WM_NAME), if any.
    std::optional<xcb_window_t> client(const QString& title) const;
    /// The same among the clients of _NET_CLIENT_LIST_STACKING.
    std::optional<xcb_window_t> stackedClient(const QString& title) const;
    /// The frame the user sees: the client's area in root coordinates
    /// widened by its _NET_FRAME_EXTENTS.
    std::optional<Rect> visibleFrame(xcb_window_t client) const;
    std::optional<Rect> visibleFrame(const QString& title) const;
    /// The window manager's outermost window around the client, borders included.
    std::optional<Rect> decoratedFrame(xcb_window_t client) const;
    /// The titles of the managed clients, for messages.
    QStringList titles() const;
    /// Managed clients, topmost first, as the server stacks their frames.
    QList<xcb_window_t> stackingTopFirst() const;
    std::optional<xcb_window_t> activeWindow() const;
    /// The window manager's _NET_WORKAREA of the first desktop.
    std::optional<Rect> workArea() const;
    /// Iconic (WM_STATE) or hidden (_NET_WM_STATE_HIDDEN).
    bool isIconic(xcb_window_t client) const;
    /// Maximized both ways (_NET_WM_STATE).
    bool isMaximized(xcb_window_t client) const;
    /// Asks the window manager to maximize the client both ways.
    void maximize(xcb_window_t client) const;
    /// From now on, sees the requests sent to the window manager as messages
    /// to the root window, as a pager does.
    void watchRootMessages();
    /// Waits until a root message of this type about `client` came, at most `timeout`.
    bool awaitRootMessage(xcb_window_t client, const char* type, std::chrono::milliseconds timeout);
    /// Where the client stands, for failure messages: whether it exists,
    /// which of the window manager's lists hold it, its WM_STATE and frame.
    QString describe(xcb_window_t client) const;

private:
    xcb_atom_t atom(const char* name) const;
    QList<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property) const;
    QString title(xcb_window_t window) const;

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace quadrel::test
