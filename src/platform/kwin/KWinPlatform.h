#pragma once

#include "platform/kwin/KWinScreens.h"
#include "platform/kwin/KWinWindowSystem.h"

#include <QString>

#include <memory>

namespace quadrel {

/// The window system and screens of KDE Plasma, through Quadrel's script
/// inside KWin over the session bus.
class KWinPlatform {
public:
    /// Loads the script into the KWin on the bus at `busAddress` (empty: the
    /// session bus); null, with the sentence that says why in `problem`,
    /// when KWin does not answer or does not run it. `scriptPath` empty:
    /// the installed script (or, run from the build folder, that build's).
    static std::unique_ptr<KWinPlatform> open(const QString& busAddress = {},
                                              QString* problem = nullptr,
                                              const QString& scriptPath = {});
    ~KWinPlatform();

    /// KWin's version, as it says ("5.27.5"); empty when it does not say.
    const QString& version() const { return m_version; }
    /// The scripting API the script found: 5 or 6.
    int apiVersion() const { return m_channel->apiVersion(); }
    KWinScriptChannel& channel() const { return *m_channel; }
    KWinWindowSystem& windowSystem() const { return *m_windowSystem; }
    KWinScreens& screens() const { return *m_screens; }

private:
    KWinPlatform() = default;

    std::shared_ptr<KWinScriptChannel> m_channel;
    QString m_version;
    std::unique_ptr<KWinWindowSystem> m_windowSystem;
    std::unique_ptr<KWinScreens> m_screens;
};

/// Where the script is: quadrel/kwin/window-control.js in the XDG data
/// folders, or the build folder's copy for a Quadrel run from there (as the
/// help page is found). Empty when there is none.
QString kwinScriptLocation();

} // namespace quadrel
