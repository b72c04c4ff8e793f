#include "shell/PickerPanelCoordinator.h"

#include "model/AppModel.h"
#include "platform/PanelWindowing.h"
#include "platform/Screens.h"
#include "shell/PickerPanel.h"
#include "shell/WindowActivation.h"
#include "shell/WindowPlacement.h"

#include <QGuiApplication>

#include <chrono>

namespace quadrel {

PickerPanelCoordinator::PickerPanelCoordinator(PanelWindowing& windowing, Screens& screens,
                                               ContentFactory makeContent, QObject* parent)
    : QObject(parent)
    , m_windowing(windowing)
    , m_screens(screens)
    , m_makeContent(std::move(makeContent)) {
    // Hidden when another application takes the focus from it, as a floating
    // panel is. The toolkit tells of a focus loss a moment late, so one that
    // comes just after the panel was shown may be from before (the windows a
    // split brought forward took the focus, or Escape hid the panel): it
    // counts only if the window manager has not given the panel the focus a
    // moment after it was shown.
    m_focusCheck.setSingleShot(true);
    // Never before the grace has passed (a coarse timer may fire a little
    // early): a focus loss after the check counts at once.
    m_focusCheck.setTimerType(Qt::PreciseTimer);
    connect(&m_focusCheck, &QTimer::timeout, this, &PickerPanelCoordinator::hideUnlessFocused);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationInactive || !isVisible())
                    return;
                const auto sinceShown = std::chrono::milliseconds(m_shownAt.elapsed());
                if (sinceShown < focusGrace)
                    m_focusCheck.start(focusGrace - sinceShown);
                else
                    hideUnlessFocused();
            });
}

void PickerPanelCoordinator::hideUnlessFocused() {
    if (isVisible() && !m_windowing.isActive(m_panel->winId()))
        hide();
}

PickerPanelCoordinator::~PickerPanelCoordinator() = default;

bool PickerPanelCoordinator::isVisible() const {
    return m_panel && m_panel->isVisible();
}

void PickerPanelCoordinator::createPanel() {
    m_panel = std::make_unique<PickerPanel>();
    connect(m_panel.get(), &PickerPanel::escapePressed, this, &PickerPanelCoordinator::hide);
    // The native window exists from here on; the desktop's properties go on
    // it before it is first mapped.
    m_panel->winId();
}

void PickerPanelCoordinator::show(AppModel& model) {
    if (!m_panel)
        createPanel();
    m_panel->setTranslucent(m_windowing.isCompositing());
    m_panel->setContent(m_makeContent ? m_makeContent(model) : nullptr);
    disconnect(m_listedWindows);
    m_listedWindows = connect(&model, &AppModel::windowsChanged, m_panel.get(), [this, &model] {
        m_panel->setListedWindows(model.windows().size());
    });
    m_panel->setListedWindows(model.windows().size());
    place();
    const bool wasVisible = m_panel->isVisible();
    if (!wasVisible) {
        ++m_showings;
        m_shownAt.start();
        m_focusCheck.stop();
        m_windowing.prepareFloating(m_panel->winId());
    }
    m_panel->show();
    m_panel->raise();
    activateWhenMapped(*m_panel, m_windowing);
    if (QWidget* content = m_panel->content())
        content->setFocus(Qt::ActiveWindowFocusReason);
    emit shown();
}

void PickerPanelCoordinator::hide() {
    if (m_panel)
        m_panel->hide();
}

void PickerPanelCoordinator::place() {
    const QSize size(PickerPanel::width, PickerPanel::height);
    const std::optional<QPoint> origin =
        centredPanelOrigin(m_screens.screens(), m_windowing.pointerPosition(), size);
    if (origin)
        m_panel->move(*origin);
}

} // namespace quadrel
