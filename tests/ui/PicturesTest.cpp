/*
 * Renders the picker, the save sheet and the settings window to PNG files and checks pixels where
 * a colour or an opacity carries meaning. The fixture saves the application's palette and sets the
 * dark one, if asked for, before a test builds its view, and its destructor puts the old palette
 * back. Tests set up the fixture's client, shortcuts, login service and model, show a view, and
 * grab it with save or with saveInPanel, which lays it over the panel's backdrop. Both name the
 * file after the picture and the palette, so the light and dark runs do not overwrite each other.
 */
#include "ViewFixture.h"

#include "persistence/RecipeStore.h"
#include "platform/backend/DesktopKeyBindings.h"
#include "shell/PickerPanel.h"
#include "ui/GeneralSettingsPage.h"
#include "ui/SaveRecipeView.h"
#include "ui/Style.h"
#include "ui/WindowRow.h"

#include <QDir>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>

namespace quadrel::test {

using namespace ui;

namespace {

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x2b, 0x2d, 0x31);
    const QColor base(0x1f, 0x21, 0x24);
    const QColor text(0xe8, 0xe8, 0xea);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3d, 0x42));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x8b, 0xfd));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9c, 0xa3));
    p.setColor(QPalette::Mid, QColor(0x4a, 0x4d, 0x52));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x48, 0x4d));
    p.setColor(QPalette::Dark, QColor(0x18, 0x19, 0x1b));
    p.setColor(QPalette::Light, QColor(0x50, 0x53, 0x58));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Link, QColor(0x6c, 0xa8, 0xff));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    // setColor without a group writes the active, inactive and disabled groups alike, so the grey
    // for disabled texts has to come after the calls above. Placed before them it would be
    // overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x70, 0x72, 0x78));
    return p;
}

QString picturesFolder() {
    // With QUADREL_PICTURES set to /tmp/p and QT_SCALE_FACTOR set to 1.5, the folder is
    // /tmp/p/scale-1.5. Without either it is "pictures" under the current directory.
    QString folder = qEnvironmentVariable("QUADREL_PICTURES", QDir::currentPath() + "/pictures");
    // Pictures of a scaled screen go beside those of a plain one.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        folder += "/scale-" + qEnvironmentVariable("QT_SCALE_FACTOR");
    // Saving an image does not create missing folders. mkpath makes the whole path and accepts one
    // that exists, so it may run for each file name.
    QDir().mkpath(folder);
    return folder;
}

// Compares channel by channel and ignores alpha. With the default tolerance a red of 61 matches 49
// to 73.
bool near(const QColor& a, const QColor& b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

/// Pictures of every view in light and dark palettes, written to the build
/// folder to be looked at; a few pixels prove the drawing.
class Pictures : public ViewFixture, public ::testing::WithParamInterface<bool> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so dark() can be used here.
    // The palette must be saved before it is replaced.
    Pictures() {
        m_savedPalette = QApplication::palette();
        if (dark())
            QApplication::setPalette(darkPalette());
    }
    // The destructor also runs when an ASSERT has left the test body early, so a failed dark test
    // does not darken the next one.
    ~Pictures() override { QApplication::setPalette(m_savedPalette); }

    bool dark() const { return GetParam(); }
    QString file(const QString& name) const {
        return picturesFolder() + "/" + name + (dark() ? "-dark.png" : "-light.png");
    }
    QImage save(QWidget& widget, const QString& name) {
        // Lets pending layout and update events run first, so that the grab shows the state the
        // test has just set.
        QApplication::processEvents();
        const QImage image = widget.grab().toImage();
        EXPECT_TRUE(image.save(file(name))) << file(name).toStdString();
        return image;
    }

    /// The picker as the floating panel shows it: over the panel's backdrop.
    QImage saveInPanel(QWidget& view, const QString& name) {
        QApplication::processEvents();
        // A fresh panel without the view in it: its grab gives the backdrop alone, and the picture
        // gets the panel's size.
        PickerPanel panel;
        panel.setTranslucent(true);
        QImage image = panel.grab().toImage();
        {
            // The inner scope ends the painter before the image is saved and returned.
            QPainter painter(&image);
            painter.drawPixmap(0, 0, view.grab());
        }
        EXPECT_TRUE(image.save(file(name))) << file(name).toStdString();
        return image;
    }

    // Takes a point in the child's own coordinates. The root must be the widget drawn at the
    // image's origin and an ancestor of the child. pixelColor counts device pixels, hence the
    // scaling: at a ratio of 2, (50, 10) in the root is read at (100, 20).
    QColor pixelAt(const QImage& image, QWidget* root, QWidget* child, QPoint point) const {
        const QPoint at = child->mapTo(root, point) * image.devicePixelRatio();
        return image.pixelColor(at);
    }

private:
    QPalette m_savedPalette;
};

