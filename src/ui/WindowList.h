#pragma once

#include "window_control/WindowDescriptor.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

class QVBoxLayout;

namespace quadrel::ui {

class ApplicationIconCache;
class WindowRow;

/// The picker's window rows, one per window id, in the model's order. An
/// update keeps every row whose window is still listed, changes only what
/// differs, and moves rows only when the order changed, so that a refresh
/// that changes nothing rebuilds nothing and keyboard focus stays put.
class WindowList : public QWidget {
    Q_OBJECT

public:
    explicit WindowList(ApplicationIconCache& icons, QWidget* parent = nullptr);

    void setWindows(const QList<WindowDescriptor>& windows, const QList<QUuid>& selection);

    /// The rows in listed order.
    const QList<WindowRow*>& rows() const { return m_order; }
    WindowRow* row(const QUuid& id) const { return m_rows.value(id); }
    /// Moves keyboard focus to the first row; false when there is none.
    bool focusFirstRow();

signals:
    void toggled(const QUuid& id);

private:
    void moveFocus(WindowRow* from, int step);

    ApplicationIconCache& m_icons;
    QVBoxLayout* m_layout;
    QHash<QUuid, WindowRow*> m_rows;
    QList<WindowRow*> m_order;
};

} // namespace quadrel::ui
