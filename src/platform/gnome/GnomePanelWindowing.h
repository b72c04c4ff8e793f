#pragma once

#include "platform/PanelWindowing.h"
#include "platform/gnome/GnomeScreens.h"
#include "platform/gnome/GnomeWindowSystem.h"

#include <QString>
#include <QTimer>

namespace quadrel {

/// Quadrel's own windows under GNOME Shell on Wayland, where a client cannot
/// place itself: the extension centres the floating panel (a tool window) on
/// the monitor that has the focus, keeps it above the other windows on every
/// workspace and activates it. There is no pointer position to read.
class GnomePanelWindowing : public PanelWindowing {
public:
    GnomePanelWindowing(GnomeWindowSystem& windows, GnomeScreens& screens);

    void prepareFloating(quintptr) override {}
    void activate(quintptr window) override;
    bool isActive(quintptr window) const override;
    bool isCompositing() const override { return true; }
    std::optional<QPoint> pointerPosition() const override { return std::nullopt; }

    /// Where a frame of this size stands centred in the work area of the
    /// monitor with the focus (else the primary one); none without monitors.
    static std::optional<Rect> centredOnFocusedMonitor(const QList<GnomeMonitor>& monitors,
                                                       double width, double height);

    /// How to bind Quadrel's commands in GNOME's keyboard settings.
    static QString shortcutsNote();

private:
    /// Places and activates the window once the Shell shows it; whether it did.
    bool activateShown(quintptr window);

    GnomeWindowSystem& m_windows;
    GnomeScreens& m_screens;
    /// A window is first exposed before the Shell shows it: it is looked for
    /// again on this timer, a bounded number of times.
    QTimer m_lookAgain;
    quintptr m_awaited = 0;
    int m_looksLeft = 0;
};

} // namespace quadrel
