/*
 * Builds the card for a suggested split and draws its overlapping application icons. setSuggestion
 * fills the texts and stores the windows, and updateIcons paints the tiles from that stored list,
 * again whenever the palette changes. The card doesn't act on clicks itself: it passes them on as
 * signals, and its owner decides through setSplitEnabled whether Split can be pressed.
 */
#include "ui/SuggestedSplitCard.h"

#include "ui/ApplicationIconCache.h"
#include "ui/LayoutLabels.h"
#include "ui/PlainToolTip.h"
#include "ui/ProminentButton.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <variant>

namespace quadrel::ui {

namespace {
// A tile is iconSize + 4 = 30 units square, the same as iconBox, and the next one starts 30 - 7 =
// 23 units further right. Changing one of these values shifts the others' results.
constexpr int iconSize = 26;
constexpr int iconOverlap = 7;
constexpr int iconBox = 30;
constexpr int maximumIcons = 3;
} // namespace

// Keeps the signature's order and doesn't merge repeats, so an application listed twice is named
// twice.
QString suggestionApplications(const SplitSuggestion& suggestion) {
    QStringList names;
    for (const auto& application : suggestion.signature.applications)
        names.append(application.applicationName);
    return names.join(QStringLiteral(" + "));
}

QString suggestionDetail(const SplitSuggestion& suggestion) {
    // Only the branch for Saved reads a name, and if constexpr keeps it from being compiled for
    // the other reasons. Any alternative besides Saved reads "Frequently used". The translation
    // context is spelled out because this is a free function without tr().
    const QString reason = std::visit(
        [](const auto& why) -> QString {
            using Reason = std::decay_t<decltype(why)>;
            if constexpr (std::is_same_v<Reason, SplitSuggestion::Saved>)
                return QCoreApplication::translate("quadrel::ui::SuggestedSplitCard", "Saved “%1”")
                    .arg(why.name);
            else
                return QCoreApplication::translate("quadrel::ui::SuggestedSplitCard",
                                                   "Frequently used");
        },
        suggestion.reason);
    const SplitLayout layout = suggestion.signature.layout;
    return QStringList{reason, layoutTitle(layout), ratioText(layout, suggestion.signature.ratio)}
        .join(QStringLiteral(" · "));
}

SuggestedSplitCard::SuggestedSplitCard(ApplicationIconCache& icons, QWidget* parent)
    : QWidget(parent)
    , m_icons(icons)
    , m_iconGroup(new QWidget(this))
    , m_applications(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_options(new QToolButton(this))
    , m_split(new ProminentButton(tr("Split"), ProminentButton::Size::small, this)) {
    setObjectName(QStringLiteral("suggested-split"));
    setAccessibleName(tr("Suggested Split"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);

    // Overlapping icons: placed by hand, each a little over the one before.
    m_iconGroup->setFixedSize(iconBox, iconSize + 4);
    // The labels are created once, at x = 0, 23 and 46; updateIcons later fills or hides them
    // instead of creating new ones.
    for (int i = 0; i < maximumIcons; ++i) {
        auto* label = new QLabel(m_iconGroup);
        label->setFixedSize(iconSize + 4, iconSize + 4);
        label->move(i * (iconSize + 4 - iconOverlap), 0);
        m_iconLabels.append(label);
    }
    row->addWidget(m_iconGroup, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* title = new QLabel(tr("Suggested Split"), this);
    applyFont(title, TextStyle::groupTitle, QFont::DemiBold);
    applyFont(m_applications, TextStyle::detail);
    applyFont(m_detail, TextStyle::smallDetail);
    makeSecondary(m_detail);
    m_applications->setObjectName(QStringLiteral("suggestion-applications"));
    m_detail->setObjectName(QStringLiteral("suggestion-detail"));
    for (QLabel* label : {m_applications, m_detail}) {
        // Ignored lets the texts shrink below their natural width, so a long name can't widen the
        // card.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Names come from applications and users; as plain text, a "<" in one is shown and not
        // parsed as markup.
        label->setTextFormat(Qt::PlainText);
    }
    // The reason, layout and ratio take a second line where the language
    // needs one; the applications' names are cut and shown whole on hover.
    m_detail->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(m_applications);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);

    m_options->setObjectName(QStringLiteral("suggestion-options"));
    m_options->setAutoRaise(true);
    m_options->setToolTip(tr("Suggestion options"));
    m_options->setAccessibleName(tr("Suggestion options"));
    m_options->setIcon(symbol(QStringLiteral("view-more-horizontal"), secondary(palette())));
    // A single click opens the menu, as the button has no action of its own; the style sheet below
    // removes the arrow Qt would add.
    m_options->setPopupMode(QToolButton::InstantPopup);
    m_options->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // setMenu doesn't take ownership, so the button is made the menu's parent to have it deleted
    // along with it.
    auto* menu = new QMenu(m_options);
    QAction* suppress = menu->addAction(symbol(QStringLiteral("view-hidden"), secondary(palette())),
                                        tr("Don't Suggest This"));
    suppress->setObjectName(QStringLiteral("suppress-suggestion"));
    connect(suppress, &QAction::triggered, this, &SuggestedSplitCard::suppressRequested);
    m_options->setMenu(menu);
    row->addWidget(m_options, 0, Qt::AlignVCenter);

    m_split->setObjectName(QStringLiteral("apply-suggestion"));
    connect(m_split, &QAbstractButton::clicked, this, &SuggestedSplitCard::applyRequested);
    row->addWidget(m_split, 0, Qt::AlignVCenter);
}

void SuggestedSplitCard::setSuggestion(const SplitSuggestion& suggestion,
                                       const QList<WindowDescriptor>& windows) {
    const QString applications = suggestionApplications(suggestion);
    m_applications->setText(applications);
    m_applications->setToolTip(plainToolTip(applications));
    m_detail->setText(suggestionDetail(suggestion));
    // The visible text is just "Split"; a screen reader hears the applications too, as in "Split A
    // + B".
    m_split->setAccessibleName(tr("Split %1").arg(applications));
    // Must be stored before updateIcons, which reads this list, and is kept for redrawing when no
    // new suggestion arrives.
    m_windows = windows;
    updateIcons();
}

void SuggestedSplitCard::setSplitEnabled(bool enabled) {
    m_split->setEnabled(enabled);
}

// Paints one tile per window, up to the number of labels; windows beyond the third have no icon,
// and spare labels are hidden.
void SuggestedSplitCard::updateIcons() {
    const QColor plate = palette().color(QPalette::Base);
    for (int i = 0; i < m_iconLabels.size(); ++i) {
        QLabel* label = m_iconLabels[i];
        if (i >= m_windows.size()) {
            label->hide();
            continue;
        }
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels but painted in logical units: at a ratio of 2 the pixmap is 60
        // pixels wide and the painter still sees 30. The ratio has to be set before the painter
        // starts.
        QPixmap tile(QSize(iconSize + 4, iconSize + 4) * ratio);
        tile.setDevicePixelRatio(ratio);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withAlpha(secondary(palette()), 0.25), 0.5));
        painter.setBrush(plate);
        // The half-unit inset keeps the outline inside the tile, where it isn't clipped.
        painter.drawRoundedRect(QRectF(0.5, 0.5, iconSize + 3, iconSize + 3), 7, 7);
        const QPixmap icon = m_icons.pixmap(m_windows[i].icon, iconSize - 4, ratio);
        // The icon may come back smaller than the 22 units asked for, so it is centred by its real
        // size: 22 wide leaves (30 - 22) / 2 = 4 on each side.
        const QSizeF drawn = icon.deviceIndependentSize();
        painter.drawPixmap(
            QPointF((iconSize + 4 - drawn.width()) / 2, (iconSize + 4 - drawn.height()) / 2), icon);
        // Painting ends before the pixmap is shared with the label.
        painter.end();
        label->setPixmap(tile);
        label->show();
        // Raised in turn, so each tile lies over the one to its left.
        label->raise();
    }
    const int shown = static_cast<int>(std::min<qsizetype>(m_windows.size(), maximumIcons));
    // One tile needs 30 units, two need 60 - 7 = 53 and three need 90 - 14 = 76. With no windows
    // the width stays at iconBox.
    m_iconGroup->setFixedWidth(
        std::max(iconBox, shown * (iconSize + 4) - std::max(0, shown - 1) * iconOverlap));
}

void SuggestedSplitCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a unit so that the border's outer edge isn't cut off by the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(withAlpha(palette().color(QPalette::Base), 0.72));
    painter.setPen(QPen(withAlpha(palette().color(QPalette::Mid), 0.45), 0.5));
    painter.drawRoundedRect(shape, 14, 14);
}

void SuggestedSplitCard::changeEvent(QEvent* event) {
    // The tiles have the old palette's colours painted into them, so they must be drawn anew.
    if (event->type() == QEvent::PaletteChange)
        updateIcons();
    QWidget::changeEvent(event);
}

} // namespace quadrel::ui
