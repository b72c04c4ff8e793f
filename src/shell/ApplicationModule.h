#pragma once

namespace quadrel {

/// The application's entry in its module: given the program's arguments and
/// the wire name of the action asked for (null for none), it hands the action
/// to the running instance or runs Quadrel, and returns the exit status.
using ApplicationEntry = int (*)(int argc, char** argv, const char* action);
inline constexpr const char* applicationEntryName = "quadrelApplicationMain";

/// The module's --diagnose, for a desktop the command does not open itself
/// (over the session bus or a compositor's socket, whose libraries only the
/// module loads): chooses and opens the backend, and returns the exit status.
using DiagnoseEntry = int (*)();
inline constexpr const char* diagnoseEntryName = "quadrelDiagnoseMain";

/// Loads the application module installed with this program and runs its
/// entry; says why on standard error and returns 1 when it cannot be loaded.
int runApplicationModule(int argc, char** argv, const char* action);
/// Likewise, its --diagnose.
int runDiagnoseModule();

} // namespace quadrel
