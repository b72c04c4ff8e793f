#pragma once

namespace quadrel {

/// The application's entry in its module: given the program's arguments, it
/// runs Quadrel or hands an action to the running instance, and returns the
/// exit status.
using ApplicationEntry = int (*)(int argc, char** argv);
inline constexpr const char* applicationEntryName = "quadrelApplicationMain";

/// Loads the application module installed with this program and runs its
/// entry; says why on standard error and returns 1 when it cannot be loaded.
int runApplicationModule(int argc, char** argv);

} // namespace quadrel
