#include "persistence/ArrangementHistoryStore.h"
#include "persistence/RecipeStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace quadrel;

namespace {

/// A store's folder with its real file, what earlier saves left behind, and
/// files that only look similar.
class StoreLeftovers : public ::testing::TestWithParam<const char*> {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void write(const QString& name, const QByteArray& bytes, int ageSeconds = 60) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
    }

    QStringList names() const {
        QStringList all =
            QDir(m_dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        all.sort();
        return all;
    }

    void open(const QString& name) {
        if (name == QStringLiteral("recipes.json"))
            RecipeStore store(path(name));
        else
            ArrangementHistoryStore store(path(name),
                                          [] { return QDateTime::currentDateTimeUtc(); });
    }

    QTemporaryDir m_dir;
};

TEST_P(StoreLeftovers, openingRemovesOnlyTheStoresOwnTemporaryFiles) {
    const QString store = QString::fromUtf8(GetParam());
    const QString other = store == QStringLiteral("recipes.json")
                              ? QStringLiteral("arrangement-history.json")
                              : QStringLiteral("recipes.json");
    write(store + ".AbC123", "{\"half");
    write(store + ".zzzzzz", "");

    const QStringList kept{
        store,
        store + ".unreadable-20260101-120000",
        store + ".AbC12",   // too short
        store + ".AbC1234", // too long
        store + ".AbC-12",  // not a letter or digit
        store + "XAbC123",  // no dot
        other + ".AbC123",  // another store's
        store + ".Fresh1",  // may be a save under way elsewhere
        "outside",
    };
    for (const QString& name : kept)
        write(name, "keep", name.endsWith("Fresh1") ? 0 : 60);
    // A folder and a link with such names are not files a save leaves.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(store + ".Folder"));
    ASSERT_TRUE(QFile::link(path("outside"), path(store + ".Linked")));

    open(store);

    QStringList expected = kept;
    expected << store + ".Folder" << store + ".Linked";
    expected.sort();
    EXPECT_EQ(names(), expected);
    QFile outside(path("outside"));
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), "keep");
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreLeftovers,
                         ::testing::Values("recipes.json", "arrangement-history.json"));

} // namespace
