#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>

namespace quadrel {

// Every atom the X11 layer uses, interned once per connection.
#define QUADREL_X11_ATOMS(X)                                                                       \
    X(UTF8_STRING)                                                                                 \
    X(WM_STATE)                                                                                    \
    X(WM_CHANGE_STATE)                                                                             \
    X(WM_PROTOCOLS)                                                                                \
    X(WM_TAKE_FOCUS)                                                                               \
    X(_NET_WM_PING)                                                                                \
    X(_NET_SUPPORTED)                                                                              \
    X(_NET_SUPPORTING_WM_CHECK)                                                                    \
    X(_NET_CLIENT_LIST)                                                                            \
    X(_NET_CLIENT_LIST_STACKING)                                                                   \
    X(_NET_ACTIVE_WINDOW)                                                                          \
    X(_NET_CURRENT_DESKTOP)                                                                        \
    X(_NET_WORKAREA)                                                                               \
    X(_NET_WM_NAME)                                                                                \
    X(_NET_WM_PID)                                                                                 \
    X(_NET_WM_ICON)                                                                                \
    X(_NET_WM_STATE)                                                                               \
    X(_NET_WM_STATE_HIDDEN)                                                                        \
    X(_NET_WM_STATE_FULLSCREEN)                                                                    \
    X(_NET_WM_STATE_MAXIMIZED_VERT)                                                                \
    X(_NET_WM_STATE_MAXIMIZED_HORZ)                                                                \
    X(_NET_WM_STATE_SHADED)                                                                        \
    X(_NET_WM_STATE_SKIP_TASKBAR)                                                                  \
    X(_NET_WM_WINDOW_TYPE)                                                                         \
    X(_NET_WM_WINDOW_TYPE_NORMAL)                                                                  \
    X(_NET_WM_WINDOW_TYPE_DIALOG)                                                                  \
    X(_NET_WM_WINDOW_TYPE_UTILITY)                                                                 \
    X(_NET_WM_WINDOW_TYPE_TOOLBAR)                                                                 \
    X(_NET_WM_WINDOW_TYPE_MENU)                                                                    \
    X(_NET_WM_WINDOW_TYPE_SPLASH)                                                                  \
    X(_NET_WM_WINDOW_TYPE_DOCK)                                                                    \
    X(_NET_WM_WINDOW_TYPE_DESKTOP)                                                                 \
    X(_NET_WM_WINDOW_TYPE_NOTIFICATION)                                                            \
    X(_NET_WM_WINDOW_TYPE_POPUP_MENU)                                                              \
    X(_NET_WM_WINDOW_TYPE_DROPDOWN_MENU)                                                           \
    X(_NET_WM_WINDOW_TYPE_TOOLTIP)                                                                 \
    X(_NET_WM_WINDOW_TYPE_COMBO)                                                                   \
    X(_NET_WM_WINDOW_TYPE_DND)                                                                     \
    X(_NET_WM_DESKTOP)                                                                             \
    X(_NET_WM_ALLOWED_ACTIONS)                                                                     \
    X(_NET_WM_ACTION_MOVE)                                                                         \
    X(_NET_WM_ACTION_RESIZE)                                                                       \
    X(_NET_WM_STRUT)                                                                               \
    X(_NET_WM_STRUT_PARTIAL)                                                                       \
    X(_NET_FRAME_EXTENTS)                                                                          \
    X(_NET_MOVERESIZE_WINDOW)                                                                      \
    X(_NET_RESTACK_WINDOW)                                                                         \
    X(_NET_REQUEST_FRAME_EXTENTS)                                                                  \
    X(_GTK_FRAME_EXTENTS)                                                                          \
    X(_GTK_APPLICATION_ID)                                                                         \
    X(_GTK_WORKAREAS_D0)                                                                           \
    X(_KDE_NET_WM_DESKTOP_FILE)                                                                    \
    X(_QUADREL_TIMESTAMP)

enum class X11Atom : std::size_t {
#define QUADREL_X11_ATOM_ENUM(name) name,
    QUADREL_X11_ATOMS(QUADREL_X11_ATOM_ENUM)
#undef QUADREL_X11_ATOM_ENUM
        count
};

/// The interned atoms of one connection; immutable once made, so any thread may read them.
class X11Atoms {
public:
    /// Sends every InternAtom request, then reads the replies: one round trip.
    static X11Atoms intern(xcb_connection_t* connection);

    xcb_atom_t operator[](X11Atom atom) const { return m_values[static_cast<std::size_t>(atom)]; }

private:
    std::array<xcb_atom_t, static_cast<std::size_t>(X11Atom::count)> m_values{};
};

} // namespace quadrel
