#pragma once

#include "persistence/SplitRecipe.h"

#include <QWidget>

class QPushButton;
class QToolButton;

namespace quadrel::ui {

/// The applications of a recipe's slots, joined by " + ".
QString recipeApplications(const SplitRecipe& recipe);

/// One saved split: its layout's glyph, name and applications, Apply (enabled
/// while every application is running) and a menu with Delete.
class RecipeRow : public QWidget {
    Q_OBJECT

public:
    explicit RecipeRow(const SplitRecipe& recipe, QWidget* parent = nullptr);

    const QUuid& recipeID() const { return m_id; }
    void setAvailable(bool available);

    QPushButton* applyButton() const { return m_apply; }
    QToolButton* menuButton() const { return m_menu; }

signals:
    void applyRequested();
    void deleteRequested();

private:
    QUuid m_id;
    QPushButton* m_apply;
    QToolButton* m_menu;
};

} // namespace quadrel::ui
