/*
 * Shows the status line and the controls for undoing, saving, choosing a ratio and splitting. Data
 * comes in through setState, which derives each control's text, visibility and enabled state from
 * one State value. User input goes out as signals, and the footer changes no State itself.
 * updateColors tints the status and the icons from m_statusIsError and runs again when the palette
 * changes.
 */
#include "ui/PickerFooter.h"

#include "ui/LayoutLabels.h"
#include "ui/PlainToolTip.h"
#include "ui/ProminentButton.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quadrel::ui {

PickerFooter::PickerFooter(QWidget* parent)
    : QWidget(parent)
    , m_statusRow(new QWidget(this))
    , m_statusIcon(new QLabel(m_statusRow))
    , m_statusText(new QLabel(m_statusRow))
    , m_undo(new QPushButton(tr("Undo"), this))
    , m_save(new QPushButton(tr("Save"), this))
    , m_ratio(new QComboBox(this))
    , m_equalThirds(new QLabel(tr("Equal thirds"), this))
    , m_split(new ProminentButton(tr("Split"), ProminentButton::Size::regular, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(9);

    auto* status = new QHBoxLayout(m_statusRow);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(6);
    m_statusIcon->setFixedSize(14, 14);
    m_statusText->setObjectName(QStringLiteral("status-message"));
    m_statusText->setWordWrap(true);
    m_statusText->setTextFormat(Qt::PlainText);
    // The font has to be applied before the height limit is computed from it. With a line spacing
    // of 15 the limit is 15 * 2 + 2 = 32.
    applyFont(m_statusText, TextStyle::detail);
    // At most two lines.
    m_statusText->setMaximumHeight(QFontMetrics(m_statusText->font()).lineSpacing() * 2 + 2);
    // The label's own width hint is ignored, so a long message wraps in the space the row has and
    // does not widen the footer.
    m_statusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(m_statusIcon, 0, Qt::AlignTop);
    status->addWidget(m_statusText, 1);
    column->addWidget(m_statusRow);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(10);
    m_undo->setObjectName(QStringLiteral("undo-arrangement"));
    // Inside a dialog an auto-default button can be pressed by Enter. Turning this off for Undo
    // and Save keeps Enter from triggering them.
    m_undo->setAutoDefault(false);
    m_save->setObjectName(QStringLiteral("save-recipe"));
    m_save->setAutoDefault(false);
    controls->addWidget(m_undo);
    controls->addWidget(m_save);
    controls->addStretch();

    m_ratio->setObjectName(QStringLiteral("ratio-picker"));
    m_ratio->setAccessibleName(tr("Ratio"));
    m_ratio->setFixedWidth(92);
    // Each item carries its ratio as an integer. The handler below and the findData call in
    // setState both rely on that, so neither depends on the order of the items.
    for (const SplitRatio ratio : allSplitRatios)
        m_ratio->addItem(ratioLabel(ratio), static_cast<int>(ratio));
    // The activated signal is sent when the user picks an item, not when setState calls
    // setCurrentIndex, so showing the model's ratio does not come back as a choice.
    connect(m_ratio, &QComboBox::activated, this, [this](int index) {
        emit ratioChosen(static_cast<SplitRatio>(m_ratio->itemData(index).toInt()));
    });
    m_equalThirds->setObjectName(QStringLiteral("equal-thirds"));
    applyFont(m_equalThirds, TextStyle::detail);
    makeSecondary(m_equalThirds);
    controls->addWidget(m_ratio);
    controls->addWidget(m_equalThirds);

    m_split->setObjectName(QStringLiteral("apply-split"));
    m_split->setMinimumLabelWidth(48);
    controls->addWidget(m_split);
    column->addLayout(controls);

    connect(m_undo, &QPushButton::clicked, this, &PickerFooter::undoRequested);
    connect(m_save, &QPushButton::clicked, this, &PickerFooter::saveRequested);
    connect(m_split, &QPushButton::clicked, this, &PickerFooter::splitRequested);
    // A default State gives the first look: no status, Undo, Save and Split disabled, and the
    // ratio picker visible.
    setState({});
}

void PickerFooter::setState(const State& state) {
    m_statusRow->setVisible(state.statusMessage.has_value());
    m_statusText->setText(state.statusMessage.value_or(QString()));
    // The label is cut off after two lines, so the tooltip carries the full message. Without a
    // message it is empty.
    m_statusText->setToolTip(plainToolTip(state.statusMessage.value_or(QString())));
    m_statusIsError = state.statusIsError;
    updateColors();

    // Undo and Split are blocked while an arrangement runs. Save depends on canSave alone.
    m_undo->setEnabled(state.canUndo && !state.isArranging);
    m_save->setEnabled(state.canSave);
    // At most one of the two is visible: the label for three columns, the picker for other
    // layouts, and neither in full screen.
    m_ratio->setVisible(!state.fullScreen && state.layout != SplitLayout::threeColumns);
    m_equalThirds->setVisible(!state.fullScreen && state.layout == SplitLayout::threeColumns);
    // findData returns -1 for a ratio that is not in the list, which leaves the picker without a
    // current item.
    m_ratio->setCurrentIndex(m_ratio->findData(static_cast<int>(state.ratio)));

    m_split->setText(state.fullScreen ? tr("Full Screen") : tr("Split"));
    // Copied after the text is set, so the accessible name follows the switch between Split and
    // Full Screen.
    m_split->setAccessibleName(m_split->text());
    m_split->setBusy(state.isArranging);
    m_split->setEnabled(state.canSplit && !state.isArranging);
    m_split->updateGeometry();
}

void PickerFooter::updateColors() {
    // The colours come from the parent's palette when there is a parent, and from the footer's own
    // otherwise.
    const QPalette colors = parentWidget() ? parentWidget()->palette() : palette();
    const QColor color = m_statusIsError ? errorRed(colors) : secondary(colors);
    setTextColor(m_statusText, color);
    m_statusIcon->setPixmap(
        symbol(m_statusIsError ? QStringLiteral("dialog-error") : QStringLiteral("emblem-ok"),
               color, SymbolSource::tinted)
            .pixmap(QSize(14, 14), devicePixelRatioF()));
    m_save->setIcon(symbol(QStringLiteral("bookmark-new"), colors.color(QPalette::ButtonText)));
}

void PickerFooter::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateColors();
}

} // namespace quadrel::ui
