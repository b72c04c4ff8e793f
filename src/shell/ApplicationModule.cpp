#include "shell/ApplicationModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTextStream>

namespace quadrel {

namespace {

/// The module beside this program's installed location, else beside the
/// program itself (as in a build folder). Only this program's own location
/// is consulted: nothing in the environment can point it elsewhere.
QString modulePath() {
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QDir folder = QFileInfo(program).absoluteDir();
    const QString installed = QDir::cleanPath(
        folder.filePath(QStringLiteral(QUADREL_MODULE_FROM_COMMAND "/" QUADREL_MODULE_FILE)));
    if (QFileInfo::exists(installed))
        return installed;
    return folder.filePath(QStringLiteral(QUADREL_MODULE_FILE));
}

/// The module's entry of that name; none (after saying why) when it cannot be loaded.
QFunctionPointer moduleEntry(const char* name) {
    // Loaded for the life of the process: it owns the application to the end.
    QLibrary module(modulePath());
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer entry = module.resolve(name);
    if (!entry)
        QTextStream(stderr) << "Quadrel could not load its application module: "
                            << module.errorString() << "\n";
    return entry;
}

} // namespace

int runApplicationModule(int argc, char** argv, const char* action) {
    const auto entry = reinterpret_cast<ApplicationEntry>(moduleEntry(applicationEntryName));
    return entry ? entry(argc, argv, action) : 1;
}

int runDiagnoseModule() {
    const auto entry = reinterpret_cast<DiagnoseEntry>(moduleEntry(diagnoseEntryName));
    return entry ? entry() : 1;
}

} // namespace quadrel
