// The picker in both its presentations — the tray's popup and the floating
// panel — over the application's object graph built in this process, on a
// desktop with a tray (trayer) and two terminals' worth of windows. Input is
// real: xdotool presses keys and buttons where the widgets are on the screen.
#include "ShellDesktop.h"
#include "platform/backend/DesktopBackends.h"

#include "shell/QuadrelShell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;
using namespace std::chrono_literals;

namespace {

struct Presentation {
    const char* name;
    /// The picker's window.
    const char* window;
};

const Presentation trayPopup{"TrayPopup", "tray-popup"};
const Presentation panel{"Panel", "picker-panel"};

QWidget* topLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

QStringList recipeNames() {
    QFile file(ShellDesktop::home().filePath(".local/share/Quadrel/recipes.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QJsonValue& recipe : QJsonDocument::fromJson(file.readAll()).array())
        names << recipe.toObject().value("name").toString();
    return names;
}

/// Notes when a window has been pressed on (after the application has handled it).
class PressWatch : public QObject {
public:
    explicit PressWatch(QWindow& window) { window.installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            QTimer::singleShot(0, this, [this] {
                // What the application sent the desktop on the press has reached it.
                auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
                xcb_connection_t* c = x11->connection();
                free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                seen = true;
            });
        return false;
    }
};

class PickerPresentations : public ::testing::TestWithParam<Presentation> {
protected:
    void SetUp() override { launch(false); }

    /// Not the very first launch: nothing opens by itself.
    void launch(bool firstLaunch) {
        ASSERT_TRUE(ShellDesktop::startTrayAndWindows());
        QSettings settings(ShellDesktop::home().filePath(".config/Quadrel/Quadrel.conf"),
                           QSettings::IniFormat);
        if (firstLaunch)
            settings.remove("hasShownInitialPicker");
        else
            settings.setValue("hasShownInitialPicker", true);
        settings.sync();
        SessionFacts facts;
        facts.x11Display = ShellDesktop::display();
        shell = QuadrelShell::create(facts, chooseBackend(facts));
        ASSERT_TRUE(shell);
        shell->finishLaunching();
    }

    /// The middle of the tray icon, once the toolkit shows it there (a click before is lost).
    static std::optional<QPoint> trayIconCentre() {
        std::optional<Rect> icon;
        if (!QTest::qWaitFor(
                [&] { return (icon = ShellDesktop::trayIcon()).has_value() && trayIconExposed(); },
                10000))
            return std::nullopt;
        return QPoint(int(icon->x + icon->width / 2), int(icon->y + icon->height / 2));
    }

    /// Opens the picker the way a user does (a click on the tray icon, or
    /// --open-picker) and waits until it has the focus and two windows chosen.
    QWidget* openPicker(const Presentation& presentation) {
        if (presentation.window == trayPopup.window) {
            const std::optional<QPoint> icon = trayIconCentre();
            if (!icon) {
                ADD_FAILURE() << "no tray icon";
                return nullptr;
            }
            clickAt(*icon);
        } else {
            shell->perform(ShellAction::openPicker);
        }
        QWidget* window = nullptr;
        if (!QTest::qWaitFor([&] { return (window = topLevel(presentation.window)) != nullptr; },
                             10000)) {
            ADD_FAILURE() << "no picker window";
            return nullptr;
        }
        // Focused, done with the refresh its activation started, and two windows chosen.
        if (!QTest::qWaitFor(
                [&] {
                    return hasFocus(window) && window->isActiveWindow() &&
                           window->findChild<QWidget*>("refresh-windows")->isEnabled() &&
                           saveButton(window)->isEnabled();
                },
                10000)) {
            ADD_FAILURE() << "the picker did not take the focus with two windows chosen: focus "
                          << hasFocus(window) << ", active " << window->isActiveWindow()
                          << ", refreshed "
                          << window->findChild<QWidget*>("refresh-windows")->isEnabled()
                          << ", two chosen " << saveButton(window)->isEnabled();
            return nullptr;
        }
        return window;
    }

    static bool trayIconExposed() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QSystemTrayIconSys") && widget->windowHandle() &&
                widget->windowHandle()->isExposed())
                return true;
        return false;
    }

    static QAbstractButton* saveButton(QWidget* picker) {
        return picker->findChild<QAbstractButton*>("save-recipe");
    }

    /// The window manager holds the window as the active one.
    static bool hasFocus(QWidget* window) {
        return window && ShellDesktop::activeWindow() == window->winId();
    }

    static void clickAt(QPoint global, int button = 1) {
        ShellDesktop::xdotool({"mousemove", QString::number(global.x()),
                               QString::number(global.y()), "click", QString::number(button)});
    }

    /// Clicks the widget where the X server has its window: under load the
    /// window manager may have placed a new window where Qt has not yet
    /// heard of.
    static void click(QWidget* widget) {
        ASSERT_TRUE(widget);
        const QPoint inWindow = widget->mapTo(widget->window(), widget->rect().center());
        ShellDesktop::xdotool({"mousemove", "--window", QString::number(widget->window()->winId()),
                               QString::number(inWindow.x()), QString::number(inWindow.y()),
                               "click", "1"});
    }

    /// Saves the chosen windows from the picker's save sheet, reached by
    /// mouse (Save) or by keyboard (Ctrl+S); the sheet is typed into and closed with Return.
    void saveFrom(QWidget* picker, const QString& name, bool byKeyboard) {
        if (byKeyboard)
            ShellDesktop::xdotool({"key", "ctrl+s"});
        else
            click(saveButton(picker));
        QWidget* sheet = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (sheet = topLevel("save-recipe-sheet")) && hasFocus(sheet); }, 10000))
            << "the save sheet did not come up with the focus: sheet " << (sheet != nullptr)
            << ", picker visible " << picker->isVisible() << ", active "
            << ShellDesktop::activeWindow() << ", picker " << picker->winId() << ", sheet "
            << (sheet ? sheet->winId() : 0);
        EXPECT_TRUE(picker->isVisible());
        ShellDesktop::xdotool({"type", "--delay", "20", name});
        ShellDesktop::xdotool({"key", "Return"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !topLevel("save-recipe-sheet"); }, 10000));
    }

    std::unique_ptr<QuadrelShell> shell;
};

} // namespace

