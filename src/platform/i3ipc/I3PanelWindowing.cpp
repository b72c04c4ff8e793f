#include "platform/i3ipc/I3PanelWindowing.h"

#include "platform/OwnProcess.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWindow>

namespace quadrel {

namespace {

using namespace std::chrono_literals;

QString titleOf(quintptr window) {
    for (QWindow* candidate : QGuiApplication::allWindows())
        if (candidate->winId() == window)
            return candidate->title();
    return {};
}

QString quotedPattern(const QString& text) {
    QString pattern = QRegularExpression::escape(text);
    pattern.replace(u'"', QStringLiteral("\\\""));
    return QStringLiteral("\"^%1$\"").arg(pattern);
}

} // namespace

I3PanelWindowing::I3PanelWindowing(I3WindowSystem& windows, QString panelTitle, QString appId)
    : m_windows(windows)
    , m_panelTitle(std::move(panelTitle))
    , m_appId(std::move(appId)) {}

QStringList I3PanelWindowing::rulesFor(std::int32_t process, const QString& appId,
                                       const QString& panelTitle) {
    // Every window of ours floats (the settings window, the About box); the
    // panel also goes on every workspace, without a title bar, centred on the
    // workspace it opens on: the focused output's. The rules outlive this
    // process: naming the application id too keeps them off another
    // program's windows once the process id is used again.
    const QString ours = QStringLiteral("pid=%1 app_id=%2").arg(process).arg(quotedPattern(appId));
    return {QStringLiteral("for_window [%1] floating enable").arg(ours),
            QStringLiteral("for_window [%1 title=%2] sticky enable, border none, "
                           "move position center")
                .arg(ours, quotedPattern(panelTitle))};
}

void I3PanelWindowing::prepareFloating(quintptr) {
    // The rules hold for every later window of this process: made once.
    if (m_rulesMade)
        return;
    bool made = true;
    for (const QString& rule : rulesFor(ownProcess(), m_appId, m_panelTitle))
        made = !m_windows.runCommand(rule, 500ms) && made;
    m_rulesMade = made;
}

std::optional<WindowId> I3PanelWindowing::containerTitled(const QString& title) const {
    const auto layout = m_windows.readLayout(500ms);
    if (!layout)
        return std::nullopt;
    const std::int32_t own = ownProcess();
    for (const I3Window& window : layout->windows)
        if (window.processIdentifier == own && window.title == title)
            return window.id;
    return std::nullopt;
}

void I3PanelWindowing::activate(quintptr window) {
    if (const auto container = containerTitled(titleOf(window)))
        m_windows.activate(*container, 500ms);
}

bool I3PanelWindowing::isActive(quintptr window) const {
    const QWindow* focused = QGuiApplication::focusWindow();
    return focused && focused->winId() == window;
}

} // namespace quadrel
