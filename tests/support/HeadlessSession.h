#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quadrel::test {

/// Polls `condition` every few milliseconds until it holds or `timeout` passes.
bool eventuallyTrue(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5));

/// The environment of a Quadrel started on a test desktop: the desktop's
/// client environment (with PATH), and a home, settings and data of its own
/// in the folder `home`.
QProcessEnvironment quadrelEnvironment(const QStringList& clientEnvironment, const QString& home);

/// What every headless desktop of the tests is built on: a private folder
/// with a runtime folder of its own, and processes that are all direct
/// children of the test — stopped by their pid, the last started first, when
/// the session goes, and killed with the test process if that dies. Also the
/// test windows, which print every size they receive.
class HeadlessSession {
public:
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    /// Empty when everything started; else what went wrong.
    const QString& error() const { return m_error; }

    /// A test window that prints every size it receives.
    struct Window {
        QProcess* process = nullptr;
        QString title;
        /// Waits until the client has printed `width` × `height` (the last
        /// size it printed, and whether it matches, when the wait ends).
        bool received(int width, int height,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));
        QString lastSize;
    };

protected:
    /// Makes the private folder and the runtime folder `runtime` in it,
    /// which only its owner may enter; error() says when that failed.
    explicit HeadlessSession(const QString& runtime = QStringLiteral("runtime"));
    ~HeadlessSession();

    QString folder() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }
    const QString& runtime() const { return m_runtime; }

    enum class Input { none, open };
    /// Starts a direct child with exactly `environment` (and PATH); none
    /// when it did not start. Its error output is dropped unless
    /// QUADREL_TEST_VERBOSE is set.
    QProcess* spawn(const QString& program, const QStringList& arguments,
                    const QStringList& environment, Input input = Input::none);
    /// Asks `process` to end when the session goes, before it is killed.
    void stopGently(QProcess* process) { m_gentle.insert(process); }
    /// A dbus-daemon with `arguments` besides --nofork and --print-address:
    /// its address, empty when it did not start.
    QString startBus(const QStringList& arguments);
    /// Keeps a test window started by `process` for as long as the session lives.
    Window* keepWindow(QProcess* process, const QString& title);
    std::vector<std::unique_ptr<Window>>& windows() { return m_windows; }

    /// `entries` ("NAME=value") with PATH, for a process of the session.
    static QProcessEnvironment environmentOf(const QStringList& entries);
    /// The command line of the first child of `parent` whose program ends
    /// with `program`; empty when there is none.
    static QStringList childCommandLine(qint64 parent, const QString& program);

    QString m_error;

private:
    QTemporaryDir m_folder;
    QString m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::vector<std::unique_ptr<Window>> m_windows;
    QSet<QProcess*> m_gentle;
};

} // namespace quadrel::test
