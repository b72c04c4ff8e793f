#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace quadrel::ui {

class CommandActions;
class SpinnerClock;

/// The picker's top row: "Split Windows" and how many windows to choose,
/// then Refresh, Settings and the "More" menu (Repeat Last Split, About, Quit).
class PickerHeader : public QWidget {
    Q_OBJECT

public:
    /// The "More" menu holds the shared actions of those commands.
    explicit PickerHeader(const CommandActions& actions, QWidget* parent = nullptr);

    void setRequiredWindowCount(int count);
    void setRefreshing(bool refreshing);

    QToolButton* refreshButton() const { return m_refresh; }
    QToolButton* settingsButton() const { return m_settings; }
    QToolButton* moreButton() const { return m_more; }

signals:
    void refreshRequested();
    void settingsRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateIcons();

    QLabel* m_subtitle;
    QToolButton* m_refresh;
    QToolButton* m_settings;
    QToolButton* m_more;
    SpinnerClock* m_spinner;
};

} // namespace quadrel::ui
