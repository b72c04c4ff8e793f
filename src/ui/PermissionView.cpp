/*
 * Explains why windows cannot be controlled and offers buttons to check again or open help.
 * setState fills the labels, then fits the explanation's height and recolours the status.
 * changeEvent repeats the fitting or the colouring when the font, style or palette changes. Both
 * helpers work from what the labels and m_statusIsError hold, so those must be set before the
 * helpers run.
 */
#include "ui/PermissionView.h"

#include "ui/ProminentButton.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quadrel::ui {

namespace {

/// The width of the texts' column in the picker.
constexpr int contentWidth = 310;

// Makes a flat button that reads like a link. The link colour is also written into the ButtonText
// entry of the button's own palette, for styles that paint the label with that entry and not with
// the foreground role.
QPushButton* linkButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setForegroundRole(QPalette::Link);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    return button;
}

} // namespace

PermissionView::PermissionView(const QString& applicationName, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_applicationName(applicationName)
    , m_actions(std::move(actions))
    , m_symbol(new QLabel(this))
    , m_title(new QLabel(this))
    , m_explanation(new QLabel(this))
    , m_status(new QLabel(this)) {
    setObjectName(QStringLiteral("permission-view"));
    // The texts wrap at the width the margins leave (310 in the 420-wide
    // picker) and take the height they need there.
    auto* outer = new QVBoxLayout(this);
    // Each side margin is (420 - 310) / 2 = 55, which leaves the texts exactly contentWidth.
    // fitExplanation measures at that same width, so the two must change together.
    outer->setContentsMargins((420 - contentWidth) / 2, 32, (420 - contentWidth) / 2, 32);
    auto* content = new QWidget(this);
    // The equal stretches before and after the content keep it vertically centred.
    outer->addStretch();
    outer->addWidget(content);
    outer->addStretch();

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setAccessibleName({});
    column->addWidget(m_symbol);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_title->setObjectName(QStringLiteral("permission-title"));
    applyFont(m_title, TextStyle::viewTitle, QFont::DemiBold);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_explanation->setObjectName(QStringLiteral("permission-explanation"));
    applyFont(m_explanation, TextStyle::itemTitle);
    makeSecondary(m_explanation);
    m_explanation->setAlignment(Qt::AlignCenter);
    m_explanation->setWordWrap(true);
    // The reason is text from the desktop. As plain text, anything in it that looks like markup is
    // shown and not interpreted.
    m_explanation->setTextFormat(Qt::PlainText);
    texts->addWidget(m_title);
    texts->addWidget(m_explanation);
    column->addLayout(texts);

    auto* controls = new QVBoxLayout;
    controls->setSpacing(8);
    auto* check = new ProminentButton(tr("Check Again"), ProminentButton::Size::large, this);
    check->setObjectName(QStringLiteral("check-again"));
    connect(check, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a hook that was not supplied is skipped and
        // the button does nothing.
        if (m_actions.checkAgain)
            m_actions.checkAgain();
    });
    controls->addWidget(check, 0, Qt::AlignHCenter);
    QPushButton* help = linkButton(tr("Open Help"), QStringLiteral("open-help"), this);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_actions.openHelp)
            m_actions.openHelp();
    });
    controls->addWidget(help, 0, Qt::AlignHCenter);
    column->addLayout(controls);

    m_status->setObjectName(QStringLiteral("permission-status"));
    applyFont(m_status, TextStyle::detail);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    column->addWidget(m_status);

    updateColors();
    // Starts with the texts for a missing window manager and a hidden status line, until the owner
    // passes real values.
    setState({}, std::nullopt, false);
}

// An empty reason selects the window manager texts, and any other reason is shown word for word.
// The status line is hidden when there is no message or when the message equals the reason.
void PermissionView::setState(const QString& unavailableReason,
                              const std::optional<QString>& statusMessage, bool statusIsError) {
    // Without a reason of the desktop's own, no window manager answered.
    if (unavailableReason.isEmpty()) {
        m_title->setText(tr("No Window Manager Is Running"));
        m_explanation->setText(
            tr("%1 needs a window manager that lets it move and resize only the windows you "
               "choose. Start one, then check again. Window information stays on this computer.")
                .arg(m_applicationName));
    } else {
        m_title->setText(tr("Window Control Is Unavailable"));
        m_explanation->setText(unavailableReason);
    }
    // Must follow setText, because the height is computed from the text the label holds now.
    fitExplanation();
    // The reason is said once, above.
    const bool showsStatus = statusMessage && *statusMessage != unavailableReason;
    m_status->setVisible(showsStatus);
    m_status->setText(showsStatus ? *statusMessage : QString());
    // Stored before updateColors, which reads it, and kept so that a later palette change can
    // colour the status the same way.
    m_statusIsError = statusIsError;
    updateColors();
}

void PermissionView::fitExplanation() {
    // A box layout gives a wrapped label the height of its first text; this
    // one changes, so it asks for the height it needs at the column's width,
    // and the layouts around it, which keep the heights they computed, are
    // told to compute again.
    m_explanation->setMinimumHeight(m_explanation->heightForWidth(contentWidth));
    // Finds the nested layouts too, since each of them caches its own size hints.
    for (QLayout* layout : findChildren<QLayout*>())
        layout->invalidate();
    // Climbs from the label through its parents and stops below this view, so that each level is
    // asked for its size again.
    for (QWidget* widget = m_explanation; widget && widget != this; widget = widget->parentWidget())
        widget->updateGeometry();
}

// The symbol's colour is baked into its pixmap, so the pixmap is made again here. It is 48 logical
// pixels wide, which is 96 device pixels at a ratio of 2.
void PermissionView::updateColors() {
    QPalette colors = palette();
    m_symbol->setPixmap(
        symbol(QStringLiteral("preferences-system-windows"), accent(colors), SymbolSource::tinted)
            .pixmap(QSize(48, 48), devicePixelRatioF()));
    if (m_statusIsError) {
        m_status->setForegroundRole(QPalette::WindowText);
        setTextColor(m_status, errorRed(colors));
    } else {
        // Putting the view's palette back first clears a colour set on the label for an earlier
        // error.
        m_status->setPalette(colors);
        makeSecondary(m_status);
    }
}

void PermissionView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateColors();
    // A new font or style changes how the explanation wraps, so the minimum height computed
    // earlier no longer fits.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitExplanation();
}

} // namespace quadrel::ui
