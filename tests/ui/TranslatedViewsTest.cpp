/*
 * Shows each view in one language after another, saves its picture and requires that cutTexts
 * finds nothing to report. A test brings a view into a state through the fixture's model, client
 * or shortcuts and hands the shown window to look, which grabs and checks it. The language is set
 * by a member of the test class, so it is in place before a test body creates its first view. The
 * two plain tests at the end turn the check on itself: they need a clean result first, then spoil
 * the window and expect a report.
 */
#include "TextFit.h"
#include "ViewFixture.h"

#include "i18n/Translations.h"
#include "persistence/RecipeStore.h"
#include "platform/backend/DesktopKeyBindings.h"
#include "ui/AboutDialog.h"
#include "ui/SaveRecipeView.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <gmock/gmock.h>

namespace quadrel::test {

using namespace ui;
using ::testing::IsEmpty;

/// Every view in English, German and the pseudo-locale, written to the build
/// folder (pictures/<language>/, a scaled screen's in a folder of its scale)
/// to be looked at; none may cut a text off or lay one over another.
class TranslatedViews : public ViewFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The parameter is the only preferred language. The translations are built after the base
    // fixture and before the test body, and they are destroyed before ~ViewFixture resets the
    // views.
    TranslatedViews()
        : m_translations(QStringList{QString::fromLatin1(GetParam())}) {}

    /// Writes the picture of a shown window and checks its texts.
    void look(QWidget& window, const QString& name) {
        // Runs posted events such as layout requests, so that the picture and the check see the
        // same settled geometry.
        QApplication::processEvents();
        // For "de" without QUADREL_PICTURES this is pictures/de under the current folder; with
        // QT_SCALE_FACTOR=2 it becomes pictures/de/scale-2.
        QString folder =
            qEnvironmentVariable("QUADREL_PICTURES", QDir::currentPath() + "/pictures") + "/" +
            QString::fromLatin1(GetParam());
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            folder += "/scale-" + qEnvironmentVariable("QT_SCALE_FACTOR");
        QDir().mkpath(folder);
        // A name used twice in one language overwrites the earlier picture, so each call needs its
        // own.
        const QString file = folder + "/" + name + ".png";
        // The picture is saved before the texts are checked, and neither check ends the test: a
        // view with cut texts still leaves its picture, and the views after it are still looked
        // at.
        EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
        EXPECT_THAT(cutTexts(window), IsEmpty()) << name.toStdString();
    }

private:
    Translations m_translations;
};

TEST_P(TranslatedViews, Picker) {
    addSavedSplits();
    SplitPickerView& view = showPicker(PickerPresentation::panel);
    model->setSelectedWindowIDs({editor_.id, terminal_.id});
    model->splitSelectedWindows();
    look(view, "picker-panel");

    model->setSelectedLayout(SplitLayout::threeColumns);
    look(view, "picker-three-columns");

    // Showing another picker destroys the first one, so `view` must not be used from here on; the
    // new one is reached through pickerView.
    showPicker(PickerPresentation::trayPopup);
    model->setSelectedLayout(SplitLayout::leadingWithStack);
    model->setSelectedWindowIDs({editor_.id});
    look(*pickerView, "picker-tray");
}

TEST_P(TranslatedViews, PickerWithoutWindows) {
    client.windows.clear();
    look(showPicker(PickerPresentation::panel), "picker-empty");
}

TEST_P(TranslatedViews, UnavailableViews) {
    client.available = false;
    SplitPickerView& view = showPicker(PickerPresentation::panel);
    model->checkWindowControlAgain();
    look(view, "picker-no-window-manager");

    // A long reason set while the view is already open: refreshWindows follows so that the model
    // asks the client again, and the same window then has to fit the new text.
    client.unavailable = "Quadrel cannot arrange windows in this Wayland session of GNOME: it "
                         "needs a compositor that lets it place windows, such as sway (SWAYSOCK), "
                         "or an X11 session.";
    model->refreshWindows();
    look(view, "picker-unavailable");
}

TEST_P(TranslatedViews, SaveSheet) {
    SplitPickerView& view = showPicker(PickerPresentation::panel);
    click(find(view, "save-recipe"));
    // Stops here if the click opened no sheet, because the next line dereferences the pointer.
    ASSERT_TRUE(view.saveSheet());
    look(*view.saveSheet(), "save-sheet");
}

TEST_P(TranslatedViews, SettingsPages) {
    SettingsView& view = showSettings();
    // Bounded by the tabs the view really has, so an added page is looked at without a change
    // here. Three pages would give settings-0 to settings-2.
    for (int page = 0; page < view.tabs()->count(); ++page) {
        view.tabs()->setCurrentIndex(page);
        look(view, QStringLiteral("settings-%1").arg(page));
    }
}

