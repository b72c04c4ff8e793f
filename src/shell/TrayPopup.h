#pragma once

#include <QFrame>
#include <QPointer>

namespace quadrel {

/// The borderless window that holds the picker next to the tray icon. It is
/// a window of its own (kept above the others), not a toolkit popup: the
/// dialogs the picker opens over it (the save sheet, About) come and go
/// while it stays. Escape closes it; so does the focus going to another
/// application (its presenter sees to that). One content widget at a time.
class TrayPopup : public QFrame {
    Q_OBJECT

public:
    explicit TrayPopup(QWidget* parent = nullptr);

    /// Replaces the content; the previous one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

signals:
    void closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_content;
};

} // namespace quadrel
