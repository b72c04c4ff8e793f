#pragma once

#include "platform/backend/DesktopBackends.h"

namespace quadrel {

/// Opens the chosen backend for one look at the desktop (`openBackend`, or
/// one backend's own opening); none when it does not answer.
using DiagnoseOpening = std::unique_ptr<DesktopPlatform> (*)(const BackendChoice&,
                                                             const SessionFacts&,
                                                             const PlatformOptions&);

/// What a user attaches to a bug report: first the backend chosen for this
/// session and why, then the window manager (or compositor), the screens and
/// the windows the picker would list, one tab-separated fact per line on
/// standard output. Needs a QCoreApplication. Returns the exit status.
int diagnose(const SessionFacts& facts, const BackendChoice& choice, DiagnoseOpening open);

} // namespace quadrel
