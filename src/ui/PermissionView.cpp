#include "ui/PermissionView.h"

#include "ui/ProminentButton.h"
#include "ui/SpinnerClock.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quadrel::ui {

namespace {

/// A small spinning indicator.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent)
        : QWidget(parent) {
        setFixedSize(14, 14);
        // It is shown only while Quadrel waits, so it is always busy.
        m_clock->setBusy(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintSpinner(painter, QRectF(rect()), m_clock->angle(), secondary(palette()));
    }

private:
    SpinnerClock* m_clock = new SpinnerClock(this, [this] { update(); });
};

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
    , m_progressRow(new QWidget(this))
    , m_request(
          new ProminentButton(QStringLiteral("Request Access"), ProminentButton::Size::large, this))
    , m_status(new QLabel(this)) {
    setObjectName(QStringLiteral("permission-view"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(32, 32, 32, 32);
    auto* content = new QWidget(this);
    content->setMaximumWidth(310);
    outer->addWidget(content, 0, Qt::AlignCenter);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setAccessibleName({});
    column->addWidget(m_symbol);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* title = new QLabel(QStringLiteral("Allow Window Control"), content);
    applyFont(title, TextStyle::viewTitle, QFont::DemiBold);
    title->setAlignment(Qt::AlignCenter);
    auto* explanation =
        new QLabel(applicationName +
                       QStringLiteral(" needs a window manager that lets it move and resize only "
                                      "the windows you choose. Window information stays on "
                                      "this computer."),
                   content);
    explanation->setObjectName(QStringLiteral("permission-explanation"));
    applyFont(explanation, TextStyle::itemTitle);
    makeSecondary(explanation);
    explanation->setAlignment(Qt::AlignCenter);
    explanation->setWordWrap(true);
    explanation->setTextFormat(Qt::PlainText);
    texts->addWidget(title);
    texts->addWidget(explanation);
    column->addLayout(texts);

    auto* controls = new QVBoxLayout;
    controls->setSpacing(8);
    auto* progress = new QHBoxLayout(m_progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    progress->addStretch();
    progress->addWidget(new Spinner(m_progressRow));
    auto* waiting = new QLabel(
        QStringLiteral("Waiting for window control for “%1”…").arg(applicationName), m_progressRow);
    waiting->setObjectName(QStringLiteral("permission-progress"));
    waiting->setTextFormat(Qt::PlainText);
    applyFont(waiting, TextStyle::detail);
    makeSecondary(waiting);
    progress->addWidget(waiting);
    progress->addStretch();
    controls->addWidget(m_progressRow);

    m_request->setObjectName(QStringLiteral("request-access"));
    connect(m_request, &QPushButton::clicked, this, [this] {
        if (m_actions.requestAccess)
            m_actions.requestAccess();
    });
    controls->addWidget(m_request, 0, Qt::AlignHCenter);

    auto* links = new QHBoxLayout;
    links->setSpacing(12);
    links->addStretch();
    QPushButton* help = linkButton(QStringLiteral("Open Help"), QStringLiteral("open-help"), this);
    QPushButton* check =
        linkButton(QStringLiteral("Check Again"), QStringLiteral("check-again"), this);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_actions.openSettings)
            m_actions.openSettings();
    });
    connect(check, &QPushButton::clicked, this, [this] {
        if (m_actions.refresh)
            m_actions.refresh();
    });
    links->addWidget(help);
    links->addWidget(check);
    links->addStretch();
    controls->addLayout(links);
    column->addLayout(controls);

    m_status->setObjectName(QStringLiteral("permission-status"));
    applyFont(m_status, TextStyle::detail);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    column->addWidget(m_status);

    updateColors();
    setState(false, std::nullopt, false);
}

void PermissionView::setState(bool isAwaitingPermission,
                              const std::optional<QString>& statusMessage, bool statusIsError) {
    m_progressRow->setVisible(isAwaitingPermission);
    m_request->setText(isAwaitingPermission ? QStringLiteral("Request Again")
                                            : QStringLiteral("Request Access"));
    m_request->updateGeometry();
    m_status->setVisible(statusMessage.has_value());
    m_status->setText(statusMessage.value_or(QString()));
    m_statusIsError = statusIsError;
    updateColors();
}

void PermissionView::updateColors() {
    QPalette colors = palette();
    m_symbol->setPixmap(symbol(QStringLiteral("rectangle.3.group.bubble.left"), accent(colors),
                               SymbolSource::tinted)
                            .pixmap(QSize(48, 48), devicePixelRatioF()));
    if (m_statusIsError) {
        m_status->setForegroundRole(QPalette::WindowText);
        setTextColor(m_status, errorRed(colors));
    } else {
        m_status->setPalette(colors);
        makeSecondary(m_status);
    }
}

void PermissionView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateColors();
}

} // namespace quadrel::ui
