#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace quadrel::ui {

/// The name a split is saved under: the entered text without white space or
/// line breaks around it.
QString trimmedRecipeName(const QString& entered);

/// The sheet in which the current split is named and saved. Window-modal
/// over the picker; its name field has the keyboard focus from the start.
/// Save (and Return) emit saveRequested with the trimmed name and close the
/// sheet; with nothing but white space entered, they do nothing.
class SaveRecipeView : public QDialog {
    Q_OBJECT

public:
    explicit SaveRecipeView(QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void saveRequested(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void save();

    QLineEdit* m_name;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

} // namespace quadrel::ui
