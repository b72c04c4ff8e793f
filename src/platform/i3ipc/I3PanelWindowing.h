#pragma once

#include "platform/PanelWindowing.h"
#include "platform/i3ipc/I3WindowSystem.h"

#include <QString>

namespace quadrel {

/// Quadrel's own windows in a sway session, where a Wayland client cannot
/// place itself: the compositor floats them, and keeps the panel on every
/// workspace and centred on the output that has the focus, by rules made for
/// this process alone. There is no pointer position to read.
class I3PanelWindowing : public PanelWindowing {
public:
    /// `panelTitle` is the title of the floating panel's window; `appId`
    /// the application id Quadrel's windows carry.
    I3PanelWindowing(I3WindowSystem& windows, QString panelTitle, QString appId);

    void prepareFloating(quintptr window) override;
    void activate(quintptr window) override;
    bool isActive(quintptr window) const override;
    bool isCompositing() const override { return true; }
    std::optional<QPoint> pointerPosition() const override { return std::nullopt; }

    /// The rules, as sway's command language spells them (for tests).
    static QStringList rulesFor(std::int32_t process, const QString& appId,
                                const QString& panelTitle);

private:
    /// Our container whose title is `title`; none when it is not mapped.
    std::optional<WindowId> containerTitled(const QString& title) const;

    I3WindowSystem& m_windows;
    QString m_panelTitle;
    QString m_appId;
    bool m_rulesMade = false;
};

} // namespace quadrel
