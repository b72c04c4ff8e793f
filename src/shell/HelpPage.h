#pragma once

#include <QString>

#include <functional>
#include <optional>

class QUrl;

namespace quadrel {

/// The places Quadrel's help page can be; an empty path is a place without one.
struct HelpPageLocations {
    /// quadrel/help.html in the data folder beside the program (as `cmake
    /// --install` and the package put it).
    QString installed;
    /// The copy in the folder Quadrel was built in.
    QString build;
    /// The page in the source tree Quadrel was built from.
    QString source;
    /// Quadrel runs from its build folder (as ./run starts it).
    bool runsFromBuildTree = false;

    friend bool operator==(const HelpPageLocations&, const HelpPageLocations&) = default;
};

/// The help page to open: a Quadrel run from its build folder opens that
/// build's page (an installed one may be of another version); otherwise only
/// the installed page: the folders it was built in may be anyone's now. Of
/// the build's, the copy in the build folder comes before the source tree's.
/// Empty when there is none at all.
QString chooseHelpPage(const HelpPageLocations& locations);

/// Where this Quadrel's help page can be, beside the running program and in
/// the folders it was built in; only files that exist are named.
HelpPageLocations helpPageLocations();

/// Opens the chosen help page with `openUrl`. None when it opened; else the
/// sentence that tells the user why not (there is no page, or nothing opened it).
std::optional<QString> openHelpPage(const HelpPageLocations& locations,
                                    const std::function<bool(const QUrl&)>& openUrl);

} // namespace quadrel
