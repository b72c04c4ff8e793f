#pragma once

#include "platform/Screens.h"
#include "platform/kwin/KWinScriptChannel.h"
#include "platform/kwin/KWinWindows.h"

#include <memory>
#include <optional>

namespace quadrel {

/// KWin's outputs, the active one first, each with its usable area on the
/// current virtual desktop (panels left out). Kept until the script tells
/// that outputs, panels or the desktop changed.
class KWinScreens : public Screens {
    Q_OBJECT

public:
    explicit KWinScreens(std::shared_ptr<KWinScriptChannel> channel, QObject* parent = nullptr);

    QList<ScreenGeometry> screens() const override;
    /// The outputs in the same order, with their names.
    QList<KWinOutput> outputs() const;

private:
    std::shared_ptr<KWinScriptChannel> m_channel;
    mutable std::optional<QList<KWinOutput>> m_kept;
};

} // namespace quadrel
