#pragma once

#include "platform/PanelWindowing.h"
#include "platform/gnome/GnomeWindowSystem.h"

#include <QString>

namespace quadrel {

/// Quadrel's own windows under GNOME Shell on Wayland, where a client cannot
/// place itself: Quadrel's extension centres the floating panel (a tool
/// window) on the monitor with the pointer as the Shell first shows it,
/// keeps it above the other windows on every workspace, and activates
/// Quadrel's windows. Every request is sent without waiting for an answer:
/// the Shell finds the window by its process and title. There is no pointer
/// position to read.
class GnomePanelWindowing : public PanelWindowing {
public:
    explicit GnomePanelWindowing(GnomeWindowSystem& windows);

    void prepareFloating(quintptr window) override;
    void activate(quintptr window) override;
    bool isActive(quintptr window) const override;
    bool isCompositing() const override { return true; }
    std::optional<QPoint> pointerPosition() const override { return std::nullopt; }

    /// How to bind Quadrel's commands in GNOME's keyboard settings.
    static QString shortcutsNote();

private:
    GnomeWindowSystem& m_windows;
};

} // namespace quadrel
