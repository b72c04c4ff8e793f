/*
 * Exercises the picker's small building blocks on their own: text and geometry functions run
 * against tables of inputs and expected results, while widgets are built directly, given a value
 * and read back through their labels, accessible texts and pixmaps. Caches and widgets are local
 * to a test, so nothing cached carries over. The tooltip helper near the end reads what Qt
 * displays, so that the last test can tell markup shown as written from markup that was
 * interpreted.
 */
#include "ViewFixture.h"

#include "ui/ApplicationIconCache.h"
#include "ui/GeneralSettingsPage.h"
#include "ui/LayoutGlyph.h"
#include "ui/PickerFooter.h"
#include "ui/RecipeRow.h"
#include "ui/SaveRecipeView.h"
#include "ui/SpinnerClock.h"
#include "ui/SuggestedSplitCard.h"
#include "ui/WindowRow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>

#include <cmath>
#include <map>

namespace quadrel::test {

using namespace ui;

TEST(LayoutGlyph, RectanglesFillTheBoxWithThreePointGaps) {
    const qreal third = 40.0 / 3;
    // Expected sizes come from taking the gaps off first and sharing what is left. Of 46 wide, 43
    // remain for two columns, so 21.5 each with the second at 24.5; 60 % of the same 43 gives 25.8
    // and 17.2, the stack starting at 28.8. Three columns lose two gaps, leaving 40 / 3 each. Of
    // 32 high, 29 remain, so 14.5 each.
    const struct {
        SplitLayout layout;
        QVector<QRectF> rects;
    } cases[] = {
        {SplitLayout::twoColumns, {{0, 0, 21.5, 32}, {24.5, 0, 21.5, 32}}},
        {SplitLayout::twoRows, {{0, 0, 46, 14.5}, {0, 17.5, 46, 14.5}}},
        {SplitLayout::threeColumns,
         {{0, 0, third, 32}, {third + 3, 0, third, 32}, {2 * (third + 3), 0, third, 32}}},
        // The large window always takes 60 %, whatever the ratio.
        {SplitLayout::leadingWithStack,
         {{0, 0, 25.8, 32}, {28.8, 0, 17.2, 14.5}, {28.8, 17.5, 17.2, 14.5}}},
    };
    for (const auto& c : cases) {
        const QVector<QRectF> rects = glyphRects(c.layout, 46, 32);
        ASSERT_EQ(rects.size(), c.rects.size()) << storedText(c.layout).toStdString();
        for (qsizetype i = 0; i < rects.size(); ++i) {
            EXPECT_NEAR(rects[i].x(), c.rects[i].x(), 1e-9) << storedText(c.layout).toStdString();
            EXPECT_NEAR(rects[i].y(), c.rects[i].y(), 1e-9);
            EXPECT_NEAR(rects[i].width(), c.rects[i].width(), 1e-9);
            EXPECT_NEAR(rects[i].height(), c.rects[i].height(), 1e-9);
        }
    }
}

TEST(WindowRow, TitleFallsBackToTheApplicationAndDropsLineBreaks) {
    // Blanks and line breaks go from both ends, while the double space inside a title is kept. A
    // control character inside becomes a space, and a title with nothing left gives the
    // application name. The escape \x01 ends before the t, which is no hex digit.
    const struct {
        QString title;
        QString shown;
    } cases[] = {
        {"notes.txt", "notes.txt"}, {"  \n notes.txt \t\n", "notes.txt"},
        {"a  b", "a  b"},           {"", "Editor"},
        {"   \n ", "Editor"},       {"one\x01two", "one two"},
    };
    for (const auto& c : cases) {
        WindowDescriptor window;
        window.applicationName = "Editor";
        window.title = c.title;
        EXPECT_EQ(displayTitle(window), c.shown) << c.title.toStdString();
    }
}

TEST(WindowRow, AnnouncesItsSlotAndCarriesTheWindowId) {
    ApplicationIconCache icons;
    WindowDescriptor window;
    window.id = QUuid::createUuid();
    window.applicationName = "Editor";
    // Blank rather than empty, so the spoken name has to go through the same fallback as the shown
    // title: it reads Editor twice, once for the application and once for the title.
    window.title = "   ";
    WindowRow row(window, std::nullopt, icons);
    EXPECT_EQ(row.objectName(), "window-" + window.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(row.accessibleName(), "Editor, Editor");
    EXPECT_EQ(row.accessibleDescription(), "Not selected");
    row.setSelectionNumber(2);
    EXPECT_EQ(row.accessibleDescription(), "Slot 2");
}

TEST(SuggestedSplitCard, DetailLineNamesReasonLayoutAndRatio) {
    const auto suggestion = [](SplitLayout layout, SplitRatio ratio,
                               SplitSuggestion::Reason reason) {
        SplitSuggestion s;
        s.signature.layout = layout;
        s.signature.ratio = ratio;
        s.signature.applications = {{"org.example.Editor", "Editor"},
                                    {"org.example.Terminal", "Terminal"}};
        s.reason = reason;
        return s;
    };
    // Three columns ignore the ratio: with leading set, the line still says Equal thirds, as three
    // equal columns have no 60 / 40. The use count, 4 or 2, does not show up in the text.
    const struct {
        SplitSuggestion suggestion;
        QString detail;
    } cases[] = {
        {suggestion(SplitLayout::twoColumns, SplitRatio::leading, SplitSuggestion::Saved{"Work"}),
         "Saved “Work” · Side by side · 60 / 40"},
        {suggestion(SplitLayout::leadingWithStack, SplitRatio::equal,
                    SplitSuggestion::FrequentlyUsed{4}),
         "Frequently used · One large, two stacked · 50 / 50"},
        {suggestion(SplitLayout::threeColumns, SplitRatio::leading,
                    SplitSuggestion::FrequentlyUsed{2}),
         "Frequently used · Three equal columns · Equal thirds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggestionDetail(c.suggestion), c.detail);
    EXPECT_EQ(suggestionApplications(cases[0].suggestion), "Editor + Terminal");
}

// A suite of its own, because GoogleTest refuses to mix TEST and TEST_F under one suite name and
// this test needs the fixture's windows.
class SuggestedSplitCardIcons : public ViewFixture {};

TEST_F(SuggestedSplitCardIcons, ShowsAtMostThreeIcons) {
    ApplicationIconCache icons;
    SuggestedSplitCard card(icons);
    // Shown first, since isVisible is false for a label as long as the card around it is hidden,
    // and the count would stay 0.
    card.show();
    const auto shownIcons = [&] {
        int shown = 0;
        for (QLabel* label : card.findChildren<QLabel*>()) {
            if (!label->pixmap().isNull() && label->isVisible())
                ++shown;
        }
        return shown;
    };
    SplitSuggestion suggestion;
    card.setSuggestion(suggestion, {editor_, terminal_, terminal2_, browser_});
    EXPECT_EQ(shownIcons(), 3);
    card.setSuggestion(suggestion, {editor_});
    EXPECT_EQ(shownIcons(), 1);
}

TEST(ApplicationIconCache, ConvertsEachApplicationsIconOnce) {
    ApplicationIconCache cache;
    auto pixels = std::make_shared<ApplicationIcon>();
    pixels->sizes.push_back({2, 2, {0xffff0000, 0xffff0000, 0xffff0000, 0xffff0000}});
    SharedApplicationIcon shared = pixels;
    EXPECT_FALSE(cache.pixmap(shared, 28).isNull());
    EXPECT_EQ(cache.pixmap(shared, 28).size(), QSize(28, 28));
    EXPECT_EQ(cache.pixmap(shared, 20).toImage().pixelColor(10, 10), QColor(Qt::red));
    // Three requests at two sizes, 28 twice and 20 once, count as one conversion: the count
    // follows the icon, not the size drawn.
    EXPECT_EQ(cache.conversions(), 1);

    // Icons that give nothing usable, or name a path, fall back to the generic picture.
    for (const QString& name : {QString("../../etc/passwd"), QString("/usr/share/x.png"),
                                QString("no-such-icon-anywhere"), QString()}) {
        // The entry claims 4 by 4 pixels but holds none, so neither it nor the name can supply a
        // picture and the fallback has to.
        auto themed = std::make_shared<ApplicationIcon>();
        themed->themeIconName = name;
        themed->sizes.push_back({4, 4, {}}); // pixels missing: not used
        EXPECT_FALSE(cache.pixmap(themed, 28).isNull()) << name.toStdString();
    }
    EXPECT_FALSE(cache.pixmap(nullptr, 28).isNull());
}

TEST(ApplicationIconCache, DrawsTheSizeTheDevicePixelsNeedNeverALargerOneUpscaled) {
    // Three sizes, each a checkerboard of black and a colour of its own, so
    // that the size drawn can be told apart and scaling shows.
    const std::map<int, QRgb> colours{
        {16, qRgb(255, 0, 0)}, {32, qRgb(0, 255, 0)}, {64, qRgb(0, 0, 255)}};
    auto offered = std::make_shared<ApplicationIcon>();
    std::map<int, QImage> images;
    for (auto [edge, colour] : colours) {
        IconPixels pixels{edge, edge, {}};
        QImage image(edge, edge, QImage::Format_ARGB32);
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x) {
                const QRgb pixel = (x + y) % 2 ? colour : qRgb(0, 0, 0);
                pixels.argb.push_back(pixel);
                image.setPixel(x, y, pixel);
            }
        offered->sizes.push_back(std::move(pixels));
        images[edge] = image;
    }
    struct Case {
        int slot;
        qreal ratio;
        int drawnFrom;
    };
    // Slot times ratio gives the device pixels, and the smallest offered size that covers them is
    // drawn. 28 at 1.25 needs 35, which 32 falls short of, so 64 is used; 8 takes 16. 48 at 2
    // needs 96, more than any size offered, so the largest, 64, is enlarged.
    for (const Case c : {Case{32, 2.0, 64},
                         {32, 1.0, 32},
                         {16, 1.0, 16},
                         {28, 2.0, 64},
                         {28, 1.25, 64},
                         {22, 1.0, 32},
                         {8, 1.0, 16},
                         {48, 2.0, 64}}) {
        const std::string name = std::to_string(c.slot) + " px at " + std::to_string(c.ratio);
        ApplicationIconCache cache;
        const QPixmap pixmap = cache.pixmap(offered, c.slot, c.ratio);
        const int device = qRound(c.slot * c.ratio);
        EXPECT_EQ(pixmap.size(), QSize(device, device)) << name;
        // Without the ratio set on it, a pixmap of 64 device pixels would be laid out 64 wide
        // instead of 32.
        EXPECT_EQ(pixmap.devicePixelRatio(), c.ratio) << name;
        const QImage drawn = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        if (device == c.drawnFrom) {
            // Unscaled: every pixel as offered.
            EXPECT_EQ(drawn, images[c.drawnFrom]) << name;
            continue;
        }
        // Scaled smoothly from the chosen size: its colour, never another's.
        const QRgb middle = drawn.pixel(device / 2, device / 2);
        const QRgb colour = colours.at(c.drawnFrom);
        // Smoothing blends the colour with black, so its strength is not known in advance, but the
        // other two channels stay 0: green without red or blue means the 32 size was drawn.
        for (auto [channel, of] : {std::pair{qRed(middle), qRed(colour)},
                                   {qGreen(middle), qGreen(colour)},
                                   {qBlue(middle), qBlue(colour)}})
            EXPECT_EQ(channel > 0, of > 0) << name;
    }
}

TEST(ApplicationIconCache, HalfTransparentPixelsAreDrawnAtHalfStrength) {
    // Window icons come as straight (not premultiplied) ARGB.
    ApplicationIconCache cache;
    auto pixels = std::make_shared<ApplicationIcon>();
    // Alpha 0x80 is 128 of 255, so over black the full red shows as about 128. Taken as
    // premultiplied, the red would be added undimmed and come out near 255.
    pixels->sizes.push_back({1, 1, {0x80ff0000}});
    QImage drawn(8, 8, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    // The painter is a temporary, so it ends with this statement and the image is finished before
    // it is read.
    QPainter(&drawn).drawPixmap(0, 0, cache.pixmap(pixels, 8));
    const QColor middle = drawn.pixelColor(4, 4);
    EXPECT_NEAR(middle.red(), 128, 2);
    EXPECT_EQ(middle.green(), 0);
    EXPECT_EQ(middle.blue(), 0);
}

TEST(SettingsTexts, GapReadsWholePointsOrNone) {
    // Fractions are cut, not rounded, so 8.9 reads 8 px. Edge to edge wins over the number, 20
    // giving None, and a gap that is not a number gives a dash. 50 passes through with no cap.
    const struct {
        double gap;
        bool edgeToEdge;
        const char* text;
    } cases[] = {
        {8, false, "8 px"},   {8.9, false, "8 px"}, {0, false, "0 px"}, {32, false, "32 px"},
        {50, false, "50 px"}, {20, true, "None"},   {NAN, false, "–"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gapText(c.gap, c.edgeToEdge), c.text) << c.gap;
}

TEST(SaveRecipeView, SavesTheTrimmedNameOnlyWhenThereIsOne) {
    const struct {
        QString typed;
        std::optional<QString> saved;
    } cases[] = {
        {"   ", std::nullopt},  {"\t", std::nullopt},         {"  Work Pair  ", "Work Pair"},
        {"\nWork\t\n", "Work"}, {"Work  Pair", "Work  Pair"},
    };
    for (const auto& c : cases) {
        SaveRecipeView sheet;
        std::optional<QString> saved;
        QObject::connect(&sheet, &SaveRecipeView::saveRequested,
                         [&](const QString& name) { saved = name; });
        sheet.show();
        sheet.nameField()->setText(c.typed);
        EXPECT_EQ(sheet.saveButton()->isEnabled(), c.saved.has_value()) << c.typed.toStdString();
        // Return goes to the field, not the button, so it has to respect the same rule: with a
        // blank name no signal comes and the sheet stays open, otherwise it saves and closes.
        QTest::keyClick(sheet.nameField(), Qt::Key_Return);
        EXPECT_EQ(saved, c.saved) << c.typed.toStdString();
        EXPECT_EQ(sheet.isVisible(), !c.saved.has_value());
    }
}

TEST(SpinnerClock, TurnsOnlyWhileBusyAndOnTheScreen) {
    // The indicator sits two levels down, so hiding the page or the window hides it without a call
    // on the indicator itself; the clock has to notice that.
    QWidget window;
    auto* page = new QWidget(&window);
    auto* indicator = new QWidget(page);
    int turns = 0;
    SpinnerClock& clock = *new SpinnerClock(indicator, [&] { ++turns; });

    clock.setBusy(true);
    EXPECT_FALSE(clock.isTurning()) << "busy but not on the screen";
    window.show();
    EXPECT_TRUE(clock.isTurning());
    const int angle = clock.angle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return turns >= 2; }));
    EXPECT_NE(clock.angle(), angle);

    page->hide();
    EXPECT_FALSE(clock.isTurning()) << "the page that holds it was hidden";
    page->show();
    EXPECT_TRUE(clock.isTurning());
    clock.setBusy(false);
    EXPECT_FALSE(clock.isTurning()) << "nothing under way";
    // Hidden first and then busy: a window that was shown before must count as off the screen just
    // like one not shown yet.
    window.hide();
    clock.setBusy(true);
    EXPECT_FALSE(clock.isTurning()) << "the window was hidden";
    window.show();
    EXPECT_TRUE(clock.isTurning());
}

namespace {

/// What a person reads in the tooltip `widget` shows on hover.
QString shownToolTip(QWidget& widget) {
    QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), widget.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&widget, &hover);
    QLabel* tip = nullptr;
    // Qt shows a tooltip in a top-level label of its own, found here by its object name.
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (shown->objectName() == "qtooltip_label" && shown->isVisible())
            tip = qobject_cast<QLabel*>(shown);
    if (!tip)
        return QStringLiteral("(no tooltip)");
    const bool rich = tip->textFormat() == Qt::RichText ||
                      (tip->textFormat() == Qt::AutoText && Qt::mightBeRichText(tip->text()));
    QTextDocument document;
    // Interpreted markup loses its tags here: a name in bold tags, read as rich text, comes back
    // as the bare word, and the comparison in the test fails.
    rich ? document.setHtml(tip->text()) : document.setPlainText(tip->text());
    QToolTip::hideText();
    return document.toPlainText();
}

} // namespace

