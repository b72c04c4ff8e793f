#pragma once

#include "platform/backend/DesktopBackends.h"
#include "shell/ShellAction.h"
#include "shell/ShellViews.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace quadrel {

/// The running application: builds every long-lived object once, in order,
/// over the desktop the chosen backend controls, and keeps them until the
/// process ends. The one place
/// that knows which implementation stands behind each interface.
class QuadrelShell : public QObject {
    Q_OBJECT

public:
    /// Needs a QApplication; null (with the reason logged) when the chosen
    /// backend cannot reach the desktop. With no backend, windows cannot be
    /// controlled and the picker says why.
    static std::unique_ptr<QuadrelShell> create(const SessionFacts& facts,
                                                const BackendChoice& choice);
    /// As `create`, without this thread waiting for the desktop: it is
    /// connected to elsewhere, and `ready` gets the shell (or null) on this
    /// thread once it is there.
    static void open(const SessionFacts& facts, const BackendChoice& choice,
                     std::function<void(std::unique_ptr<QuadrelShell>)> ready);
    ~QuadrelShell() override;

    /// Puts the icon in the tray and, on the very first launch (or when there
    /// is no tray to open the picker from), shows the picker panel.
    void finishLaunching();
    /// Carries out what another start of Quadrel asked for.
    void perform(ShellAction action);

private:
    struct Parts;
    static std::unique_ptr<QuadrelShell> build(std::unique_ptr<DesktopPlatform> opened,
                                               const BackendChoice& choice);
    explicit QuadrelShell(std::unique_ptr<Parts> parts);

    /// The picker, for the tray's popup or for the panel.
    QWidget* makePicker(bool inPanel);
    /// Connects each shared command to what carries it out.
    void connectCommands();
    void showPicker();
    /// The picker's window (popup or panel) takes the focus.
    void bringPickerForward();
    void openSettings();
    /// Opens the help page, or says in the status line why it cannot.
    void openHelp();
    /// The About dialog on its own; a picker on screen shows its own instead.
    void showAbout();

    std::unique_ptr<Parts> m;
};

} // namespace quadrel
