// The in-memory history the model's tests use must behave like the file store.
#include "persistence/ArrangementHistoryStore.h"
#include "support/InMemoryHistoryStore.h"

#include "PersistenceTestData.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quadrel;
using namespace quadrel::test;

namespace {

// Falls on 9 May 2026 06:13:20 UTC. A fixed time keeps the age of the events below the same in
// each run.
constexpr double nowSeconds = 800'000'000;

// One row per store: how to build it, and how to make its later writes fail. The test itself sees
// only the interface.
struct Implementation {
    const char* name;
    std::function<std::unique_ptr<ArrangementHistoryStoring>(const QString& path)> make;
    std::function<void(ArrangementHistoryStoring&, const QString& path)> failWrites;
};

QDateTime fixedNow() {
    return referenceDate(nowSeconds);
}

// The file store fails for real, because a plain file takes its folder's place. The in-memory
// store is told to fail with the text the system gives for that, so one expected message fits
// both.
const Implementation implementations[] = {
    {"file",
     [](const QString& path) { return std::make_unique<ArrangementHistoryStore>(path, fixedNow); },
     [](ArrangementHistoryStoring&, const QString& path) { blockFolderOf(path); }},
    {"in memory", [](const QString&) { return std::make_unique<InMemoryHistoryStore>(fixedNow); },
     [](ArrangementHistoryStoring& store, const QString&) {
         // The cast holds because this row's own make function built the store.
         static_cast<InMemoryHistoryStore&>(store).setWriteFailure(
             QStringLiteral("Not a directory"));
     }},
};

} // namespace

TEST(ArrangementHistoryStoring, BothImplementationsRecordSuppressResetAndFailAlike) {
    for (const Implementation& implementation : implementations) {
        SCOPED_TRACE(implementation.name);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Quadrel/arrangement-history.json");
        std::unique_ptr<ArrangementHistoryStoring> store = implementation.make(path);
        QSignalSpy eventsChanged(store.get(), &ArrangementHistoryStoring::eventsChanged);
        QSignalSpy suppressedChanged(store.get(),
                                     &ArrangementHistoryStoring::suppressedSignaturesChanged);
        QSignalSpy messageChanged(store.get(), &ArrangementHistoryStoring::errorMessageChanged);

        // Recorded newest first, while the list is expected oldest first, so the order can't come
        // from the order of the calls.
        const ArrangementEvent newer = event(signature({"org.a", "org.b"}), fixedNow());
        const ArrangementEvent older =
            event(signature({"org.b", "org.a"}), fixedNow().addSecs(-60));
        const ArrangementEvent tooOld = event(signature({"org.a"}), fixedNow().addDays(-91));
        for (const ArrangementEvent& recorded : {newer, older, tooOld})
            store->record(recorded);
        EXPECT_EQ(store->events(), (QList<ArrangementEvent>{older, newer}));
        store->suppress(signature({"org.a", "org.b"}));
        store->suppress(signature({"org.a", "org.b"}));
        EXPECT_EQ(store->suppressedSignatures(),
                  ArrangementSignatureSet{signature({"org.a", "org.b"})});
        // Three records but two signals: the event 91 days old is dropped without one. Likewise
        // the repeated suppress adds nothing to the single signal below.
        EXPECT_EQ(eventsChanged.count(), 2);
        EXPECT_EQ(suppressedChanged.count(), 1);

        // Must follow the successful calls, so that there is content which the failing reset has
        // to leave in place.
        implementation.failWrites(*store, path);
        store->reset();
        EXPECT_EQ(store->events(), (QList<ArrangementEvent>{older, newer}));
        EXPECT_EQ(store->suppressedSignatures().size(), 1);
        EXPECT_EQ(store->errorMessage(),
                  QStringLiteral("Split suggestions could not be written: Not a directory"));
        EXPECT_EQ(messageChanged.count(), 1);
    }
}
