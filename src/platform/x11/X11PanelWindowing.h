#pragma once

#include "platform/PanelWindowing.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace quadrel {

/// The panel's needs over X11 and EWMH: _NET_WM_STATE (above, sticky, skip
/// taskbar and pager) and _NET_WM_DESKTOP 0xFFFFFFFF set before mapping,
/// _NET_ACTIVE_WINDOW with a fresh server timestamp, and the owner of
/// _NET_WM_CM_S<screen> telling whether a compositor runs. Works on the
/// toolkit's own connection, so that its requests follow the toolkit's
/// creation and mapping of the same window in order. Called on the main
/// thread: no read waits for the server longer than 100 ms, and one that
/// gets no answer in time counts as none (no states to keep, not active, no
/// compositor, no pointer position).
class X11PanelWindowing : public PanelWindowing {
public:
    /// The server's current time, none when it cannot be had in time.
    using ServerTime = std::function<std::optional<xcb_timestamp_t>()>;

    /// `displayName` names the screen (":0.1" is screen 1) whose root and
    /// compositor are meant.
    X11PanelWindowing(xcb_connection_t* toolkitConnection, const QByteArray& displayName,
                      ServerTime serverTime);
    /// Waits for a question about the server's time under way.
    ~X11PanelWindowing() override;

    void prepareFloating(quintptr window) override;
    void activate(quintptr window) override;
    bool isActive(quintptr window) const override;
    bool isCompositing() const override;
    std::optional<QPoint> pointerPosition() const override;

private:
    void sendActivation(xcb_window_t window, xcb_timestamp_t time);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_NONE;
    ServerTime m_serverTime;
    xcb_atom_t m_state = XCB_ATOM_NONE;
    xcb_atom_t m_above = XCB_ATOM_NONE;
    xcb_atom_t m_sticky = XCB_ATOM_NONE;
    xcb_atom_t m_skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t m_skipPager = XCB_ATOM_NONE;
    xcb_atom_t m_desktop = XCB_ATOM_NONE;
    xcb_atom_t m_activeWindow = XCB_ATOM_NONE;
    xcb_atom_t m_compositor = XCB_ATOM_NONE;
    /// Where the server's time is asked, one question at a time.
    QThreadPool m_timeReads;
    /// Expires with this object: an answer that comes after is dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quadrel
