#pragma once

#include "persistence/SplitSuggestion.h"
#include "window_control/WindowDescriptor.h"

#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

namespace quadrel::ui {

class ApplicationIconCache;
class ProminentButton;

/// The detail line of a suggestion: its reason, its layout's title and its
/// ratio, joined by " · ".
QString suggestionDetail(const SplitSuggestion& suggestion);
/// The applications of a suggestion, joined by " + ".
QString suggestionApplications(const SplitSuggestion& suggestion);

/// The suggested split: the applications' icons, "Suggested Split", what it
/// arranges and why, an options menu ("Don't Suggest This") and Split.
class SuggestedSplitCard : public QWidget {
    Q_OBJECT

public:
    SuggestedSplitCard(ApplicationIconCache& icons, QWidget* parent = nullptr);

    void setSuggestion(const SplitSuggestion& suggestion, const QList<WindowDescriptor>& windows);
    void setSplitEnabled(bool enabled);

    ProminentButton* splitButton() const { return m_split; }
    QToolButton* optionsButton() const { return m_options; }

signals:
    void applyRequested();
    void suppressRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateIcons();

    ApplicationIconCache& m_icons;
    QWidget* m_iconGroup;
    QList<QLabel*> m_iconLabels;
    QList<WindowDescriptor> m_windows;
    QLabel* m_applications;
    QLabel* m_detail;
    QToolButton* m_options;
    ProminentButton* m_split;
};

} // namespace quadrel::ui
