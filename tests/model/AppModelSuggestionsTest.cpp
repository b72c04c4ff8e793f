/*
 * Checks how the model picks, applies, suppresses and forgets split suggestions, and how saving
 * and deleting recipes affects them. Suggestions come from two sources: the in-memory history,
 * which the tests fill through learn(), and the recipe store, which they mostly fill through
 * saveRecipe(). Settings and learned events are usually prepared before refreshedModel() builds
 * the model over them; later changes go through the model's own methods or straight into the
 * stores. Results are read from the model's suggestion and status, and from the stores and the
 * fake window control behind it.
 */
#include "ModelFixture.h"

#include <QFile>
#include <QSignalSpy>

using namespace quadrel;
using namespace quadrel::test;
using Source = ArrangementEvent::Source;

namespace {

class AppModelSuggestions : public ModelFixture {
protected:
    // The identifier doubles as the name, which makes no difference because signatures compare
    // equal whatever the name. The order of `bundles` does count: Terminal before Editor is
    // another signature than Editor before Terminal.
    static ArrangementSignature signature(QList<QString> bundles,
                                          SplitLayout layout = SplitLayout::twoColumns) {
        ArrangementSignature result;
        for (const QString& bundle : bundles)
            result.applications.append({bundle, bundle});
        result.layout = layout;
        result.ratio = SplitRatio::leading;
        result.spacing = ArrangementSpacing{true, 4};
        return result;
    }

    /// Records `count` uses of a signature in the last days.
    void learn(const ArrangementSignature& learned, int count) {
        // Event i lies i + 1 hours back, so a count of 3 gives uses one, two and three hours old,
        // each with its own id.
        for (int i = 0; i < count; ++i)
            history.record(
                {QUuid::createUuid(), learned, clock.now.addSecs(-3600 * (i + 1)), Source::manual});
    }

