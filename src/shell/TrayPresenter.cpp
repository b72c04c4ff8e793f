/*
 * Runs the tray icon and the popup that holds the picker. A trigger click goes to togglePicker,
 * which closes a visible popup, ignores a click that follows closely on a close, and otherwise
 * calls openPicker. The popup is built on the first opening and reused after that, while its
 * content is made anew each time. Positions are worked out in desktop pixels and turned back into
 * toolkit units only for the move.
 */
#include "shell/TrayPresenter.h"

#include "platform/PanelWindowing.h"
#include "platform/Screens.h"
#include "shell/HideOnFocusLoss.h"
#include "shell/TrayPopup.h"
#include "shell/WindowActivation.h"
#include "shell/WindowPlacement.h"
#include "ui/CommandActions.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace quadrel {

namespace {

/// A click on the icon this soon after the popup closed is the click that closed it.
constexpr qint64 reopenGuardMs = 300;

} // namespace

TrayPresenter::TrayPresenter(PanelWindowing& windowing, Screens& screens, const QIcon& icon,
                             ContentFactory makeContent, const ui::CommandActions& commands,
                             DesktopPixelsSource pixels, QObject* parent)
    : QObject(parent)
    , m_windowing(windowing)
    , m_screens(screens)
    , m_makeContent(std::move(makeContent))
    , m_pixels(std::move(pixels))
    , m_menu(std::make_unique<QMenu>())
    , m_icon(std::make_unique<QSystemTrayIcon>(icon)) {
    m_icon->setToolTip(QStringLiteral("Quadrel"));
    m_menu->setObjectName(QStringLiteral("tray-menu"));
    m_menu->addAction(commands.action(Command::openPicker));
    m_menu->addAction(commands.action(Command::settings));
    m_menu->addSeparator();
    m_menu->addAction(commands.action(Command::about));
    m_menu->addAction(commands.action(Command::quit));
    // The tray icon does not take ownership of its menu. m_menu is declared before m_icon, so the
    // icon is destroyed first and never points at a dead menu.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    togglePicker();
            });
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the complete types.
TrayPresenter::~TrayPresenter() = default;

void TrayPresenter::show() {
    m_icon->show();
}

bool TrayPresenter::isTrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayPresenter::isPickerOpen() const {
    return m_popup && m_popup->isVisible();
}

void TrayPresenter::togglePicker() {
    if (isPickerOpen()) {
        closePicker();
        return;
    }
    // Clicking the icon can take the focus from the popup and hide it before the click arrives, so
    // isPickerOpen is already false by then. A click 120 ms after the close is dropped; one at 300
    // ms or later opens the picker again.
    if (m_sinceClosed.isValid() && m_sinceClosed.elapsed() < reopenGuardMs)
        return;
    openPicker();
}

void TrayPresenter::createPopup() {
    m_popup = std::make_unique<TrayPopup>();
    connect(m_popup.get(), &TrayPopup::closed, this, [this] { m_sinceClosed.start(); });
    m_hideOnFocusLoss =
        std::make_unique<HideOnFocusLoss>(m_windowing, *m_popup, [this] { closePicker(); });
    // The native window exists from here on; the desktop's properties go on
    // it before it is first mapped.
    m_popup->winId();
}

void TrayPresenter::openPicker() {
    if (!m_popup)
        createPopup();
    // The content goes in before sizeHint is read below, so that the placement is computed for the
    // new picker and not the previous one.
    m_popup->setContent(m_makeContent ? m_makeContent() : nullptr);
    // Placed in the desktop's pixels, where the screens are measured; the
    // toolkit tells of the icon in its own.
    QRect anchor = m_icon->geometry();
    // Without a usable icon rectangle the pointer stands in for it; the 1×1 size makes the
    // anchor's centre the pointer position itself.
    if (!anchor.isValid())
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    const DesktopPixels pixels = m_pixels ? m_pixels() : DesktopPixels();
    anchor = pixels.toDesktop(anchor);
    // The scale can differ between screens, so the size is converted at the anchor's centre, which
    // is also the point that selects the screen in trayPopupOrigin.
    const QSize size = pixels.toDesktop(m_popup->sizeHint(), anchor.center());
    m_popup->move(pixels.toToolkit(trayPopupOrigin(m_screens.screens(), anchor, size)));
    // An already visible popup only gets new content and a new position; these two steps belong to
    // a fresh showing and have to come before show().
    if (!m_popup->isVisible()) {
        m_hideOnFocusLoss->noteShown();
        m_windowing.prepareFloating(m_popup->winId());
    }
    m_popup->show();
    m_popup->raise();
    activateWhenMapped(*m_popup, m_windowing);
    if (QWidget* content = m_popup->content())
        content->setFocus(Qt::ActiveWindowFocusReason);
    m_sinceClosed.invalidate();
}

void TrayPresenter::closePicker() {
    if (m_popup)
        m_popup->hide();
}

} // namespace quadrel
