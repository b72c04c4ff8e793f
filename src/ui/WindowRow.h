#pragma once

#include "window_control/WindowDescriptor.h"

#include <QAbstractButton>

#include <optional>

namespace quadrel::ui {

class ApplicationIconCache;

/// The title a row shows: the window title without surrounding white space
/// and line breaks, or the application name when nothing remains. Control
/// characters inside become spaces.
QString displayTitle(const WindowDescriptor& window);

/// One window of the picker: application icon, application name over the
/// window title, and the slot badge (its place in the selection). The whole
/// row is one button; Space and clicks emit clicked(). The keyboard-focused
/// row carries an accent ring.
class WindowRow : public QAbstractButton {
    Q_OBJECT

public:
    WindowRow(const WindowDescriptor& window, std::optional<int> selectionNumber,
              ApplicationIconCache& icons, QWidget* parent = nullptr);

    const QUuid& windowID() const { return m_window.id; }
    std::optional<int> selectionNumber() const { return m_selectionNumber; }

    /// Takes the window's new values; repaints only when something shown changed.
    void setWindow(const WindowDescriptor& window);
    void setSelectionNumber(std::optional<int> number);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// Up or Down was pressed on this row.
    void moveFocusRequested(int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateAccessibility();

    WindowDescriptor m_window;
    QString m_displayTitle;
    std::optional<int> m_selectionNumber;
    ApplicationIconCache& m_icons;
    bool m_hovered = false;
};

} // namespace quadrel::ui
