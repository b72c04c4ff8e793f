/*
 * Puts two pages into a tab widget of fixed size and has the state behind them read again on each
 * show. The model and the launch-at-login controller are held by reference, so both must outlive
 * the widget. The shortcut bindings go to the second page and are not kept here.
 */
#include "ui/SettingsView.h"

#include "model/AppModel.h"
#include "model/LaunchAtLoginController.h"
#include "ui/GeneralSettingsPage.h"
#include "ui/ShortcutsSettingsPage.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace quadrel {

using namespace ui;

// m_tabs is declared before m_general and so already exists when it is passed to the page as its
// parent.
SettingsView::SettingsView(AppModel& model, LaunchAtLoginController& launchAtLogin,
                           ShortcutBindings& shortcuts, std::function<void()> openHelp,
                           QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_launchAtLogin(launchAtLogin)
    , m_tabs(new QTabWidget(this))
    , m_general(new GeneralSettingsPage(model, launchAtLogin, std::move(openHelp), m_tabs)) {
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(tr("Quadrel Settings"));
    setFixedSize(520, 430);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    const QColor iconColor = palette().color(QPalette::WindowText);
    m_tabs->setObjectName(QStringLiteral("settings-tabs"));
    m_tabs->addTab(m_general, symbol(QStringLiteral("configure"), iconColor), tr("General"));
    m_tabs->addTab(new ShortcutsSettingsPage(shortcuts, m_tabs),
                   symbol(QStringLiteral("input-keyboard"), iconColor), tr("Shortcuts"));
    column->addWidget(m_tabs);
}

bool SettingsView::showingResetSuggestionsConfirmation() const {
    return m_general->showingResetSuggestionsConfirmation();
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window also sends a show event, so both calls may run many times in
    // one session.
    m_model.recheckPermission();
    m_launchAtLogin.refreshStatus();
}

} // namespace quadrel
