#pragma once

#include <QFrame>
#include <QPointer>

namespace quadrel {

/// The borderless window that holds the picker next to the tray icon. It
/// closes on a click outside it and on Escape, as popups do. One content
/// widget at a time.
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
