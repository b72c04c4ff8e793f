#pragma once

#include "platform/PanelWindowing.h"
#include "platform/Screens.h"

#include <QComboBox>
#include <QList>
#include <QTest>

namespace quadrel::test {

/// Records what the panel asked of the desktop; the pointer and the
/// compositor are whatever the test sets.
class FakePanelWindowing : public PanelWindowing {
public:
    std::optional<QPoint> pointer;
    bool compositing = false;
    QList<quintptr> prepared;
    QList<quintptr> activated;
    quintptr activeWindow = 0;
    /// How often the panel asked whether a window is active.
    mutable int activeQueries = 0;

    void prepareFloating(quintptr window) override { prepared.append(window); }
    void activate(quintptr window) override { activated.append(window); }
    bool isActive(quintptr window) const override {
        ++activeQueries;
        return window == activeWindow;
    }
    bool isCompositing() const override { return compositing; }
    std::optional<QPoint> pointerPosition() const override { return pointer; }
};

class FakeScreens : public Screens {
public:
    QList<ScreenGeometry> list;
    QList<ScreenGeometry> screens() const override { return list; }
};

/// Two monitors side by side: a primary 1920×1080 one with a 30-pixel panel
/// at its top, and a 1280×1024 one to its right with a 40-pixel dock at its bottom.
inline QList<ScreenGeometry> twoMonitors() {
    return {{Rect{0, 0, 1920, 1080}, Rect{0, 30, 1920, 1050}},
            {Rect{1920, 0, 1280, 1024}, Rect{1920, 0, 1280, 984}}};
}

/// Presses Escape in a closed list inside one of Quadrel's floating windows,
/// as a person does with the focus on the picker's ratio. A closed list takes
/// the keys it can search with; Escape is not one of them.
inline bool pressEscapeInAList(QWidget& window, QWidget& content) {
    auto* list = new QComboBox(&content);
    list->addItems({"50 / 50", "60 / 40"});
    list->show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return false;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Escape);
    return true;
}

} // namespace quadrel::test
