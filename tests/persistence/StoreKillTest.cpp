// Saved recipes survive Quadrel being killed at any moment of a save: the file
// is always either the one before the save or the one after it. The file is
// large (thousands of recipes), so that one write takes many milliseconds,
// and the kills are spread over the whole of a write. QUADREL_KILL_RUNS sets
// how many kills (20 unless set).
#include "persistence/RecipeJson.h"
#include "persistence/RecipeStore.h"

#include "PersistenceTestData.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

constexpr int seededRecipes = 10000;
constexpr int calibrationSaves = 5;
constexpr auto eventWait = 30s;

using Clock = std::chrono::steady_clock;

/// What happens to recipes.json, as the kernel reports it: a save starts when
/// its bytes begin to reach the folder (a new temporary, or the file itself
/// changed), and has ended when the file holds them (renamed into place, or
/// closed after writing in place).
class SaveWatch {
public:
    explicit SaveWatch(const QString& folder)
        : m_descriptor(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        inotify_add_watch(m_descriptor, QFile::encodeName(folder).constData(),
                          IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~SaveWatch() { ::close(m_descriptor); }
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;

    enum class Event { started, ended, timedOut };

    /// The next start or end of a save; with no timeout, only one already reported.
    Event next(std::chrono::milliseconds timeout) {
        const Clock::time_point deadline = Clock::now() + timeout;
        while (m_pending.empty()) {
            const auto left = std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                deadline - Clock::now()));
            pollfd descriptor{m_descriptor, POLLIN, 0};
            if (::poll(&descriptor, 1, int(left.count())) > 0)
                readEvents();
            else if (left == 0ms)
                return Event::timedOut;
        }
        const Event event = m_pending.front();
        m_pending.erase(m_pending.begin());
        return event;
    }

    bool waitFor(Event wanted, std::chrono::milliseconds timeout) {
        for (Event event = next(timeout); event != Event::timedOut; event = next(timeout)) {
            if (event == wanted)
                return true;
        }
        return false;
    }

private:
    void readEvents() {
        alignas(inotify_event) char buffer[16384];
        const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            const QString name = event->len ? QString::fromLocal8Bit(event->name) : QString();
            if (name.contains(QStringLiteral(".lock")))
                continue;
            const bool isFile = name == QStringLiteral("recipes.json");
            if ((event->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) && isFile) {
                m_pending.push_back(Event::ended);
                m_inSave = false;
            } else if ((event->mask & (IN_CREATE | IN_MODIFY)) && !m_inSave) {
                // One save changes its files many times; the first change starts it.
                m_pending.push_back(Event::started);
                m_inSave = true;
            }
        }
    }

    int m_descriptor;
    std::vector<Event> m_pending;
    bool m_inSave = false;
};

/// The recipe names in the file, or none when it is not a complete list.
std::optional<QStringList> recipeNames(const QString& path) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(readBytes(path), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList names;
    for (const QJsonValue& recipe : document.array())
        names << recipe.toObject().value(QStringLiteral("name")).toString();
    return names;
}

/// Whether `names` are the seeded recipes followed by w1 … wN for some N.
bool isWholeState(const QStringList& names) {
    if (names.size() < seededRecipes)
        return false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString expected = i < seededRecipes
                                     ? QStringLiteral("seed%1").arg(i)
                                     : QStringLiteral("w%1").arg(i - seededRecipes + 1);
        if (names[i] != expected)
            return false;
    }
    return true;
}

class StoreKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        QList<SplitRecipe> recipes;
        for (int i = 0; i < seededRecipes; ++i) {
            SplitRecipe seeded = recipe(QStringLiteral("seed%1").arg(i),
                                        {"org.example.Editor", "org.example.Terminal"});
            recipes.append(seeded);
        }
        m_seed = encodeRecipes(recipes);
        QDir().mkpath(m_folder);
    }

    void startWriter() {
        m_writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_writer.start(QStringLiteral(QUADREL_STORE_WRITER), {m_path});
        ASSERT_TRUE(m_writer.waitForStarted());
    }

    void killWriter() {
        ::kill(pid_t(m_writer.processId()), SIGKILL);
        m_writer.waitForFinished();
    }

    /// How long one save takes from its first byte to the file in place.
    std::chrono::microseconds measureWrite() {
        EXPECT_TRUE(writeBytes(m_path, m_seed));
        SaveWatch watch(m_folder);
        startWriter();
        std::vector<std::chrono::microseconds> durations;
        for (int i = 0; i < calibrationSaves; ++i) {
            if (!watch.waitFor(SaveWatch::Event::started, eventWait))
                break;
            const Clock::time_point started = Clock::now();
            if (!watch.waitFor(SaveWatch::Event::ended, eventWait))
                break;
            durations.push_back(
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started));
        }
        killWriter();
        EXPECT_EQ(int(durations.size()), calibrationSaves) << "the writer did not save";
        if (durations.empty())
            return 0us;
        std::sort(durations.begin(), durations.end());
        return durations[durations.size() / 2];
    }

    QTemporaryDir m_dir;
    const QString m_folder = m_dir.path() + QStringLiteral("/Quadrel");
    const QString m_path = m_folder + QStringLiteral("/recipes.json");
    QByteArray m_seed;
    QProcess m_writer;
};

} // namespace

TEST_F(StoreKillTest, KilledAnywhereInASaveTheFileIsTheOneBeforeOrTheOneAfter) {
    const int runs = qEnvironmentVariableIsSet("QUADREL_KILL_RUNS")
                         ? qEnvironmentVariableIntValue("QUADREL_KILL_RUNS")
                         : 20;
    const std::chrono::microseconds write = measureWrite();
    ASSERT_GT(write.count(), 0);

    int torn = 0;
    int killedInAWrite = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(writeBytes(m_path, m_seed));
        SaveWatch watch(m_folder);
        startWriter();
        // The second save: the first one follows the writer's start.
        ASSERT_TRUE(watch.waitFor(SaveWatch::Event::started, eventWait));
        ASSERT_TRUE(watch.waitFor(SaveWatch::Event::started, eventWait));
        // Spread evenly over the write, run by run, at a random point in each step.
        const double share = (run + QRandomGenerator::global()->generateDouble()) / runs;
        const Clock::time_point killAt =
            Clock::now() + std::chrono::microseconds(qint64(double(write.count()) * share));
        while (Clock::now() < killAt) {
            // A sleep would wake too late for the first milliseconds of a write.
        }
        killWriter();
        if (watch.next(0ms) != SaveWatch::Event::ended)
            ++killedInAWrite;

        const std::optional<QStringList> names = recipeNames(m_path);
        if (!names || !isWholeState(*names)) {
            ++torn;
            ADD_FAILURE() << "recipes.json is torn after a kill " << (names ? names->size() : -1)
                          << " recipes";
        }
    }
    std::printf("one write: %lld us; %d kills, %d of them during a write; torn files: %d\n",
                qint64(write.count()), runs, killedInAWrite, torn);

    // The lock the last writer died holding is taken over.
    RecipeStore store(m_path);
    store.add(recipe(QStringLiteral("after"), {"org.a", "org.b"}));
    EXPECT_EQ(store.errorMessage(), std::nullopt);
}