TEST_P(PickerPresentations, SavesARecipeByMouseIntoTheStillOpenPicker) {
    QWidget* picker = openPicker(GetParam());
    ASSERT_TRUE(picker) << "the picker did not open with two windows chosen";
    saveFrom(picker, "Mouse Pair", false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return recipeNames().contains("Mouse Pair"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* row : picker->findChildren<QWidget*>())
                if (row->objectName().startsWith("recipe-") && row->isVisible())
                    return true;
            return false;
        },
        5000))
        << "no recipe row in the picker";
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasFocus(picker); }, 5000))
        << "the focus did not come back to the picker";
}

TEST_P(PickerPresentations, SavesARecipeByKeyboard) {
    QWidget* picker = openPicker(GetParam());
    ASSERT_TRUE(picker) << "the picker did not open with two windows chosen";
    saveFrom(picker, "Keyboard Pair", true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return recipeNames().contains("Keyboard Pair"); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasFocus(picker); }, 5000));
}

TEST_P(PickerPresentations, AboutFromTheMoreMenuStaysUpUntilClosed) {
    QWidget* picker = openPicker(GetParam());
    ASSERT_TRUE(picker);
    // The menu runs an event loop of its own until an item is chosen: the
    // choice is made from inside it, as soon as the menu is on the screen.
    bool chosen = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(topLevel("more-menu-items"));
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        chooser.stop();
        for (QAction* action : menu->actions())
            if (action->text() == "About Quadrel") {
                clickAt(menu->mapToGlobal(menu->actionGeometry(action).center()));
                chosen = true;
            }
    });
    chooser.start(20);
    click(picker->findChild<QWidget*>("more-menu"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen; }, 5000)) << "no About in the menu";

    QWidget* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = topLevel("about-dialog")) && hasFocus(dialog); }, 10000))
        << "About did not come up with the focus";
    EXPECT_TRUE(picker->isVisible());
    ShellDesktop::xdotool({"key", "Escape"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !topLevel("about-dialog"); }, 5000));
    EXPECT_TRUE(picker->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasFocus(picker); }, 5000))
        << "the focus did not come back to the picker";
}

