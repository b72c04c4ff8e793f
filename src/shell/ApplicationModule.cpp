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

} // namespace

int runApplicationModule(int argc, char** argv, const char* action) {
    // Loaded for the life of the process: it owns the application to the end.
    QLibrary module(modulePath());
    module.setLoadHints(QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<ApplicationEntry>(module.resolve(applicationEntryName));
    if (!entry) {
        QTextStream(stderr) << "Quadrel could not load its application module: "
                            << module.errorString() << "\n";
        return 1;
    }
    return entry(argc, argv, action);
}

} // namespace quadrel
