// Which of the extension's two flavours Quadrel names for the Shell that runs.
#include "platform/gnome/GnomeExtensions.h"
#include "platform/gnome/GnomeWindowSystem.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quadrel;

// Each row passes through majorOf and then uuidFor, so it checks both steps together: "44.10" must
// end at the legacy uuid and "45.0" at the modern one, which puts the change between majors 44 and
// 45.
TEST(GnomeExtensions, TheShellsVersionChoosesTheFlavour) {
    const struct {
        const char* version;
        // Left null where no flavour may be named: for text with nothing before the dot, no
        // digits, a leading minus or a number beyond 32 bits. Qt compares a null QString equal to
        // an empty one, so either passes.
        QString uuid;
    } cases[] = {
        {"43.9", GnomeExtensions::legacyUuid},
        {"44.10", GnomeExtensions::legacyUuid},
        {"42.2", GnomeExtensions::legacyUuid}, // older than either: the nearer one
        {"45.0", GnomeExtensions::modernUuid},
        {"48.7", GnomeExtensions::modernUuid},
        {"49.rc", GnomeExtensions::modernUuid},
        {"50", GnomeExtensions::modernUuid},
        {"", {}},
        {".1", {}},
        {"shell", {}},
        {"-48.1", {}},
        {"4800000000000.1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GnomeExtensions::uuidFor(GnomeExtensions::majorOf(c.version)), c.uuid)
            << c.version;
    // Were the two uuids equal, the rows above could not tell one flavour from the other.
    EXPECT_NE(GnomeExtensions::legacyUuid, GnomeExtensions::modernUuid);
}

// Each built flavour names only versions of the Shell for which Quadrel names
// that flavour, under the uuid it is built with.
TEST(GnomeExtensions, EachFlavourDeclaresTheShellsForWhichItIsNamed) {
    for (const char* folder :
         {QUADREL_GNOME_LEGACY_EXTENSION_DIR, QUADREL_GNOME_MODERN_EXTENSION_DIR}) {
        QFile file(QString::fromUtf8(folder) + "/metadata.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << folder;
        // Malformed JSON gives an empty object here, which then fails at the check for an empty
        // version list.
        const QJsonObject metadata = QJsonDocument::fromJson(file.readAll()).object();
        const QString uuid = metadata["uuid"].toString();
        // The slash makes the uuid match the folder's whole last name, not just the end of a
        // longer one.
        EXPECT_TRUE(QString::fromUtf8(folder).endsWith('/' + uuid)) << folder;
        const QJsonArray versions = metadata["shell-version"].toArray();
        // Without this, a missing or empty list would skip the loop below and pass.
        ASSERT_FALSE(versions.isEmpty()) << folder;
        for (const auto& version : versions)
            EXPECT_EQ(GnomeExtensions::uuidFor(GnomeExtensions::majorOf(version.toString())), uuid)
                << folder << ": " << version.toString().toStdString();
    }
}

TEST(GnomeExtensions, TheSentenceNamesTheFlavourOfTheShellOrBoth) {
    // The closing quotation mark ends the match right after the uuid, so a longer name that starts
    // with it does not count.
    const QString legacy = "gnome-extensions enable " + GnomeExtensions::legacyUuid + "”";
    const QString modern = "gnome-extensions enable " + GnomeExtensions::modernUuid + "”";
    const struct {
        int shell;
        bool namesLegacy;
        bool namesModern;
    } cases[] = {{43, true, false}, {48, false, true}, {0, true, true}};
    // Shell 43 must bring up the legacy command alone and 48 the modern one alone; 0 fits neither,
    // so both must appear.
    for (const auto& c : cases) {
        const QString sentence = GnomeWindowSystem::extensionMissingSentence(c.shell);
        EXPECT_EQ(sentence.contains(legacy), c.namesLegacy) << sentence.toStdString();
        EXPECT_EQ(sentence.contains(modern), c.namesModern) << sentence.toStdString();
        EXPECT_TRUE(sentence.contains("Extensions app")) << sentence.toStdString();
        EXPECT_TRUE(sentence.contains("log out and back in")) << sentence.toStdString();
    }
}
