#include "shell/PickerPanelCoordinator.h"

#include "model/AppModel.h"
#include "platform/PanelWindowing.h"
#include "platform/Screens.h"
#include "shell/PickerPanel.h"
#include "shell/WindowActivation.h"
#include "shell/WindowPlacement.h"

namespace quadrel {

PickerPanelCoordinator::PickerPanelCoordinator(PanelWindowing& windowing, Screens& screens,
                                               ContentFactory makeContent,
                                               DesktopPixelsSource pixels, QObject* parent)
    : QObject(parent)
    , m_windowing(windowing)
    , m_screens(screens)
    , m_makeContent(std::move(makeContent))
    , m_pixels(std::move(pixels)) {}

PickerPanelCoordinator::~PickerPanelCoordinator() = default;

bool PickerPanelCoordinator::isVisible() const {
    return m_panel && m_panel->isVisible();
}

void PickerPanelCoordinator::createPanel() {
    m_panel = std::make_unique<PickerPanel>();
    connect(m_panel.get(), &PickerPanel::escapePressed, this, &PickerPanelCoordinator::hide);
    // Hidden when another application takes the focus from it, as a floating panel is.
    m_hideOnFocusLoss =
        std::make_unique<HideOnFocusLoss>(m_windowing, *m_panel, [this] { hide(); });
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
        m_hideOnFocusLoss->noteShown();
        m_windowing.prepareFloating(m_panel->winId());
    }
    m_panel->show();
    m_panel->raise();
    activateWhenMapped(*m_panel, m_windowing);
    if (QWidget* content = m_panel->content())
        content->setFocus(Qt::ActiveWindowFocusReason);
    emit shown();
}

void PickerPanelCoordinator::otherApplicationActive() {
    if (m_hideOnFocusLoss)
        m_hideOnFocusLoss->noteOtherApplicationActive();
}

void PickerPanelCoordinator::hide() {
    if (m_panel)
        m_panel->hide();
}

void PickerPanelCoordinator::place() {
    // Centred in the desktop's pixels, where the screens and the pointer are
    // measured, at the size the panel takes on the screen under the pointer.
    const DesktopPixels pixels = m_pixels ? m_pixels() : DesktopPixels();
    const std::optional<QPoint> pointer = m_windowing.pointerPosition();
    const QSize size = pixels.toDesktop(QSize(PickerPanel::width, PickerPanel::height),
                                        pointer.value_or(QPoint()));
    const std::optional<QPoint> origin = centredPanelOrigin(m_screens.screens(), pointer, size);
    if (origin)
        m_panel->move(pixels.toToolkit(*origin));
}

} // namespace quadrel