TEST(OutsideTexts, NamesThatLookLikeMarkupShowAsWritten) {
    // Application names and window titles come from other programs.
    const QString bold = QStringLiteral("<b>Bold</b> & Co");
    const QString image = QStringLiteral("<img src=\"no-such-picture.png\">Viewer");

    SplitRecipe recipe;
    recipe.id = QUuid::createUuid();
    recipe.name = QStringLiteral("<i>Work</i>");
    recipe.slotList = {{"org.example.Bold", bold}, {"org.example.Viewer", image}};
    RecipeRow row(recipe);
    row.show();

    ApplicationIconCache icons;
    SuggestedSplitCard card(icons);
    SplitSuggestion suggestion;
    suggestion.signature.applications = {{"org.example.Bold", bold}, {"org.example.Viewer", image}};
    card.setSuggestion(suggestion, {});
    card.show();

    PickerFooter footer;
    PickerFooter::State state;
    state.statusMessage = bold + QStringLiteral(" could not be moved.");
    footer.setState(state);
    footer.show();

    QStringList shown;
    for (QWidget* owner : std::initializer_list<QWidget*>{&row, &card, &footer})
        for (QLabel* label : owner->findChildren<QLabel*>())
            if (!label->text().isEmpty() && !label->toolTip().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
                shown << shownToolTip(*label);
            }
    // The whole list is compared, so a label that lost its tooltip fails too: the recipe's name,
    // the joined application names for the row and for the card, then the footer's message.
    EXPECT_EQ(shown, QStringList({recipe.name, bold + " + " + image, bold + " + " + image,
                                  *state.statusMessage}));
}

} // namespace quadrel::test
