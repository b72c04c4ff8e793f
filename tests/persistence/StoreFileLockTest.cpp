// Every change to a store's file is made under a lock beside it, so two
// Quadrels never write over each other's change.
#include "persistence/StoreFile.h"

#include "PersistenceTestData.h"

#include <QDateTime>
#include <QFile>
#include <QLockFile>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

class StoreFileLockTest : public ::testing::Test {
protected:
    std::optional<QString> replaceWith(StoreFile& file, const QByteArray& bytes) {
        return file.update([&](const StoreFile::ReadResult& current) {
            m_seen = std::get_if<QByteArray>(&current) ? std::get<QByteArray>(current) : "none";
            return StoreFile::Replacement{bytes};
        });
    }

    QTemporaryDir m_dir;
    const QString m_path = m_dir.filePath(QStringLiteral("recipes.json"));
    const QString m_lockPath = m_dir.filePath(QStringLiteral(".recipes.json.lock"));
    QByteArray m_seen;
};

} // namespace

TEST_F(StoreFileLockTest, AChangeWaitsForTheLockAndFailsWithoutTouchingTheFileWhileItIsHeld) {
    ASSERT_TRUE(writeBytes(m_path, "[]"));
    QLockFile held(m_lockPath);
    ASSERT_TRUE(held.tryLock());

    StoreFile file(m_path, 100ms);
    const std::optional<QString> error = replaceWith(file, "[1]");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, QStringLiteral("another Quadrel is still saving it"));
    EXPECT_EQ(readBytes(m_path), "[]");

    held.unlock();
    EXPECT_EQ(replaceWith(file, "[1]"), std::nullopt);
    EXPECT_EQ(m_seen, "[]"); // the change is made to what the file holds now
    EXPECT_EQ(readBytes(m_path), "[1]");
    EXPECT_FALSE(QFile::exists(m_lockPath));
}

TEST_F(StoreFileLockTest, ALockLeftByAQuadrelThatDiedIsTakenOver) {
    ASSERT_TRUE(writeBytes(m_path, "[]"));
    // The lock file's contents: process id, application name, host name. No
    // process has this id (above the largest the kernel hands out).
    ASSERT_TRUE(writeBytes(m_lockPath, "99999999\nquadrel\n\n"));

    StoreFile file(m_path, 100ms);
    EXPECT_EQ(replaceWith(file, "[2]"), std::nullopt);
    EXPECT_EQ(readBytes(m_path), "[2]");
    EXPECT_FALSE(QFile::exists(m_lockPath));
}

TEST_F(StoreFileLockTest, ALockItsHolderDiedWhileMakingIsTakenOverOnceItIsASecondOld) {
    ASSERT_TRUE(writeBytes(m_path, "[]"));
    // Created, but killed before it said who holds it.
    ASSERT_TRUE(writeBytes(m_lockPath, ""));
    StoreFile file(m_path, 100ms);
    EXPECT_TRUE(replaceWith(file, "[3]")) << "a lock just made is its maker's";

    QFile lock(m_lockPath);
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-2),
                                 QFileDevice::FileModificationTime));
    lock.close();
    EXPECT_EQ(replaceWith(file, "[3]"), std::nullopt);
    EXPECT_EQ(readBytes(m_path), "[3]");
}
