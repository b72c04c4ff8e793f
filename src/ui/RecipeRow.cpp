/*
 * Shows one saved recipe as a glyph, its name and applications, an Apply button and a menu with
 * Delete. The contents are read from the recipe once, in the constructor, so a changed recipe
 * needs a new row. The row applies and deletes nothing itself: it passes both requests on as
 * signals and keeps the recipe's id in m_id.
 */
#include "ui/RecipeRow.h"

#include "ui/LayoutGlyph.h"
#include "ui/PlainToolTip.h"
#include "ui/Style.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quadrel::ui {

// Joins the names in slot order, as in "A + B". An application that fills two slots is named
// twice, and a recipe without slots gives an empty string.
QString recipeApplications(const SplitRecipe& recipe) {
    QStringList names;
    for (const SplitRecipe::Slot& slot : recipe.slotList)
        names.append(slot.applicationName);
    return names.join(QStringLiteral(" + "));
}

RecipeRow::RecipeRow(const SplitRecipe& recipe, QWidget* parent)
    : QWidget(parent)
    , m_id(recipe.id)
    , m_apply(new QPushButton(tr("Apply"), this))
    , m_menu(new QToolButton(this)) {
    // The same uppercase id without braces ends the names of the row, the Apply button and the
    // menu button, which keeps them distinct between recipes.
    const QString id = recipe.id.toString(QUuid::WithoutBraces).toUpper();
    setObjectName(QStringLiteral("recipe-") + id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);

    row->addWidget(new LayoutGlyph(recipe.layout, QSize(34, 24), this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(recipe.name, this);
    applyFont(name, TextStyle::itemTitle, QFont::Medium);
    auto* applications = new QLabel(recipeApplications(recipe), this);
    applyFont(applications, TextStyle::detail);
    makeSecondary(applications);
    for (QLabel* label : {name, applications}) {
        // With the width hint ignored, a long name is clipped to the space the row has and does
        // not widen it. The tooltip holds the full text.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Both texts can contain characters that look like markup, and this shows them as they
        // are.
        label->setTextFormat(Qt::PlainText);
        label->setToolTip(plainToolTip(label->text()));
    }
    texts->addWidget(name);
    texts->addWidget(applications);
    row->addLayout(texts, 1);

    m_apply->setObjectName(QStringLiteral("apply-recipe-") + id);
    // The visible label is the same in each row, so the accessible name adds the recipe's name to
    // tell them apart.
    m_apply->setAccessibleName(tr("Apply %1").arg(recipe.name));
    connect(m_apply, &QPushButton::clicked, this, &RecipeRow::applyRequested);
    row->addWidget(m_apply, 0, Qt::AlignVCenter);

    m_menu->setObjectName(QStringLiteral("recipe-menu-") + id);
    m_menu->setAccessibleName(tr("More for %1").arg(recipe.name));
    m_menu->setAutoRaise(true);
    m_menu->setIcon(symbol(QStringLiteral("view-more-horizontal"), secondary(palette())));
    m_menu->setPopupMode(QToolButton::InstantPopup);
    m_menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // The menu is a child of its button and is deleted with it. setMenu alone would not take
    // ownership.
    auto* menu = new QMenu(m_menu);
    QAction* remove = menu->addAction(tr("Delete"));
    remove->setObjectName(QStringLiteral("delete-recipe"));
    connect(remove, &QAction::triggered, this, &RecipeRow::deleteRequested);
    m_menu->setMenu(menu);
    row->addWidget(m_menu, 0, Qt::AlignVCenter);
}

// Affects Apply alone, so a recipe that cannot be applied now can still be deleted through the
// menu.
void RecipeRow::setAvailable(bool available) {
    m_apply->setEnabled(available);
}

} // namespace quadrel::ui
