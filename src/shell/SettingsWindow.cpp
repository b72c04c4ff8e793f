/*
 * A top-level window that fills itself with the settings view the first time it is presented;
 * later calls only show, raise and activate it again.
 */
#include "shell/SettingsWindow.h"

#include "platform/PanelWindowing.h"
#include "shell/WindowActivation.h"

#include <QVBoxLayout>

namespace quadrel {

SettingsWindow::SettingsWindow(PanelWindowing& windowing, ContentFactory makeContent,
                               QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_windowing(windowing)
    , m_makeContent(std::move(makeContent)) {
    setObjectName(QStringLiteral("settings-window"));
    // The toolkit adds " — Quadrel".
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void SettingsWindow::present() {
    if (!m_built && m_makeContent) {
        // Set before the factory runs, so it is called at most once, even if it returns null.
        m_built = true;
        if (QWidget* content = m_makeContent())
            layout()->addWidget(content);
    }
    show();
    raise();
    activateWhenMapped(*this, m_windowing);
}

} // namespace quadrel
