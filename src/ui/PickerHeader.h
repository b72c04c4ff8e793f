#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QToolButton;

namespace quadrel::ui {

class SpinnerClock;

/// The picker's top row: "Split Windows" and how many windows to choose,
/// then Refresh, Settings and the "More" menu (Repeat Last Split, About, Quit).
class PickerHeader : public QWidget {
    Q_OBJECT

public:
    explicit PickerHeader(QWidget* parent = nullptr);

    void setRequiredWindowCount(int count);
    void setRefreshing(bool refreshing);
    void setCanRepeatLastSplit(bool enabled);

    QToolButton* refreshButton() const { return m_refresh; }
    QToolButton* settingsButton() const { return m_settings; }
    QToolButton* moreButton() const { return m_more; }
    QAction* repeatAction() const { return m_repeat; }
    QAction* aboutAction() const { return m_about; }
    QAction* quitAction() const { return m_quit; }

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
    QAction* m_repeat;
    QAction* m_about;
    QAction* m_quit;
    SpinnerClock* m_spinner;
};

} // namespace quadrel::ui
