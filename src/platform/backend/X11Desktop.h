#pragma once

#include "platform/backend/DesktopBackends.h"

namespace quadrel {

/// The X11 backend, opened on its own: what needs no other backend (a look
/// at an X11 desktop) links none of theirs.
std::unique_ptr<DesktopPlatform> openX11Desktop(const SessionFacts& facts,
                                                const PlatformOptions& options);

/// Connects to the X server ahead, on any thread; see `connectBackend`.
PlatformOpening connectX11Desktop(const SessionFacts& facts, const PlatformOptions& options);

} // namespace quadrel
