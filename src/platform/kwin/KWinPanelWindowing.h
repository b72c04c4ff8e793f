#pragma once

#include "platform/PanelWindowing.h"
#include "platform/kwin/KWinScriptChannel.h"

#include <QSet>

namespace quadrel {

/// Quadrel's own windows on Wayland under KWin, where a client cannot place
/// itself or stay above others: once a floating window (the panel, the
/// tray's popup) is shown, Quadrel's script in KWin keeps it above the other
/// windows and out of the task bar, centres it on the active output and
/// activates it, finding it by its title among the windows of Quadrel's
/// own process. Nothing here waits for KWin. There is no pointer position
/// to read.
class KWinPanelWindowing : public PanelWindowing {
public:
    explicit KWinPanelWindowing(KWinScriptChannel& channel);

    void prepareFloating(quintptr window) override;
    void activate(quintptr window) override;
    bool isActive(quintptr window) const override;
    bool isCompositing() const override { return true; }
    std::optional<QPoint> pointerPosition() const override { return std::nullopt; }

private:
    KWinScriptChannel& m_channel;
    QSet<quintptr> m_floating;
};

} // namespace quadrel