    /// A recipe store whose file can never be written.
    void breakRecipeFile() {
        // Opening for writing creates an ordinary file, so the folder that the recipe path needs
        // cannot exist under the same name. Call this before the model is built, because the model
        // works on the store object that is replaced here.
        QFile blocker(dataFolder.filePath("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        recipes = std::make_unique<RecipeStore>(dataFolder.filePath("blocker/recipes.json"));
    }
};

} // namespace

TEST_F(AppModelSuggestions, SavingTrimsTheNameAndKeepsTheCurrentSpacing) {
    // The stored gap of 50 is above what the model uses, so the recipe below is saved with 32.
    settingsFile.settings().setValue("windowGap", 50);
    AppModel& m = refreshedModel();

    // White space alone is trimmed to nothing, which counts as no name.
    m.saveRecipe(" \n\t ");
    EXPECT_EQ(status(), "error: Give the saved split a name.");
    m.saveRecipe("  Work \n");
    EXPECT_EQ(status(), "Saved “Work”.");

    // A single recipe also shows that the refused attempt stored nothing.
    ASSERT_EQ(recipes->recipes().size(), 1);
    const SplitRecipe& saved = recipes->recipes().first();
    EXPECT_EQ(saved.name, "Work");
    EXPECT_EQ(saved.layout, SplitLayout::twoColumns);
    EXPECT_EQ(saved.spacing, (ArrangementSpacing{false, 32}));
    // The test selects no windows itself, so the two columns hold the first two of the desktop
    // list.
    EXPECT_EQ(saved.slotList, (QList<SplitRecipe::Slot>{{"org.example.Editor", "Editor"},
                                                        {"org.example.Terminal", "Terminal"}}));
    // A saved recipe whose windows are open is offered at once.
    ASSERT_TRUE(m.suggestion());
    EXPECT_EQ(m.suggestion()->reason, SplitSuggestion::Reason(SplitSuggestion::Saved{"Work"}));
}

TEST_F(AppModelSuggestions, SavingRefusesChoicesThatCannotBeDescribed) {
    // The legacy window comes first so that the initial selection of two includes it.
    client.windows = {legacy, editor, browser};
    AppModel& m = refreshedModel();
    m.saveRecipe("Work"); // the legacy window has no identifier
    EXPECT_EQ(status(), "error: All selected applications need an application id.");

    // Both windows chosen now have an identifier, but two windows cannot fill three columns. The
    // refusal uses the same sentence.
    m.setSelectedLayout(SplitLayout::threeColumns);
    m.setSelectedWindowIDs({editor.id, browser.id});
    m.saveRecipe("Work");
    EXPECT_EQ(status(), "error: All selected applications need an application id.");
    EXPECT_TRUE(recipes->recipes().isEmpty());
}

TEST_F(AppModelSuggestions, RecipeStoreFailuresAreShownAsErrors) {
    breakRecipeFile();
    AppModel& m = refreshedModel();
    m.saveRecipe("Work");
    EXPECT_TRUE(m.statusIsError());
    EXPECT_TRUE(m.statusMessage()->startsWith("Saved layouts could not be written: "));
    // A recipe that could not be written is not kept in memory either.
    EXPECT_TRUE(recipes->recipes().isEmpty());

    // The refusal of the blank name replaces the write error, so the error checked below can only
    // come from the deletion.
    m.saveRecipe(" "); // another sentence in between
    // The id matches no recipe, yet the store still tries to write and the failure is reported.
    m.deleteRecipe(QUuid::createUuid());
    EXPECT_TRUE(m.statusIsError());
    EXPECT_TRUE(m.statusMessage()->startsWith("Saved layouts could not be written: "));
}

TEST_F(AppModelSuggestions, DeletingARecipeWithdrawsItsSuggestionWithoutAStatus) {
    AppModel& m = refreshedModel();
    m.saveRecipe("Work");
    ASSERT_TRUE(m.suggestion());
    m.deleteRecipe(recipes->recipes().first().id);
    EXPECT_TRUE(recipes->recipes().isEmpty());
    EXPECT_FALSE(m.suggestion());
    // The sentence from saving is still there: a successful deletion leaves the status as it was.
    EXPECT_EQ(status(), "Saved “Work”.");
}

TEST_F(AppModelSuggestions, NothingIsLearnedOrSuggestedWhileSuggestionsAreOff) {
    // Two uses are enough for a suggestion, as the second half shows, so its absence at first is
    // due to the setting alone.
    learn(signature({"org.example.Editor", "org.example.Terminal"}), 2);
    settingsFile.settings().setValue("suggestionsEnabled", false);
    AppModel& m = refreshedModel();
    EXPECT_FALSE(m.suggestion());
    m.splitSelectedWindows();
    // Still the two events from learn(): the split was carried out but not recorded.
    EXPECT_EQ(history.events().size(), 2);
    EXPECT_TRUE(m.lastArrangement()); // the last split is remembered all the same

    m.setSuggestionsEnabled(true);
    ASSERT_TRUE(m.suggestion());
    EXPECT_EQ(m.suggestion()->reason, SplitSuggestion::Reason(SplitSuggestion::FrequentlyUsed{2}));
    // Both terminal windows match the identifier; the one listed first is taken.
    EXPECT_EQ(m.suggestion()->windowIDs, (QList<QUuid>{editor.id, terminal.id}));
    EXPECT_EQ(ids(m.suggestionWindows()), m.suggestion()->windowIDs);

    m.setSuggestionsEnabled(false);
    EXPECT_FALSE(m.suggestion());
    EXPECT_TRUE(m.suggestionWindows().isEmpty());
}

TEST_F(AppModelSuggestions, ApplyingTheSuggestionTakesOverItsLayoutRatioAndSpacing) {
    // Order, layout, ratio and spacing differ from the model's defaults, so each value taken over
    // can be seen.
    learn(signature({"org.example.Terminal", "org.example.Editor"}, SplitLayout::twoRows), 2);
    AppModel& m = refreshedModel();
    ASSERT_TRUE(m.canApplySuggestion());

    m.applySuggestion();

    ASSERT_EQ(client.arrangeCalls.size(), 1);
    // Edge to edge hands the window control a gap of 0, while the model's own gap setting below
    // becomes the suggestion's 4.
    EXPECT_EQ(client.arrangeCalls.first(),
              (FakeWindowControl::ArrangeCall{
                  {terminal.id, editor.id}, SplitLayout::twoRows, SplitRatio::leading, true, 0}));
    EXPECT_EQ(m.selectedLayout(), SplitLayout::twoRows);
    EXPECT_EQ(m.selectedRatio(), SplitRatio::leading);
    EXPECT_TRUE(m.edgeToEdgeWindows());
    EXPECT_EQ(m.gap(), 4);
    EXPECT_EQ(outcomes, QList{arranged(Source::suggestion)});
    ASSERT_EQ(history.events().size(), 3);
    EXPECT_EQ(history.events().last().source, Source::suggestion);
    EXPECT_EQ(history.events().last().signature,
              signature({"org.example.Terminal", "org.example.Editor"}, SplitLayout::twoRows));
    // Applying counts as a use: two learned events and this one make 3.
    EXPECT_EQ(m.suggestion()->reason, SplitSuggestion::Reason(SplitSuggestion::FrequentlyUsed{3}));
}

TEST_F(AppModelSuggestions, NoSuggestionIsAppliedWithoutPermission) {
    learn(signature({"org.example.Editor", "org.example.Terminal"}), 2);
    AppModel& m = refreshedModel();
    // Availability changes after the first refresh, so the model has to be told to check again
    // before it notices.
    client.available = false;
    m.checkWindowControlAgain();
    ASSERT_TRUE(m.suggestion());
    EXPECT_FALSE(m.canApplySuggestion());
    // Called although canApplySuggestion() is false, because the method must hold back by itself.
    m.applySuggestion();
    EXPECT_TRUE(client.arrangeCalls.isEmpty());
}

TEST_F(AppModelSuggestions, SuppressingOffersTheNextCandidateAtOnce) {
    const ArrangementSignature often = signature({"org.example.Editor", "org.example.Terminal"});
    const ArrangementSignature less = signature({"org.example.Editor", "org.example.Browser"});
    // Three uses against two decide which signature is offered first.
    learn(often, 3);
    learn(less, 2);
    AppModel& m = refreshedModel();
    ASSERT_EQ(m.suggestion()->signature, often);

    m.suppressSuggestion();
    EXPECT_EQ(status(), "This combination will no longer be suggested.");
    ASSERT_TRUE(m.suggestion());
    EXPECT_EQ(m.suggestion()->signature, less);

    history.setWriteFailure(QStringLiteral("disk full"));
    m.suppressSuggestion();
    EXPECT_TRUE(m.statusIsError());
    EXPECT_EQ(m.statusMessage(), history.errorMessage());
    // The failed write took the suppression back, so the same signature is still on offer.
    EXPECT_EQ(m.suggestion()->signature, less);

    history.setWriteFailure(std::nullopt);
    m.suppressSuggestion();
    EXPECT_FALSE(m.suggestion());
    EXPECT_EQ(history.suppressedSignatures(), (ArrangementSignatureSet{often, less}));

    m.suppressSuggestion(); // nothing left to suppress
    EXPECT_EQ(history.suppressedSignatures().size(), 2);
}

TEST_F(AppModelSuggestions, ResettingForgetsWhatWasLearnedButKeepsRecipes) {
    learn(signature({"org.example.Editor", "org.example.Browser"}), 2);
    AppModel& m = refreshedModel();
    // Suppressing the learned pair leaves room for the recipe and gives the reset a suppressed
    // signature to forget.
    m.suppressSuggestion();
    m.saveRecipe("Work");
    ASSERT_EQ(m.suggestion()->reason, SplitSuggestion::Reason(SplitSuggestion::Saved{"Work"}));

    history.setWriteFailure(QStringLiteral("disk full"));
    m.resetLearnedSuggestions();
    EXPECT_TRUE(m.statusIsError());
    EXPECT_EQ(m.statusMessage(), history.errorMessage());
    // A reset that cannot be written forgets nothing.
    EXPECT_EQ(history.events().size(), 2);

    history.setWriteFailure(std::nullopt);
    m.resetLearnedSuggestions();
    EXPECT_EQ(status(), "Learned suggestions reset.");
    EXPECT_TRUE(history.events().isEmpty());
    EXPECT_TRUE(history.suppressedSignatures().isEmpty());
    ASSERT_TRUE(m.suggestion());
    EXPECT_EQ(m.suggestion()->reason, SplitSuggestion::Reason(SplitSuggestion::Saved{"Work"}));
    EXPECT_EQ(recipes->recipes().size(), 1);
}

TEST_F(AppModelSuggestions, ChangesAnotherQuadrelMakesToTheStoresUpdateTheSuggestion) {
    AppModel& m = refreshedModel();
    ASSERT_FALSE(m.suggestion());

    // A Quadrel on another display saves a recipe into the same file.
    QSignalSpy recipesChanged(recipes.get(), &RecipeStore::recipesChanged);
    // A second store on the same path stands for the other process. The spy is set up before this
    // write so that the change cannot be missed.
    RecipeStore(recipes->filePath())
        .add({QUuid::createUuid(),
              "Elsewhere",
              SplitLayout::twoColumns,
              SplitRatio::equal,
              {{"org.example.Editor", "Editor"}, {"org.example.Browser", "Browser"}},
              std::nullopt});
    // wait() runs the event loop, through which the first store learns of the change; 5000 ms is
    // the upper limit, not a fixed delay.
    ASSERT_TRUE(recipesChanged.wait(5000));
    ASSERT_TRUE(m.suggestion());
    EXPECT_EQ(m.suggestion()->reason, SplitSuggestion::Reason(SplitSuggestion::Saved{"Elsewhere"}));

    // … and its history store learns that this one is not wanted.
    history.suppress(m.suggestion()->signature);
    // Suppression goes by signature, so it also holds back a suggestion that comes from a saved
    // recipe.
    EXPECT_FALSE(m.suggestion());
}
