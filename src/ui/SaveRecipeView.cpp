/*
 * Asks for a name in a small dialog and hands it on through a signal. Each edit of the field runs
 * through trimmedRecipeName to decide whether Save is enabled, and save() trims the text once more
 * before it emits the name and closes. Cancel goes straight to reject(), so no name is emitted on
 * that path.
 */
#include "ui/SaveRecipeView.h"

#include "ui/ProminentButton.h"
#include "ui/Style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quadrel::ui {

QString trimmedRecipeName(const QString& entered) {
    return entered.trimmed();
}

SaveRecipeView::SaveRecipeView(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
    , m_name(new QLineEdit(this))
    , m_save(new ProminentButton(tr("Save"), ProminentButton::Size::regular, this))
    , m_cancel(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QStringLiteral("save-recipe-sheet"));
    setWindowTitle(tr("Save Split"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(390);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(18);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(5);
    auto* title = new QLabel(tr("Save Split"), this);
    applyFont(title, TextStyle::dialogTitle, QFont::DemiBold);
    auto* explanation =
        new QLabel(tr("Use this layout again when the same applications are running."), this);
    explanation->setWordWrap(true);
    makeSecondary(explanation);
    heading->addWidget(title);
    heading->addWidget(explanation);
    column->addLayout(heading);

    m_name->setObjectName(QStringLiteral("recipe-name"));
    m_name->setAccessibleName(tr("Name"));
    m_name->setPlaceholderText(tr("Name, for example Work Pair"));
    // The limit counts the raw text, white space included, so the trimmed name cannot exceed 200
    // characters either.
    m_name->setMaxLength(200);
    column->addWidget(m_name);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel->setObjectName(QStringLiteral("cancel-save-recipe"));
    // Push buttons inside a dialog are auto-default unless told otherwise, and Return could then
    // press Cancel.
    m_cancel->setAutoDefault(false);
    m_save->setObjectName(QStringLiteral("confirm-save-recipe"));
    // The field starts empty and textChanged reports changes only, so the first state has to be
    // set by hand.
    m_save->setEnabled(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_save->setEnabled(!trimmedRecipeName(text).isEmpty());
    });
    connect(m_name, &QLineEdit::returnPressed, this, &SaveRecipeView::save);
    connect(m_save, &QPushButton::clicked, this, &SaveRecipeView::save);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SaveRecipeView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
}

// Return in the field arrives here even while Save is disabled, hence the second check: three
// spaces trim to an empty name and the sheet stays open.
void SaveRecipeView::save() {
    const QString name = trimmedRecipeName(m_name->text());
    if (name.isEmpty())
        return;
    emit saveRequested(name);
    accept();
}

} // namespace quadrel::ui
