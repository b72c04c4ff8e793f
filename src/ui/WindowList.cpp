/*
 * Shows one row per window and updates the rows in place when the list changes. setWindows matches
 * rows by id through m_rows, while m_order holds the sequence on screen that keyboard movement
 * follows. Clicks leave as toggled with the window's id, so the selection itself is kept by the
 * owner and comes back through setWindows.
 */
#include "ui/WindowList.h"

#include "ui/WindowRow.h"

#include <QVBoxLayout>

namespace quadrel::ui {

WindowList::WindowList(ApplicationIconCache& icons, QWidget* parent)
    : QWidget(parent)
    , m_icons(icons)
    , m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("window-list"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(3);
}

// Reusing a row keeps its focus and its connections across updates.
void WindowList::setWindows(const QList<WindowDescriptor>& windows, const QList<QUuid>& selection) {
    QList<WindowRow*> order;
    order.reserve(windows.size());
    QHash<QUuid, WindowRow*> kept;
    for (const WindowDescriptor& window : windows) {
        if (kept.contains(window.id))
            continue; // one row per id, whatever the list holds
        const qsizetype slot = selection.indexOf(window.id);
        // Numbers follow the order of selection, from 1: index 0 shows 1, and a window that isn't
        // selected has no number.
        const std::optional<int> number =
            slot < 0 ? std::nullopt : std::optional<int>(static_cast<int>(slot) + 1);
        // Taking the row out leaves m_rows with just the windows that are gone, which the loop
        // below deletes. An unknown id yields null.
        WindowRow* row = m_rows.take(window.id);
        if (row) {
            row->setWindow(window);
            row->setSelectionNumber(number);
        } else {
            row = new WindowRow(window, number, m_icons, this);
            const QUuid id = window.id;
            connect(row, &QAbstractButton::clicked, this, [this, id] { emit toggled(id); });
            connect(row, &WindowRow::moveFocusRequested, this,
                    [this, row](int step) { moveFocus(row, step); });
        }
        kept.insert(window.id, row);
        order.append(row);
    }
    // Rows of windows no longer listed go; focus moves to a neighbour first.
    for (WindowRow* gone : std::as_const(m_rows)) {
        if (gone->hasFocus()) {
            // m_order still has the previous sequence here. The search goes down first, then up:
            // if B leaves A, B, C, the focus goes to C, or to A if C is gone too.
            const qsizetype at = m_order.indexOf(gone);
            WindowRow* neighbour = nullptr;
            for (qsizetype i = at + 1; i < m_order.size() && !neighbour; ++i) {
                if (order.contains(m_order[i]))
                    neighbour = m_order[i];
            }
            for (qsizetype i = at - 1; i >= 0 && !neighbour; --i) {
                if (order.contains(m_order[i]))
                    neighbour = m_order[i];
            }
            if (neighbour)
                neighbour->setFocus(Qt::OtherFocusReason);
        }
        delete gone;
    }
    m_rows = std::move(kept);
    // A deleted row always makes the two lists differ, so m_order is replaced and keeps no
    // dangling pointer; until then its entries are only compared by address.
    if (order != m_order) {
        for (qsizetype i = 0; i < order.size(); ++i) {
            // Positions before i are already settled, so a misplaced row can only come from
            // further down or be new, and inserting it leaves them intact.
            if (m_layout->indexOf(order[i]) != i)
                m_layout->insertWidget(static_cast<int>(i), order[i]);
        }
        m_order = std::move(order);
    }
}

bool WindowList::focusFirstRow() {
    if (m_order.isEmpty())
        return false;
    m_order.first()->setFocus(Qt::TabFocusReason);
    return true;
}

void WindowList::moveFocus(WindowRow* from, int step) {
    const qsizetype at = m_order.indexOf(from);
    const qsizetype next = at + step;
    // Movement stops at the ends: with three rows, a step of 1 from index 2 gives 3 and is
    // ignored.
    if (at < 0 || next < 0 || next >= m_order.size())
        return;
    m_order[next]->setFocus(Qt::TabFocusReason);
}

} // namespace quadrel::ui
