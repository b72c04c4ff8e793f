/*
 * Tests the history store against real files in a temporary folder: loading, recording,
 * suppressing, resetting, failed writes and unreadable files. A test usually writes a document
 * first, opens a store on it, performs an operation and then compares three things: the store's
 * state, the decoded file and the emitted signals. The clock is fixed, so event ages are exact.
 * State in memory and on disk must agree after a successful write, and a failed write must change
 * neither.
 */
#include "persistence/ArrangementHistoryStore.h"
#include "persistence/HistoryJson.h"

#include "ExampleFiles.h"
#include "PersistenceTestData.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

constexpr double nowSeconds = 800'000'000;
// 90 × 86,400 seconds.
constexpr double ninetyDays = 7'776'000;

class ArrangementHistoryStoreTest : public ::testing::Test {
protected:
    // Each call opens a new store on the same path, so a second store shows what the first one
    // really wrote. The clock refers to the fixture, which therefore has to outlive the store.
    std::unique_ptr<ArrangementHistoryStore> makeStore() {
        return std::make_unique<ArrangementHistoryStore>(m_path, [this] { return m_now; });
    }
    void writeDocument(const HistoryDocument& document) {
        ASSERT_TRUE(writeBytes(m_path, encodeHistoryDocument(document)));
    }
    // A file that cannot be decoded gives version -1, which equals none of the expected documents,
    // so the comparison fails without a crash.
    HistoryDocument fileDocument() const {
        auto decoded = decodeHistoryDocument(readBytes(m_path));
        return std::holds_alternative<HistoryDocument>(decoded) ? std::get<HistoryDocument>(decoded)
                                                                : HistoryDocument{-1, {}, {}};
    }

    QTemporaryDir m_dir;
    // Initialised from m_dir, which must therefore be declared first. The folders below the
    // temporary one do not exist yet; creating them is part of what is tested.
    const QString m_path = m_dir.path() + QStringLiteral("/data/Quadrel/arrangement-history.json");
    QDateTime m_now = referenceDate(nowSeconds);
};

// A missing message never matches. Only the start is compared where the rest of the message
// depends on the cause.
bool startsWith(const std::optional<QString>& message, const char* prefix) {
    return message && message->startsWith(QString::fromUtf8(prefix));
}

// A positive age lies in the past and a negative one in the future.
ArrangementEvent eventAged(double secondsBeforeNow,
                           std::initializer_list<const char*> apps = {"org.a", "org.b"}) {
    return event(signature(apps), referenceDate(nowSeconds - secondsBeforeNow));
}

} // namespace

TEST_F(ArrangementHistoryStoreTest, NoFileStartsEmptyAndTheFirstRecordCreatesFolderAndFile) {
    auto store = makeStore();
    EXPECT_TRUE(store->events().isEmpty());
    EXPECT_TRUE(store->suppressedSignatures().isEmpty());
    EXPECT_EQ(store->errorMessage(), std::nullopt);

    QSignalSpy eventsChanged(store.get(), &ArrangementHistoryStoring::eventsChanged);
    const ArrangementEvent recorded = eventAged(0);
    store->record(recorded);
    EXPECT_EQ(store->events(), QList<ArrangementEvent>{recorded});
    EXPECT_EQ(fileDocument(), (HistoryDocument{1, {recorded}, {}}));
    EXPECT_EQ(eventsChanged.count(), 1);
    // A new store reads the event back from the file.
    EXPECT_EQ(makeStore()->events(), QList<ArrangementEvent>{recorded});
}

TEST_F(ArrangementHistoryStoreTest, ExampleFileLoads) {
    ASSERT_TRUE(writeBytes(m_path, exampleHistoryFile));
    auto store = makeStore();
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    ASSERT_EQ(store->events().size(), 1);
    EXPECT_EQ(store->events()[0].performedAt, QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));
    // The same application may occur twice in a signature, and both entries are kept.
    EXPECT_EQ(store->events()[0].signature, signature({"org.gnome.Nautilus", "org.gnome.Nautilus"},
                                                      SplitLayout::twoColumns, {false, 10}));
    EXPECT_TRUE(store->suppressedSignatures().isEmpty());
}