TEST_P(PickerPresentations, SettingsOpenInFrontAndOpenHelpOpensTheBuildsPage) {
    QWidget* picker = openPicker(GetParam());
    ASSERT_TRUE(picker);
    click(picker->findChild<QWidget*>("open-settings"));
    QWidget* settings = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (settings = topLevel("settings-window")) && hasFocus(settings); }, 10000));
    EXPECT_FALSE(picker->isVisible()) << "kept above, the picker would cover the settings";

    auto* help = settings->findChild<QWidget*>("open-help");
    ASSERT_TRUE(help);
    for (QWidget* parent = help->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(parent))
            scroll->ensureWidgetVisible(help);
    ASSERT_EQ(help->visibleRegion().boundingRect(), help->rect()) << "scrolled out of sight";
    click(help);
    // No help page is installed on this desktop: the page of this build opens.
    const QString page = QStringLiteral(QUADREL_BUILD_DIR "/data/quadrel/help.html");
    ASSERT_TRUE(QFile::exists(page));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ShellDesktop::openedUrls().contains(QUrl::fromLocalFile(page)); }, 5000))
        << "opened: " << ShellDesktop::openedUrls().size() << " pages";
}

INSTANTIATE_TEST_SUITE_P(Both, PickerPresentations, ::testing::Values(trayPopup, panel),
                         [](const auto& info) { return std::string(info.param.name); });

class PickerPanelDrag : public PickerPresentations {};

TEST_F(PickerPanelDrag, MovesItByItsBackgroundAndItReopensCentred) {
    QWidget* window = openPicker(panel);
    ASSERT_TRUE(window);
    const QPoint centred = window->pos();
    // The middle of the header, between the title and the buttons, is background.
    QWidget* header = window->findChild<QWidget*>("picker-header");
    ASSERT_TRUE(header);
    const QPoint start = header->mapToGlobal(QPoint(header->width() / 2, header->height() / 2));
    ASSERT_EQ(qobject_cast<QAbstractButton*>(window->childAt(window->mapFromGlobal(start))),
              nullptr);
    PressWatch press(*window->windowHandle());
    ShellDesktop::xdotool(
        {"mousemove", QString::number(start.x()), QString::number(start.y()), "mousedown", "1"});
    // The window manager moves the panel from the moment it has heard of the
    // press from Quadrel; from then on it follows the pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return press.seen; }, 5000));
    ASSERT_TRUE(ShellDesktop::syncWithWindowManager());
    for (int step = 1; step <= 4; ++step)
        ShellDesktop::xdotool({"mousemove", QString::number(start.x() - 40 * step),
                               QString::number(start.y() + 25 * step)});
    ShellDesktop::xdotool({"mouseup", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->pos() == centred + QPoint(-160, 100); }, 5000))
        << "at " << window->pos().x() << "," << window->pos().y();

    shell->perform(ShellAction::openPicker);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->pos() == centred; }, 5000));
    // The refresh the panel started ends before the shell goes: a window
    // client destroyed during a discovery is used when the read comes back.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->findChild<QWidget*>("refresh-windows")->isEnabled(); }, 10000));
}

class FirstLaunchPicker : public PickerPresentations {
protected:
    void SetUp() override { launch(true); }

    static QList<QWidget*> visiblePickers() {
        QList<QWidget*> pickers;
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == "split-picker" && widget->isVisible())
                pickers.append(widget);
        return pickers;
    }
};

TEST_F(FirstLaunchPicker, OpenPickerFromTheTrayMenuWhileThePanelIsUpLeavesOnePicker) {
    QWidget* shown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (shown = topLevel(panel.window)) != nullptr && hasFocus(shown); }, 10000))
        << "the first launch shows the panel";

    // The tray icon's menu, and its Open Picker.
    const std::optional<QPoint> icon = trayIconCentre();
    ASSERT_TRUE(icon) << "no tray icon";
    clickAt(*icon, 3);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->windowHandle() && menu->windowHandle()->isExposed();
        },
        10000))
        << "no tray menu";
    QAction* open = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Open Picker")
            open = action;
    ASSERT_TRUE(open);
    clickAt(menu->mapToGlobal(menu->actionGeometry(open).center()));

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !QApplication::activePopupWidget() && topLevel(panel.window) &&
                   hasFocus(topLevel(panel.window));
        },
        10000))
        << "the panel did not come back to the front";
    // Whatever the click started has reached the desktop and come back.
    ASSERT_TRUE(ShellDesktop::syncWithWindowManager());
    QCoreApplication::processEvents();
    EXPECT_EQ(visiblePickers().size(), 1);
    EXPECT_EQ(topLevel(trayPopup.window), nullptr);
}
