/*
 * Checks which help page is chosen and what opening it reports. The choice is tested as a table of
 * page locations plus whether the program runs from its build tree. Opening is tested with a fake
 * opener that records the address and returns a set result.
 */
#include "shell/HelpPage.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace quadrel;

TEST(HelpPage, ARunFromTheBuildFolderOpensThatBuildsPageElseOnlyTheInstalledOne) {
    struct Case {
        HelpPageLocations locations;
        QString chosen;
    };
    const QString installed = "/usr/share/quadrel/help.html";
    const QString build = "/src/build/data/quadrel/help.html";
    const QString source = "/src/data/help.html";
    const Case cases[] = {
        {{installed, build, source, true}, build},
        {{installed, {}, source, true}, source},
        {{installed, {}, {}, true}, installed},
        {{installed, build, source, false}, installed},
        // Installed elsewhere, a build folder's page is never opened.
        {{{}, build, source, false}, {}},
        {{{}, {}, source, false}, {}},
        {{{}, {}, {}, false}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseHelpPage(c.locations), c.chosen)
            << c.locations.runsFromBuildTree << " " << c.chosen.toStdString();
}

TEST(HelpPage, OpensTheChosenPageOrSaysWhyNot) {
    QList<QUrl> opened;
    // Makes an opener that notes each address it is given and then succeeds or fails as told.
    const auto opener = [&](bool works) {
        return [&opened, works](const QUrl& url) {
            opened << url;
            return works;
        };
    };
    EXPECT_EQ(openHelpPage({{}, "/b/help.html", {}, true}, opener(true)), std::nullopt);
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile("/b/help.html")});

    // With no page to choose, the opener must not be called, so the list keeps its single entry.
    EXPECT_EQ(openHelpPage({}, opener(true)), "Quadrel's help page is not installed.");
    EXPECT_EQ(opened.size(), 1) << "nothing to open";
    EXPECT_EQ(openHelpPage({{}, "/b/help.html", {}, true}, opener(false)),
              "No program could open the help page (/b/help.html).");
}
