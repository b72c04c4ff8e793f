/*
 * Shows the title row with the required window count and the refresh, settings and menu buttons.
 * Clicks on refresh and settings leave as signals, while the menu entries are actions taken from
 * CommandActions. setRefreshing starts and stops the spinner clock, whose callback runs
 * updateIcons, so each step of the spinner is drawn as a new icon for the refresh button. The same
 * method recolours the icons after a palette change.
 */
#include "ui/PickerHeader.h"

#include "ui/CommandActions.h"
#include "ui/ProminentButton.h"
#include "ui/SpinnerClock.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace quadrel::ui {

namespace {

// These buttons show an icon without text, so the tip also serves as the name that screen readers
// announce.
QToolButton* borderless(const QString& name, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

// The spinner's callback touches all three buttons, so the clock is created after them. Members
// are initialized in the order the class declares them, and m_spinner has to stay behind the
// buttons there.
PickerHeader::PickerHeader(const CommandActions& actions, QWidget* parent)
    : QWidget(parent)
    , m_subtitle(new QLabel(this))
    , m_refresh(borderless(QStringLiteral("refresh-windows"), tr("Refresh windows"), this))
    , m_settings(borderless(QStringLiteral("open-settings"), tr("Settings"), this))
    , m_more(borderless(QStringLiteral("more-menu"), tr("More"), this))
    , m_spinner(new SpinnerClock(m_refresh, [this] { updateIcons(); })) {
    setObjectName(QStringLiteral("picker-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(10);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* title = new QLabel(tr("Split Windows"), this);
    applyFont(title, TextStyle::panelTitle);
    applyFont(m_subtitle, TextStyle::detail);
    makeSecondary(m_subtitle);
    m_subtitle->setObjectName(QStringLiteral("choose-count"));
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    row->addLayout(titles);
    row->addStretch();

    connect(m_refresh, &QToolButton::clicked, this, &PickerHeader::refreshRequested);
    connect(m_settings, &QToolButton::clicked, this, &PickerHeader::settingsRequested);
    row->addWidget(m_refresh);
    row->addWidget(m_settings);

    auto* menu = new QMenu(m_more);
    menu->setObjectName(QStringLiteral("more-menu-items"));
    // Adding an existing action does not hand it to the menu. It stays shared, so its text and
    // enabled state here are those it has elsewhere.
    menu->addAction(actions.action(Command::repeatLastSplit));
    menu->addSeparator();
    menu->addAction(actions.action(Command::about));
    menu->addAction(actions.action(Command::quit));
    m_more->setMenu(menu);
    // A press opens the menu at once. The style sheet below removes the small arrow that would
    // otherwise be drawn on the icon.
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    row->addWidget(m_more);

    setRequiredWindowCount(2);
    updateIcons();
}

void PickerHeader::setRequiredWindowCount(int count) {
    m_subtitle->setText(tr("Choose %1 windows").arg(count));
}

void PickerHeader::setRefreshing(bool refreshing) {
    // Disabled during a refresh, so the user cannot request another one by clicking.
    m_refresh->setEnabled(!refreshing);
    // Must come before updateIcons, which asks the clock whether to draw the spinner or the
    // refresh symbol.
    m_spinner->setBusy(refreshing);
    updateIcons();
}

void PickerHeader::updateIcons() {
    const QColor color = palette().color(QPalette::WindowText);
    if (m_spinner->isBusy()) {
        // A small progress indicator in place of the symbol.
        const qreal ratio = devicePixelRatioF();
        // The pixmap is allocated in device pixels, 36 by 36 at a ratio of 2. With the ratio set
        // on it before painting starts, the drawing below can use logical units from 0 to 18.
        QPixmap spinner(QSize(18, 18) * ratio);
        spinner.setDevicePixelRatio(ratio);
        spinner.fill(Qt::transparent);
        QPainter painter(&spinner);
        paintSpinner(painter, QRectF(2, 2, 14, 14), m_spinner->angle(), secondary(palette()));
        // Painting has to end before the pixmap is copied into the icon.
        painter.end();
        QIcon icon;
        icon.addPixmap(spinner, QIcon::Normal);
        // The button is disabled while the spinner shows. Without a pixmap for that mode, Qt would
        // derive a greyed one from the normal pixmap.
        icon.addPixmap(spinner, QIcon::Disabled);
        m_refresh->setIcon(icon);
    } else {
        m_refresh->setIcon(symbol(QStringLiteral("view-refresh"), color));
    }
    m_settings->setIcon(symbol(QStringLiteral("configure"), color));
    m_more->setIcon(symbol(QStringLiteral("view-more"), color));
}

void PickerHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateIcons();
}

} // namespace quadrel::ui
