// Saved splits survive Quadrel being killed in the middle of saving them.
#include "E2eFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

/// The names in recipes.json, or none when it is not a readable list of recipes.
std::optional<QStringList> recipeNames(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue& recipe : document.array())
        names << recipe.toObject().value("name").toString();
    return names;
}

} // namespace

TEST_F(E2eTest, KilledDuringABurstOfSavesTheRecipeFileStaysReadableAndComplete) {
    QuadrelSession quadrel(desktop);
    ASSERT_TRUE(quadrel.start());
    const std::optional<xcb_window_t> panel = waitForPanel(15s);
    ASSERT_TRUE(panel);
    QThread::msleep(500); // the first refresh chooses two windows
    const Rect frame = probe->rootGeometry(*panel);
    // The picker's Save button sits in its footer, second from the left.
    const QString x = QString::number(int(frame.x) + 145);
    const QString y = QString::number(int(frame.y) + 535);
    const pid_t typist = desktop.start(
        "sh", {"-c", QStringLiteral("for i in $(seq 1 60); do xdotool mousemove %1 %2 click 1 "
                                    "sleep 0.1 type r$i; xdotool key Return; done")
                         .arg(x, y)});
    ASSERT_GT(typist, 0);

    // Killed as soon as a few saves are on disk, while more are on their way.
    ASSERT_TRUE(eventually(
        [&] {
            const auto names = recipeNames(quadrel.recipesFile());
            return names && names->size() >= 3;
        },
        30s))
        << quadrel.log().toStdString();
    quadrel.kill();
    desktop.stop(typist);

    const std::optional<QStringList> names = recipeNames(quadrel.recipesFile());
    ASSERT_TRUE(names) << "recipes.json is not readable after the kill";
    ASSERT_GE(names->size(), 3);
    for (qsizetype i = 0; i < names->size(); ++i)
        EXPECT_EQ(names->at(i), QStringLiteral("r%1").arg(i + 1)) << "saves lost or torn";
}
