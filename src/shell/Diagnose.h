#pragma once

namespace quadrel {

/// What a user attaches to a bug report: first the backend chosen for this
/// session and why, then the window manager (or compositor), the screens and
/// the windows the picker would list, one tab-separated fact per line on
/// standard output. Needs a QCoreApplication. Returns the exit status.
int diagnose();

} // namespace quadrel
