#pragma once

#include "platform/kwin/KWinScreens.h"
#include "platform/kwin/KWinScriptChannel.h"
#include "platform/kwin/KWinWindowSystem.h"

#include <QString>

#include <future>
#include <memory>
#include <variant>

class QThread;

namespace quadrel {

/// The window system and screens of KDE Plasma, through Quadrel's script
/// inside KWin over the session bus.
class KWinPlatform {
public:
    /// What opening waits for (the script loaded and answering, KWin's
    /// version), done on any thread.
    struct Connected {
        std::shared_ptr<KWinScriptChannel> channel;
        QString version;
        std::shared_future<DesktopEntryIndex> entries;
    };

    /// Loads the script into KWin (`options.scriptPath` empty: the one
    /// beside the program, or, run from the build folder, that build's) and
    /// reads KWin's version, waiting for KWin; the channel ends up belonging
    /// to `home`'s thread. The sentence that says why, when KWin does not
    /// answer or does not run the script.
    static std::variant<Connected, QString> connect(KWinScriptChannel::Options options,
                                                    QThread* home);
    /// The platform over what `connect` made, on `home`'s thread; waits for nothing.
    static std::unique_ptr<KWinPlatform> finish(Connected connected);

    /// Both at once, on this thread.
    static std::unique_ptr<KWinPlatform> open(const KWinScriptChannel::Options& options,
                                              QString* problem = nullptr);
    /// On the bus at `busAddress` (empty: the session bus), under a script
    /// name of this opening's own.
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

/// Where the script is: quadrel/kwin/window-control.js beside the program
/// (../share from its folder), or the build folder's copy for a Quadrel run
/// from there. Empty when there is none.
QString kwinScriptLocation();

} // namespace quadrel
