#pragma once

#include "split/SplitLayout.h"
#include "split/SplitRatio.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace quadrel::ui {

class ProminentButton;

/// The picker's bottom: the status line (when there is one) over Undo, Save,
/// the ratio and the Split button.
class PickerFooter : public QWidget {
    Q_OBJECT

public:
    /// What the footer shows, read from the model.
    struct State {
        std::optional<QString> statusMessage;
        bool statusIsError = false;
        bool canUndo = false;
        bool canSave = false;
        bool canSplit = false;
        bool isArranging = false;
        /// The Split button reads "Full Screen" and the ratio is hidden.
        bool fullScreen = false;
        SplitLayout layout = SplitLayout::twoColumns;
        SplitRatio ratio = SplitRatio::equal;
    };

    explicit PickerFooter(QWidget* parent = nullptr);

    void setState(const State& state);

    QPushButton* undoButton() const { return m_undo; }
    QPushButton* saveButton() const { return m_save; }
    ProminentButton* splitButton() const { return m_split; }
    QComboBox* ratioPicker() const { return m_ratio; }
    QLabel* equalThirdsLabel() const { return m_equalThirds; }
    QLabel* statusLabel() const { return m_statusText; }

signals:
    void undoRequested();
    void saveRequested();
    void splitRequested();
    void ratioChosen(quadrel::SplitRatio ratio);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateColors();

    QWidget* m_statusRow;
    QLabel* m_statusIcon;
    QLabel* m_statusText;
    QPushButton* m_undo;
    QPushButton* m_save;
    QComboBox* m_ratio;
    QLabel* m_equalThirds;
    ProminentButton* m_split;
    bool m_statusIsError = false;
};

} // namespace quadrel::ui
