#include "persistence/ArrangementHistoryStore.h"
#include "persistence/RecipeStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quadrel;

namespace {

/// A store's folder with its real file, what earlier saves left behind, and
/// the user's own files beside it.
class StoreLeftovers : public ::testing::TestWithParam<const char*> {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void write(const QString& name, const QByteArray& bytes, int ageSeconds = 3600) {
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

TEST_P(StoreLeftovers, openingRemovesOnlyTheTemporaryFilesOfItsOwnSaves) {
    const QString store = QString::fromUtf8(GetParam());
    const QString other = store == QStringLiteral("recipes.json")
                              ? QStringLiteral("arrangement-history.json")
                              : QStringLiteral("recipes.json");
    const QString saving = "." + store + ".saving-";
    write(saving + "AbC123", "{\"half");
    write(saving + "zzzzzz", "");

    const QStringList kept{
        store,
        // The user's own copies, however old and whatever they are called.
        store + ".backup",
        store + ".before",
        store + ".old001",
        store + ".AbC123",
        "." + store + ".backup",
        store + ".unreadable-20260101-120000",
        saving + "AbC12",               // too short
        saving + "AbC1234",             // too long
        saving + "AbC-12",              // not a letter or digit
        "." + other + ".saving-AbC123", // another store's
        saving + "Fresh1",              // may be a save under way in another Quadrel
        "outside",
    };
    for (const QString& name : kept)
        write(name, "keep", name.endsWith("Fresh1") ? 0 : 3600);
    // A folder and a link with such names are not files a save leaves.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(saving + "Folder"));
    ASSERT_TRUE(QFile::link(path("outside"), path(saving + "Linked")));

    open(store);

    QStringList expected = kept;
    expected << saving + "Folder" << saving + "Linked";
    expected.sort();
    EXPECT_EQ(names(), expected);
    for (const QString& name : kept) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "keep") << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreLeftovers,
                         ::testing::Values("recipes.json", "arrangement-history.json"));

} // namespace