TEST_P(Pictures, PickerPanelWithWindowsSuggestionAndSavedSplits) {
    client.windows[2].title = "~/src/quadrel — a rather long terminal title that is shortened in "
                              "the middle so that its end stays readable.txt";
    addSavedSplits();
    SplitPickerView& view = showPicker(PickerPresentation::panel);
    // The badge checks below rest on this selection: the editor's row is in it and the browser's
    // is not.
    model->setSelectedWindowIDs({editor_.id, terminal_.id});
    model->splitSelectedWindows();
    const QImage image = saveInPanel(view, "picker-panel");

    // The selected row's badge is the accent; the unselected one's is not.
    const QColor accentColor = accent(view.palette());
    // 21 logical pixels in from the right edge and halfway down: in a row 300 wide, x is 279.
    const auto badgeCentre = [](WindowRow* row) {
        return QPoint(row->width() - 10 - 11, row->height() / 2);
    };
    WindowRow* selected = find<WindowRow>(view, rowName(editor_));
    WindowRow* unselected = find<WindowRow>(view, rowName(browser_));
    const QColor badge = pixelAt(image, &view, selected, badgeCentre(selected) + QPoint(-7, 0));
    EXPECT_TRUE(near(badge, accentColor)) << badge.name().toStdString();
    EXPECT_FALSE(near(pixelAt(image, &view, unselected, badgeCentre(unselected)), accentColor));
    // Rounded, translucent corners.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // Without this check an image left wholly transparent would pass the corner test too.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2).alpha() > 200, true);
}

TEST_P(Pictures, PickerInTheTrayIsPlain) {
    SplitPickerView& view = showPicker(PickerPresentation::trayPopup);
    model->setSelectedLayout(SplitLayout::threeColumns);
    const QImage image = save(view, "picker-tray");
    // The panel's corner is see-through; in the tray the view fills its corner with the opaque
    // window colour. The tolerance of 2 is tighter than the default, as a plain fill should hardly
    // differ.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 255);
    EXPECT_TRUE(near(image.pixelColor(0, 0), view.palette().color(QPalette::Window), 2));
}

TEST_P(Pictures, PickerWithoutWindowControl) {
    client.available = false;
    SplitPickerView& view = showPicker(PickerPresentation::panel);
    // The client was switched off before the view was shown; this has the model ask it again
    // before the picture is taken.
    model->checkWindowControlAgain();
    saveInPanel(view, "picker-unavailable");
}

TEST_P(Pictures, PickerOnADesktopWithoutWindowControl) {
    client.available = false;
    client.unavailable = "Quadrel cannot arrange windows in this Wayland session of GNOME: it "
                         "needs a compositor that lets it place windows, such as sway (SWAYSOCK), "
                         "or an X11 session.";
    SplitPickerView& view = showPicker(PickerPresentation::panel);
    model->refreshWindows();
    saveInPanel(view, "picker-no-backend");
}

TEST_P(Pictures, SettingsShortcutsWhereTheDesktopBindsKeys) {
    // The note has to be in place before the settings are shown, so that the shortcuts tab shows
    // it in place of the recording fields.
    shortcuts.note = DesktopKeyBindings::i3Note(true);
    SettingsView& view = showSettings();
    view.tabs()->setCurrentIndex(1);
    save(view, "settings-shortcuts-sway");
}

TEST_P(Pictures, SaveSheet) {
    SplitPickerView& view = showPicker(PickerPresentation::panel);
    click(find(view, "save-recipe"));
    // Stops the test here if the click opened no sheet, as the next lines dereference it.
    ASSERT_TRUE(view.saveSheet());
    QTest::keyClicks(view.saveSheet()->nameField(), "Work Pair");
    save(*view.saveSheet(), "save-sheet");
}

TEST_P(Pictures, SettingsTabs) {
    loginService.currentStatus = LoginItemStatus::enabled;
    shortcuts.bindings["openPicker"] = "Ctrl+Alt+Space";
    shortcuts.bindings["repeatLastSplit"] = "Esc"; // stored by an earlier version
    // Gives the shortcuts tab something to report: a combination held by another program, next to
    // the stored bare key above.
    shortcuts.heldElsewhere = {"Ctrl+Alt+T"};
    SettingsView& view = showSettings();
    save(view, "settings-general");
    // Every section of the tab at once, to look at.
    auto* page = view.generalPage()->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    // Grabs the scrolled content rather than the scroll area, so the parts that lie out of sight
    // are drawn as well.
    page->widget()->grab().save(file("settings-general-all"));
    view.tabs()->setCurrentIndex(1);
    auto* quickSplit = find<QKeySequenceEdit>(view, "shortcut-quickSplit");
    quickSplit->setKeySequence(QKeySequence("Ctrl+Alt+T"));
    // setKeySequence does not emit editingFinished, which normally follows typing, so the test
    // emits it to have the row take the keys. Ctrl+Alt+T is held elsewhere and a bare Space lacks
    // a modifier, so both rows have an error to show.
    emit quickSplit->editingFinished();
    auto* openPicker = find<QKeySequenceEdit>(view, "shortcut-openPicker");
    openPicker->setKeySequence(QKeySequence(Qt::Key_Space));
    emit openPicker->editingFinished();
    save(view, "settings-shortcuts");
}

// The generated names end in the palette, as in Palettes/Pictures.SaveSheet/dark.
INSTANTIATE_TEST_SUITE_P(Palettes, Pictures, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

} // namespace quadrel::test