// Recording adds the new event, drops those older than ninety days, sorts by date with the oldest
// first and keeps the latest hundred. The new event is subject to the same rules: with an age of
// ninety days and one second it is dropped at once.
TEST_F(ArrangementHistoryStoreTest, RecordKeepsNinetyDaysSortsAndCapsAtOneHundred) {
    const struct {
        const char* name;
        QList<double> storedAges; // seconds before now, in file order
        double newAge;
        QList<double> expectedAges; // after recording, in store order
    } cases[] = {
        {"exactly at the cut-off stays", {ninetyDays}, 0, {ninetyDays, 0}},
        {"a second older goes", {ninetyDays + 1}, 0, {0}},
        {"an old new event is left out", {10, ninetyDays + 5}, ninetyDays + 1, {10}},
        {"future events stay, sorted", {-50, 30, 60}, 0, {60, 30, 0, -50}},
        {"equal dates keep their order, the new one last", {5, 5}, 5, {5, 5, 5}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        QList<ArrangementEvent> stored;
        for (double age : entry.storedAges)
            stored.append(eventAged(age));
        writeDocument({1, stored, {}});
        auto store = makeStore();
        // Loading neither prunes nor sorts, so outdated events remain visible until something is
        // recorded.
        EXPECT_EQ(store->events(), stored); // as stored until the next record
        const ArrangementEvent recorded = eventAged(entry.newAge);
        store->record(recorded);
        QList<double> ages;
        // Turns dates back into ages. An age of 30 is 799,999,970 on the scale of referenceDate()
        // and 1,778,307,170 in Unix seconds; 800,000,000 - 1,778,307,170 + 978,307,200 gives 30
        // again.
        for (const ArrangementEvent& event : store->events())
            ages.append(nowSeconds - event.performedAt.toMSecsSinceEpoch() / 1000.0 + 978'307'200);
        EXPECT_EQ(ages, entry.expectedAges);
        EXPECT_EQ(fileDocument().events, store->events());
        // In this row all ages are equal, so only the id can show that the new event went last.
        if (entry.newAge == 5) {
            EXPECT_EQ(store->events().last().id, recorded.id);
        }
    }

    // One hundred events within the window: the oldest goes, the list stays at 100.
    QList<ArrangementEvent> full;
    // Ages run from 1000 to 1099, which makes full[99] the oldest. The new event is number 101, so
    // full[99] is dropped and full[98] becomes the first.
    for (int i = 0; i < 100; ++i)
        full.append(eventAged(1000 + i)); // newest first: the record sorts them
    writeDocument({1, full, {}});
    auto store = makeStore();
    const ArrangementEvent recorded = eventAged(0);
    store->record(recorded);
    ASSERT_EQ(store->events().size(), 100);
    EXPECT_EQ(store->events().first().id, full[98].id);
    EXPECT_EQ(store->events().last().id, recorded.id);
    EXPECT_FALSE(store->events().contains(full[99]));
}

TEST_F(ArrangementHistoryStoreTest, SuppressionIsBySignatureAndAlwaysRewrites) {
    const ArrangementSignature ab = signature({"org.a", "org.b"});
    // Differs from `ab` in a display name only, which must not make it another signature.
    ArrangementSignature abRenamed = ab;
    abRenamed.applications[0].applicationName = QStringLiteral("A, renamed");
    // Duplicates in the file collapse into one.
    writeDocument({1, {}, {ab, abRenamed}});
    auto store = makeStore();
    EXPECT_EQ(store->suppressedSignatures(), ArrangementSignatureSet{ab});

    QSignalSpy suppressedChanged(store.get(),
                                 &ArrangementHistoryStoring::suppressedSignaturesChanged);
    // With the file gone, finding it again below proves that suppressing writes even when the set
    // does not change.
    QFile::remove(m_path);
    store->suppress(abRenamed);
    EXPECT_EQ(store->suppressedSignatures(), ArrangementSignatureSet{ab});
    EXPECT_EQ(fileDocument().suppressedSignatures, QList<ArrangementSignature>{ab});
    // The signature was already in the set, so there is nothing to announce despite the write.
    EXPECT_EQ(suppressedChanged.count(), 0);

    // The same applications in the other order are a signature of their own.
    const ArrangementSignature ba = signature({"org.b", "org.a"});
    store->suppress(ba);
    EXPECT_EQ(store->suppressedSignatures(), (ArrangementSignatureSet{ab, ba}));
    EXPECT_EQ(fileDocument().suppressedSignatures, (QList<ArrangementSignature>{ab, ba}));
    EXPECT_EQ(suppressedChanged.count(), 1);

    store->record(eventAged(0));
    store->reset();
    EXPECT_TRUE(store->events().isEmpty());
    EXPECT_TRUE(store->suppressedSignatures().isEmpty());
    EXPECT_EQ(fileDocument(), (HistoryDocument{1, {}, {}}));
    // One emission for adding `ba` and one for the reset; recording an event in between adds none.
    EXPECT_EQ(suppressedChanged.count(), 2);
}

TEST_F(ArrangementHistoryStoreTest, FailingWritesRollBackEveryOperation) {
    // Past the ninety days and stored out of order, so a record that was only partly rolled back
    // would show as a missing or moved event.
    const ArrangementEvent old = eventAged(ninetyDays + 100);
    const ArrangementEvent recent = eventAged(50);
    const ArrangementSignature suppressed = signature({"org.x", "org.y"});
    writeDocument({1, {recent, old}, {suppressed}});
    auto store = makeStore();
    // The store has already loaded by now; from here on its folder cannot be written to.
    const QString movedAside = blockFolderOf(m_path);

    QSignalSpy eventsChanged(store.get(), &ArrangementHistoryStoring::eventsChanged);
    QSignalSpy suppressedChanged(store.get(),
                                 &ArrangementHistoryStoring::suppressedSignaturesChanged);
    const std::function<void()> operations[] = {
        [&] { store->record(eventAged(0)); },
        [&] {
            store->suppress(signature({"org.a", "org.b"}));
        },
        [&] { store->reset(); },
    };
    for (const auto& operation : operations) {
        operation();
        EXPECT_EQ(store->events(), (QList<ArrangementEvent>{recent, old})); // nothing pruned
        EXPECT_EQ(store->suppressedSignatures(), ArrangementSignatureSet{suppressed});
        EXPECT_TRUE(startsWith(store->errorMessage(), "Split suggestions could not be written: "))
            << store->errorMessage().value_or("none").toStdString();
    }
    // The state never changed for an observer, so no signal may be sent.
    EXPECT_EQ(eventsChanged.count(), 0);
    EXPECT_EQ(suppressedChanged.count(), 0);

    // The folder was moved to its own name plus six characters, so chopping them gives the
    // original path. The file blocking that path has to go before the folder can be renamed back.
    QFile::remove(movedAside.chopped(6));
    QDir().rename(movedAside, movedAside.chopped(6));
    store->reset();
    // The next successful write clears the error.
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    EXPECT_TRUE(store->events().isEmpty());
}

TEST_F(ArrangementHistoryStoreTest,
       UnreadableOrUnsupportedFileStartsEmptyAndIsKeptBeforeTheFirstWrite) {
    // A valid document with one event and one suppressed signature. The cases damage one spot
    // each, and nothing of the rest may be loaded.
    QByteArray good = encodeHistoryDocument({1, {eventAged(10)}, {signature({"org.a", "org.b"})}});
    auto with = [&](const char* from, const char* to) {
        // replace() changes its object in place, so it works on a copy and `good` stays intact for
        // the next case.
        return QByteArray(good).replace(from, to);
    };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"version 2", with("\"version\":1", "\"version\":2"),
         "Split suggestions use an unsupported data version."},
        {"missing suppressedSignatures", with(",\"suppressedSignatures\"", ",\"suppressed\""),
         "Split suggestions could not be read: "},
        {"unknown source", with("\"manual\"", "\"voice\""),
         "Split suggestions could not be read: "},
        {"not JSON", "{\"version\":1,", "Split suggestions could not be read: "},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Clears what the previous case left, since the number of files is checked below.
        QDir(m_dir.path()).removeRecursively();
        ASSERT_TRUE(writeBytes(m_path, entry.bytes));
        auto store = makeStore();
        EXPECT_TRUE(store->events().isEmpty());
        EXPECT_TRUE(store->suppressedSignatures().isEmpty());
        EXPECT_TRUE(startsWith(store->errorMessage(), entry.message))
            << store->errorMessage().value_or("none").toStdString();
        // A message ending in a full stop is complete and must match exactly; the others are
        // prefixes followed by details.
        if (QByteArray(entry.message).endsWith('.')) {
            EXPECT_EQ(store->errorMessage(), QString::fromUtf8(entry.message));
        }

        // The first write moves the unreadable file aside and then starts a new one, so nothing
        // the user had is overwritten.
        store->suppress(signature({"org.c", "org.d"}));
        EXPECT_EQ(store->errorMessage(), std::nullopt);
        const QStringList beside = filesBeside(m_path);
        ASSERT_EQ(beside.size(), 2) << beside.join(' ').toStdString();
        EXPECT_TRUE(beside[1].startsWith("arrangement-history.json.unreadable-"));
        // The kept file must match the original byte for byte.
        EXPECT_EQ(readBytes(QFileInfo(m_path).dir().filePath(beside[1])), entry.bytes);
        EXPECT_EQ(fileDocument().suppressedSignatures,
                  QList<ArrangementSignature>{signature({"org.c", "org.d"})});
    }
}

TEST(ArrangementHistoryStoreLocation, TheDefaultFileIsInTheUsersDataFolder) {
    QTemporaryDir data;
    // The variable must be set before defaultFilePath() is called. It is declared after the
    // folder, so it is put back before the folder is deleted.
    const ScopedEnvironment dataHome("XDG_DATA_HOME", data.path());
    ArrangementHistoryStore store(ArrangementHistoryStore::defaultFilePath(),
                                  [] { return referenceDate(nowSeconds); });
    store.suppress(signature({"org.a", "org.b"}));
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    // Comparing bytes also fixes the path below the data folder and the exact encoding.
    EXPECT_EQ(readBytes(data.path() + "/Quadrel/arrangement-history.json"),
              encodeHistoryDocument({1, {}, {signature({"org.a", "org.b"})}}));
}
