#pragma once

#include "split/Rect.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quadrel::test {

/// Headless KWin of its own for one test: a private session bus, a runtime
/// folder and configuration of its own, XWayland, and window decorations.
/// The installed kwin_wayland carries a file capability that cannot be
/// granted here; a copy of it runs instead. Every process is a direct
/// child, killed by its pid when the desktop goes away and with the test
/// process if that dies.
class HeadlessKWin {
public:
    /// The package to install when something is missing, else none.
    static std::optional<QString> missingPackage();

    HeadlessKWin();
    ~HeadlessKWin();
    HeadlessKWin(const HeadlessKWin&) = delete;
    HeadlessKWin& operator=(const HeadlessKWin&) = delete;

    /// Empty when everything started; else what went wrong.
    const QString& error() const { return m_error; }
    const QString& busAddress() const { return m_busAddress; }
    /// XWayland's display (":N").
    const QString& xDisplay() const { return m_xDisplay; }
    /// What a client needs in its environment: Wayland, the bus, XWayland.
    QStringList clientEnvironment() const;

    /// A test window that prints every size it receives.
    struct Window {
        QProcess* process = nullptr;
        QString title;
        /// Waits until the client has printed `width` × `height`.
        bool received(int width, int height,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));
        QString lastSize;
    };
    /// Starts a Qt test window on Wayland (or, with `x11`, through XWayland)
    /// and waits until it has drawn its first size.
    Window* startWindow(const QString& appId, const QString& title, bool x11 = false);
    /// Starts any program as a client with the desktop's environment.
    QProcess* startClient(const QString& program, const QStringList& arguments);
    /// Kills a client.
    void stop(QProcess* process);

    /// What KWin itself says of a window (getWindowInfo), read without Quadrel's code.
    QVariantMap windowInfo(const QString& uuid);
    /// The frame KWin gives in windowInfo().
    std::optional<Rect> frameOf(const QString& uuid);

private:
    QProcess* spawn(const QString& program, const QStringList& arguments,
                    const QStringList& environment, bool quiet = true);
    QStringList baseEnvironment() const;

    QString m_error;
    QTemporaryDir m_folder;
    QString m_busAddress;
    QString m_runtime;
    QString m_socket;
    QString m_xDisplay;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::vector<std::unique_ptr<Window>> m_windows;
    std::unique_ptr<QDBusConnection> m_bus;
};

/// Polls `condition` every few milliseconds until it holds or `timeout` passes.
bool holdsWithin(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace quadrel::test
