// Which window managers a test run covers, and why the others are skipped.
#include "WindowManagers.h"

#include <gtest/gtest.h>

using namespace quadrel::test;

namespace {

WindowManager installed() {
    WindowManager manager;
    manager.name = QStringLiteral("present");
    manager.package = QStringLiteral("present-wm");
    manager.program = QStringLiteral("sh");
    return manager;
}

} // namespace

TEST(WindowManagers, TheSelectionPicksByNameAndMissingOnesSayWhatToInstall) {
    WindowManager missing = installed();
    missing.name = QStringLiteral("absent");
    missing.package = QStringLiteral("absent-wm");
    missing.program = QStringLiteral("quadrel-no-such-window-manager");
    struct Case {
        const char* selection;
        bool presentRuns;
    };
    for (const Case& c : {Case{"", true}, Case{"present", true}, Case{" absent , present ", true},
                          Case{"absent", false}, Case{"presentx", false}}) {
        EXPECT_EQ(!reasonToSkip(installed(), c.selection).has_value(), c.presentRuns)
            << c.selection;
    }
    EXPECT_EQ(reasonToSkip(installed(), "absent").value_or(QString()),
              "present is not in QUADREL_TEST_WMS (absent)");
    // Chosen or not, a missing one never runs, and names its package.
    for (const char* selection : {"", "absent"})
        EXPECT_EQ(reasonToSkip(missing, selection).value_or(QString()),
                  "absent is not installed (Debian package absent-wm)");
}

TEST(WindowManagers, EveryChosenNameIsKnown) {
    // A misspelt name would quietly skip every case.
    const QStringList chosen =
        QString::fromLocal8Bit(qgetenv("QUADREL_TEST_WMS")).split(u',', Qt::SkipEmptyParts);
    for (const QString& name : chosen)
        EXPECT_TRUE(windowManagerNamed(name.trimmed()))
            << "QUADREL_TEST_WMS names " << name.toStdString() << ", which the tests do not know";
}
