/*
 * Gives view tests a picker or settings window over the fixture's model, with painted icons and
 * fake shortcuts in place of the desktop's. The model is made, if there is none yet, when a view
 * is first shown, so a test can change the client or the shortcuts before that. Showing a view
 * again replaces the one of its kind, and the reference returned earlier is then no longer valid.
 * Views are built on the model, the actions and the bindings, which therefore have to outlive
 * them.
 */
#pragma once

#include "model/ModelFixture.h"
#include "persistence/RecipeStore.h"
#include "shell/DesktopShortcutBindings.h"
#include "support/FakeGlobalShortcuts.h"
#include "support/RunTask.h"
#include "ui/CommandActions.h"
#include "ui/SettingsView.h"
#include "ui/SplitPickerView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <ostream>

#include <cstring>
#include <map>
#include <memory>

// Readable strings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace quadrel::test {

/// A picker or settings window over the model of ModelFixture, whose
/// windows carry icons (one per application, shared by its windows).
class ViewFixture : public ModelFixture {
protected:
    // The icons are set through pointers to the fixture's own descriptors, and the client then
    // receives copies. A test that changes editor_ later has to assign client.windows again for
    // the client to see it.
    ViewFixture() {
        for (WindowDescriptor* w : {&editor_, &terminal_, &terminal2_, &browser_}) {
            w->icon = iconFor(w->applicationName);
        }
        client.windows = {editor_, terminal_, terminal2_, browser_};
    }

    // The views go before the actions they were given, whatever the order of the members below.
    // The model belongs to the base class and is destroyed after this.
    ~ViewFixture() override {
        pickerView.reset();
        settingsView.reset();
        commands.reset();
    }

    /// A coloured square with the application's first letter, as _NET_WM_ICON gives it.
    SharedApplicationIcon iconFor(const QString& application) {
        auto found = m_iconsByApplication.find(application);
        if (found != m_iconsByApplication.end())
            return found->second;
        static const QColor colors[] = {QColor(0x3b, 0x82, 0xf6), QColor(0x22, 0x9e, 0x5b),
                                        QColor(0xe8, 0x6a, 0x1a), QColor(0x8b, 0x5c, 0xf6)};
        // The colour follows from how many applications already have an icon: the third gets
        // colors[2], the fifth colors[0] again. The constructor asks in a fixed order, so colours
        // stay the same from run to run.
        const QColor color = colors[m_iconsByApplication.size() % 4];
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels of the image are read below.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(color);
            painter.setPen(Qt::NoPen);
            painter.drawRoundedRect(QRectF(2, 2, 44, 44), 10, 10);
            painter.setPen(Qt::white);
            QFont font(QStringLiteral("DejaVu Sans"));
            // A size in pixels keeps the letter the same whatever the resolution of the screen.
            font.setPixelSize(26);
            font.setBold(true);
            painter.setFont(font);
            painter.drawText(image.rect(), Qt::AlignCenter, application.left(1));
        }
        auto icon = std::make_shared<ApplicationIcon>();
        IconPixels pixels{48, 48, std::vector<std::uint32_t>(48 * 48)};
        // Copies row by row, 48 pixels of 4 bytes each. The target advances in pixels, not bytes:
        // row 2 starts at element 96.
        for (int y = 0; y < 48; ++y)
            std::memcpy(pixels.argb.data() + y * 48, image.constScanLine(y), 48 * 4);
        icon->sizes.push_back(std::move(pixels));
        m_iconsByApplication[application] = icon;
        return icon;
    }

    SplitPickerView& showPicker(PickerPresentation presentation = PickerPresentation::panel,
                                PickerActions actions = {}) {
        if (!model)
            makeModel();
        // Shared actions of their own, carried out by this model.
        pickerView.reset();
        // Assigning destroys the earlier actions, which is why the picker built on them was reset
        // first. Pointers got from action() before this call are invalid afterwards.
        commands = std::make_unique<ui::CommandActions>();
        ui::carryOutModelCommands(*commands, *model);
        pickerView =
            std::make_unique<SplitPickerView>(*model, presentation, *commands, std::move(actions));
        pickerView->show();
        pickerView->activateWindow();
        // A window that does not become active fails the test but is still returned; an ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(pickerView.get()));
        QApplication::processEvents();
        return *pickerView;
    }

    SettingsView& showSettings() {
        if (!model)
            makeModel();
        // Unlike in showPicker, the new view is built while the old one still exists. A test that
        // needs the old one gone first resets settingsView itself.
        settingsView = std::make_unique<SettingsView>(*model, launchAtLogin, shortcutBindings,
                                                      [this] { ++helpPagesOpened; });
        settingsView->show();
        settingsView->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(settingsView.get()));
        return *settingsView;
    }

    // Searches all descendants by object name and type. A missing widget fails the test and yields
    // null, so a caller that dereferences the result has to check it.
    template <typename T = QWidget>
    T* find(const QWidget& root, const QString& name) const {
        T* found = root.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found;
    }

    /// Clicks a widget where a person would: a check box on its box, anything
    /// else in its middle.
    static void click(QWidget* widget) {
        // Ends only this function; the calling test goes on with a failure noted.
        ASSERT_NE(widget, nullptr);
        QApplication::processEvents(); // pending layouts first
        const bool checkBox = widget->inherits("QCheckBox");
        // A check box reacts only on its box and label, so the middle of a wide one may miss both.
        // At a height of 20 the click goes to (8, 10).
        const QPoint at = checkBox ? QPoint(8, widget->height() / 2) : widget->rect().center();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    }

    /// Two saved splits; the one whose applications run is suggested.
    void addSavedSplits() {
        SplitRecipe work;
        work.id = QUuid::createUuid();
        work.name = "Writing";
        work.ratio = SplitRatio::leading;
        work.slotList = {{"org.example.Editor", "Editor"}, {"org.example.Browser", "Browser"}};
        SplitRecipe design = work;
        // The copy needs an id of its own to be a second recipe. The ratio is carried over from
        // the first.
        design.id = QUuid::createUuid();
        design.name = "Design review";
        design.layout = SplitLayout::leadingWithStack;
        design.slotList = {{"org.example.Paint", "Paint"},
                           {"org.example.Browser", "Browser"},
                           {"org.example.Terminal", "Terminal"}};
        recipes->add(work);
        recipes->add(design);
    }

    // Only the id is put in upper case, as QUuid writes its digits in lower case; the prefix stays
    // as it is.
    static QString rowName(const WindowDescriptor& window) {
        return QStringLiteral("window-") + window.id.toString(QUuid::WithoutBraces).toUpper();
    }

    // The fixture's windows, with icons.
    WindowDescriptor editor_ = editor;
    WindowDescriptor terminal_ = terminal;
    WindowDescriptor terminal2_ = terminal2;
    WindowDescriptor browser_ = browser;

    /// The shared action of a command, as the picker's last showing has it.
    QAction* action(Command command) const { return commands->action(command); }

    // Declared before the bindings, which are built on it and have to be destroyed first.
    FakeGlobalShortcuts shortcuts;
    DesktopShortcutBindings shortcutBindings{shortcuts};
    // Null until showPicker has run, so action() may only be called after it.
    std::unique_ptr<ui::CommandActions> commands;
    std::unique_ptr<SplitPickerView> pickerView;
    std::unique_ptr<SettingsView> settingsView;
    /// How often a view asked for the help page.
    int helpPagesOpened = 0;

private:
    // Keeps one icon per application name, so that windows of the same application share the
    // object itself and not just equal pixels.
    std::map<QString, SharedApplicationIcon> m_iconsByApplication;
};

} // namespace quadrel::test