TEST_P(TranslatedViews, ShortcutsWhereTheDesktopBindsKeys) {
    for (const QString& note :
         {DesktopKeyBindings::i3Note(true), DesktopKeyBindings::plasmaNote()}) {
        // The note is set before the view is made, and the old view is gone before the new one is
        // built, so each picture shows a view made with its own note.
        shortcuts.note = note;
        settingsView.reset();
        SettingsView& view = showSettings();
        // The page is chosen by position: if the order of the tabs changes, this index has to
        // change with it.
        view.tabs()->setCurrentIndex(1);
        // The file name depends on the word "sway" in the note. Without it in the first note both
        // pictures would go to the same file.
        look(view, note.contains("sway") ? "settings-shortcuts-sway" : "settings-shortcuts-plasma");
    }
}

TEST_P(TranslatedViews, AboutDialogAndTrayMenu) {
    AboutDialog about;
    // The dialog lives on the stack, so Qt must not delete it when it closes.
    about.setAttribute(Qt::WA_DeleteOnClose, false);
    about.show();
    look(about, "about");

    // The tray's menu holds the shared actions.
    CommandActions actions;
    // Declared after the actions and so destroyed before them; adding an action to a menu does not
    // hand over its ownership.
    QMenu menu;
    for (const Command command :
         {Command::openPicker, Command::settings, Command::about, Command::quit})
        menu.addAction(actions.action(command));
    // The menu is not popped up, so it has to be given the size of its entries before it is
    // grabbed.
    menu.adjustSize();
    look(menu, "tray-menu");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TranslatedViews, ::testing::Values("en", "de", "en_XA"), [](const auto& info) {
        // Test names should hold no underscore in googletest, so "en_XA" becomes "enXA".
        return QString::fromLatin1(info.param).remove(QLatin1Char('_')).toStdString();
    });

/// The check of the views catches cut and overlapping texts, and only those.
TEST(TextFit, FindsWhatIsCutAndNothingElse) {
    QWidget window;
    window.resize(300, 200);
    auto* fits = new QPushButton(QStringLiteral("Erneut prüfen"), &window);
    fits->resize(fits->sizeHint());
    auto* stretched = new QLabel(QStringLiteral("Eine sehr lange Überschrift"), &window);
    // At 30 pixels this label is far narrower than its text, but it has both marks of a deliberate
    // cut, the Ignored width and the full tooltip. The clean result below shows that such labels
    // are let through.
    stretched->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stretched->setToolTip(stretched->text());
    stretched->setGeometry(0, 40, 30, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_THAT(cutTexts(window), IsEmpty());

    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* reported;
    };
    // The cases share one window and their damage stays, so reports add up from case to case. The
    // expected text of a new case must therefore be one that the cases before it do not already
    // cause.
    const Case cases[] = {
        {"a narrowed button", [&] { fits->setFixedWidth(40); }, "Erneut prüfen"},
        {"a label narrower than its text",
         [&] {
             auto* label = new QLabel(QStringLiteral("Fenstersteuerung"), &window);
             label->setGeometry(0, 70, 40, 20);
             // A child added to a window that is already shown stays hidden until it is shown
             // itself.
             label->show();
         },
         "Fenstersteuerung"},
        {"a wrapped word wider than its line",
         [&] {
             auto* label = new QLabel(QStringLiteral("Fensterinformationen bleiben hier"), &window);
             label->setWordWrap(true);
             // The height leaves room for many lines, so only the width of 60 pixels can be too
             // small for the long first word.
             label->setGeometry(0, 100, 60, 200);
             label->show();
         },
         "Fensterinformationen"},
        {"a field's placeholder",
         [&] {
             auto* field = new QLineEdit(&window);
             field->setPlaceholderText(QStringLiteral("Name, zum Beispiel Arbeitspaar"));
             field->setGeometry(150, 0, 60, 24);
             field->show();
         },
         "Arbeitspaar"},
        {"texts over each other",
         [&] {
             auto* a = new QLabel(QStringLiteral("Links"), &window);
             auto* b = new QLabel(QStringLiteral("Rechts"), &window);
             // The two labels span x 150 to 230 and 190 to 270 in the same row, so they share 40
             // pixels.
             a->setGeometry(150, 150, 80, 20);
             b->setGeometry(190, 150, 80, 20);
             a->show();
             b->show();
         },
         "overlaps"},
        {"a text outside its window",
         [&] {
             auto* label = new QLabel(QStringLiteral("Außerhalb"), &window);
             // Starts 20 pixels inside the 300 pixel wide window and ends at 380, beyond its right
             // edge.
             label->setGeometry(280, 180, 100, 20);
             label->show();
         },
         "reaches outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        QApplication::processEvents();
        EXPECT_THAT(cutTexts(window).join('\n').toStdString(), ::testing::HasSubstr(c.reported));
    }
}

/// A real view, narrowed on purpose: the check fails it.
TEST(TextFit, FailsANarrowedView) {
    SaveRecipeView sheet;
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_THAT(cutTexts(sheet), IsEmpty());
    // The sheet was clean at its own size, so what is reported now comes from the narrowing. No
    // translations are loaded here, hence the English "Cancel" below.
    sheet.setFixedWidth(150);
    QApplication::processEvents();
    const QStringList cut = cutTexts(sheet);
    EXPECT_THAT(cut.join('\n').toStdString(), ::testing::HasSubstr("Cancel"));
}

} // namespace quadrel::test
