#pragma once

#include "platform/Screens.h"
#include "platform/WindowSystem.h"
#include "platform/backend/BackendChoice.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quadrel {

class GnomePlatform;
class I3IpcPlatform;
class KWinPlatform;
class X11Platform;

/// Window control on the chosen desktop.
class DesktopPlatform {
public:
    virtual ~DesktopPlatform() = default;
    /// "x11", "i3ipc", or "none".
    virtual QString backend() const = 0;
    virtual WindowSystem& windowSystem() = 0;
    virtual Screens& screens() = 0;
    /// What --diagnose says of the desktop before the windows: tab-separated
    /// facts, one a line, or the one sentence that says why its windows
    /// cannot be controlled.
    struct Description {
        QStringList lines;
        std::optional<QString> problem;
    };
    virtual Description describe() = 0;

    /// The X11 layer, for what only it can give Quadrel's own windows there.
    virtual X11Platform* x11Platform() { return nullptr; }
    /// The i3 IPC layer, likewise.
    virtual I3IpcPlatform* i3Platform() { return nullptr; }
    /// The KWin layer, likewise.
    virtual KWinPlatform* kwinPlatform() { return nullptr; }
    /// GNOME Shell's, likewise.
    virtual GnomePlatform* gnomePlatform() { return nullptr; }
};

/// How the chosen platform is opened.
struct PlatformOptions {
    /// Follow the desktop's changes (a program that looks once need not).
    bool watched = true;
};

/// A platform where windows cannot be controlled: every request fails as
/// unavailable, and `reason` says why.
std::unique_ptr<DesktopPlatform> unavailablePlatform(const QString& reason);

/// Opens the chosen backend; none when it does not answer (the X server or
/// the compositor's socket is not there).
std::unique_ptr<DesktopPlatform> openBackend(const BackendChoice& choice, const SessionFacts& facts,
                                             const PlatformOptions& options);

/// Opens a platform on the application's thread without waiting for the
/// desktop: made by `connectBackend`, once that waited.
using PlatformOpening = std::function<std::unique_ptr<DesktopPlatform>()>;

/// The part of opening the chosen backend that waits for the desktop (an X
/// server another program holds answers nobody), on any thread. What it
/// returns is called on the application's thread and gives what
/// `openBackend` gives.
PlatformOpening connectBackend(const BackendChoice& choice, const SessionFacts& facts,
                               const PlatformOptions& options);

} // namespace quadrel
