/*
 * Picks one help page out of three possible files and hands it to the caller's opener.
 * helpPageLocations turns a candidate that is no existing file into an empty path, chooseHelpPage
 * then decides by emptiness alone without touching the disk, and openHelpPage turns an empty
 * choice or a refused opening into a translated sentence.
 */
#include "shell/HelpPage.h"

#include "platform/ProgramData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace quadrel {

namespace {

QString existing(const QString& path) {
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace

QString chooseHelpPage(const HelpPageLocations& locations) {
    const QString& build = !locations.build.isEmpty() ? locations.build : locations.source;
    if (locations.runsFromBuildTree && !build.isEmpty())
        return build;
    // Also reached from a build folder when both of its pages are missing; the result may be
    // empty.
    return locations.installed;
}

HelpPageLocations helpPageLocations() {
    const ProgramPlace program = runningProgram();
    const QString buildFolder = QDir::cleanPath(QStringLiteral(QUADREL_BUILD_DIR));
    return {
        .installed = existing(program.installed(QStringLiteral("quadrel/help.html"))),
        .build = existing(buildFolder + QStringLiteral("/data/quadrel/help.html")),
        .source = existing(QStringLiteral(QUADREL_SOURCE_DIR "/data/help.html")),
        .runsFromBuildTree = program.runsFromBuildFolder(),
    };
}

std::optional<QString> openHelpPage(const HelpPageLocations& locations,
                                    const std::function<bool(const QUrl&)>& openUrl) {
    const QString page = chooseHelpPage(locations);
    if (page.isEmpty())
        return QCoreApplication::translate("quadrel::HelpPage",
                                           "Quadrel's help page is not installed.");
    if (!openUrl(QUrl::fromLocalFile(page)))
        return QCoreApplication::translate("quadrel::HelpPage",
                                           "No program could open the help page (%1).")
            .arg(page);
    // None means success: a caller that tests the optional for truth is testing for failure.
    return std::nullopt;
}

} // namespace quadrel
