#pragma once

#include "model/AppModelServices.h"
#include "model/ArrangementSummary.h"
#include "model/ModelSettings.h"
#include "model/RefreshWaiter.h"
#include "persistence/ArrangementEvent.h"
#include "persistence/SplitRecipe.h"
#include "persistence/SplitSuggestion.h"
#include "persistence/SplitSuggestionRanker.h"
#include "split/ArrangementReport.h"
#include "split/SplitLayout.h"
#include "split/SplitRatio.h"
#include "split/WindowDescriptor.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace quadrel {

/// Everything the picker and the settings show, and every user action: refresh
/// and selection, split, full screen, quick split, repeat, undo, recipes and
/// the suggested split. Main thread only. Long operations return at once and
/// finish in main-thread coroutines that hold the model weakly.
///
/// Every field notifies through its own signal when its value changes (an
/// equal value notifies nobody, but the settings are still written back), and
/// `stateChanged` follows every change, for the derived flags.
class AppModel : public QObject {
    Q_OBJECT

    Q_PROPERTY(QList<quadrel::WindowDescriptor> windows READ windows NOTIFY windowsChanged)
    Q_PROPERTY(QList<QUuid> selectedWindowIDs READ selectedWindowIDs WRITE setSelectedWindowIDs
                   NOTIFY selectedWindowIDsChanged)
    Q_PROPERTY(bool permissionGranted READ permissionGranted NOTIFY permissionGrantedChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(bool isArranging READ isArranging NOTIFY isArrangingChanged)
    Q_PROPERTY(bool isPreparing READ isPreparing NOTIFY isPreparingChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(std::optional<QString> statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY statusIsErrorChanged)
    Q_PROPERTY(
        std::optional<quadrel::SplitSuggestion> suggestion READ suggestion NOTIFY suggestionChanged)
    Q_PROPERTY(int successfulArrangementID READ successfulArrangementID NOTIFY
                   successfulArrangementIDChanged)
    Q_PROPERTY(std::optional<quadrel::SplitRecipe> lastArrangement READ lastArrangement NOTIFY
                   lastArrangementChanged)

    Q_PROPERTY(quadrel::SplitLayout selectedLayout READ selectedLayout WRITE setSelectedLayout
                   NOTIFY selectedLayoutChanged)
    Q_PROPERTY(quadrel::SplitRatio selectedRatio READ selectedRatio WRITE setSelectedRatio NOTIFY
                   selectedRatioChanged)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY gapChanged)
    Q_PROPERTY(bool edgeToEdgeWindows READ edgeToEdgeWindows WRITE setEdgeToEdgeWindows NOTIFY
                   edgeToEdgeWindowsChanged)
    Q_PROPERTY(bool bringArrangedWindowsForward READ bringArrangedWindowsForward WRITE
                   setBringArrangedWindowsForward NOTIFY bringArrangedWindowsForwardChanged)
    Q_PROPERTY(bool hideOtherApplicationsAfterSplit READ hideOtherApplicationsAfterSplit WRITE
                   setHideOtherApplicationsAfterSplit NOTIFY hideOtherApplicationsAfterSplitChanged)
    Q_PROPERTY(bool fullScreenForSingleWindow READ fullScreenForSingleWindow WRITE
                   setFullScreenForSingleWindow NOTIFY fullScreenForSingleWindowChanged)
    Q_PROPERTY(bool suggestionsEnabled READ suggestionsEnabled WRITE setSuggestionsEnabled NOTIFY
                   suggestionsEnabledChanged)

    Q_PROPERTY(bool canSplitSelection READ canSplitSelection NOTIFY stateChanged)
    Q_PROPERTY(bool canFillScreen READ canFillScreen NOTIFY stateChanged)
    Q_PROPERTY(bool canPerformSplit READ canPerformSplit NOTIFY stateChanged)
    Q_PROPERTY(bool canRepeatLastSplit READ canRepeatLastSplit NOTIFY stateChanged)
    Q_PROPERTY(bool canApplySuggestion READ canApplySuggestion NOTIFY stateChanged)
    Q_PROPERTY(QList<quadrel::WindowDescriptor> suggestionWindows READ suggestionWindows NOTIFY
                   stateChanged)
    Q_PROPERTY(QString applicationDisplayName READ applicationDisplayName CONSTANT)

public:
    using Source = ArrangementEvent::Source;

    /// Reads the settings (writing nothing); does not refresh, ask for access
    /// or compute a suggestion.
    explicit AppModel(AppModelServices services, QObject* parent = nullptr);
    ~AppModel() override;

    // State.
    const QList<WindowDescriptor>& windows() const { return m_windows; }
    const QList<QUuid>& selectedWindowIDs() const { return m_selectedWindowIDs; }
    bool permissionGranted() const { return m_permissionGranted; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isArranging() const { return m_isArranging; }
    /// A quick split or recipe application is getting ready.
    bool isPreparing() const { return m_isPreparing; }
    bool canUndo() const { return m_canUndo; }
    const std::optional<QString>& statusMessage() const { return m_statusMessage; }
    bool statusIsError() const { return m_statusIsError; }
    const std::optional<SplitSuggestion>& suggestion() const { return m_suggestion; }
    int successfulArrangementID() const { return m_successfulArrangementID; }
    const std::optional<SplitRecipe>& lastArrangement() const { return m_lastArrangement; }

    // Settings.
    SplitLayout selectedLayout() const { return m_selectedLayout; }
    SplitRatio selectedRatio() const { return m_selectedRatio; }
    double gap() const { return m_gap; }
    bool edgeToEdgeWindows() const { return m_edgeToEdgeWindows; }
    bool bringArrangedWindowsForward() const { return m_bringArrangedWindowsForward; }
    bool hideOtherApplicationsAfterSplit() const { return m_hideOtherApplicationsAfterSplit; }
    bool fullScreenForSingleWindow() const { return m_fullScreenForSingleWindow; }
    bool suggestionsEnabled() const { return m_suggestionsEnabled; }

    void setSelectedWindowIDs(QList<QUuid> ids);
    /// Stores the layout, then trims or fills the selection to its window count.
    void setSelectedLayout(SplitLayout layout);
    void setSelectedRatio(SplitRatio ratio);
    /// Limits the gap to 0…32 before storing it; a gap that is not a number becomes 8.
    void setGap(double gap);
    void setEdgeToEdgeWindows(bool on);
    void setBringArrangedWindowsForward(bool on);
    void setHideOtherApplicationsAfterSplit(bool on);
    void setFullScreenForSingleWindow(bool on);
    /// Stores the flag and recomputes the suggestion (none while off).
    void setSuggestionsEnabled(bool on);

    // Derived flags.
    bool canSplitSelection() const;
    bool canFillScreen() const;
    bool canPerformSplit() const;
    bool canRepeatLastSplit() const;
    bool canApplySuggestion() const;
    /// The listed windows of the suggestion, in its order.
    QList<WindowDescriptor> suggestionWindows() const;
    QString applicationDisplayName() const { return m_applicationDisplayName; }
    LaunchAtLoginController& launchAtLogin() const { return m_services.launchAtLogin; }
    /// The saved recipes, which the picker lists.
    RecipeStore& recipeStore() const { return m_services.recipeStore; }
    /// The picker panel, which the settings window hides when it opens.
    PickerPresenting& pickerPresenter() const { return m_services.pickerPanelCoordinator; }
    /// Window control, for what the views ask of it directly (its help page).
    WindowControl& windowControl() const { return m_services.windowControl; }
    /// Why windows can never be controlled on this desktop; empty when they
    /// can, or when no window manager answered.
    QString unavailableReason() const;
    /// Re-reads whether windows can be controlled, without asking or refreshing.
    void recheckPermission();
    /// Puts a sentence of the application's own (one no operation of the
    /// model produced, such as a help page that cannot be opened) in the status line.
    void announce(const QString& message, bool isError);

    // Refresh and selection.
    /// Asks for a refresh; requests during a pass are coalesced into one more pass.
    void refreshWindows();
    /// Asks for a refresh and finishes once the refresh loop has ended.
    QCoro::Task<> refreshWindowsForAction();
    void toggleSelection(const QUuid& id);
    /// Asks window control to look again whether it is available: refreshes
    /// when it is, else says that it is still unavailable.
    void checkWindowControlAgain();
    /// The desktop said that window control came or went: refreshes, and says
    /// so when it came.
    void windowControlAvailabilityChanged();
    /// Drops ids not listed, trims to the layout's count, and fills up when asked.
    void normalizeSelection(bool fillMissing);
    /// Up to `count` listed windows, one per application first, in list order.
    QList<QUuid> defaultWindowIDs(int count) const;

    // Arranging.
    void splitSelectedWindows(bool hidePickerOnSuccess, Source source = Source::manual);
    void fillScreen(bool hidePickerOnSuccess);
    void quickSplit();
    void repeatLastSplit();
    void applyArrangement(const SplitRecipe& recipe, bool hidePickerOnSuccess, Source source);
    /// The windows that would fill the recipe's slots, or none when one is missing.
    QList<QUuid> windowsMatching(const SplitRecipe& recipe) const;
    /// The chosen windows as a recipe, when they fill the layout and all have
    /// an application identifier.
    std::optional<SplitRecipe> makeRecipe(const QString& name, const QList<QUuid>& windowIDs) const;
    void undoLastArrangement();

    // Recipes and suggestions.
    void saveRecipe(const QString& name);
    void deleteRecipe(const QUuid& id);
    void updateSuggestion();
    void applySuggestion(bool hidePickerOnSuccess);
    void suppressSuggestion();
    void resetLearnedSuggestions();

signals:
    void windowsChanged();
    void selectedWindowIDsChanged();
    void permissionGrantedChanged();
    void isRefreshingChanged();
    void isArrangingChanged();
    void isPreparingChanged();
    void canUndoChanged();
    void statusMessageChanged();
    void statusIsErrorChanged();
    void suggestionChanged();
    void successfulArrangementIDChanged();
    void lastArrangementChanged();
    void selectedLayoutChanged();
    void selectedRatioChanged();
    void gapChanged();
    void edgeToEdgeWindowsChanged();
    void bringArrangedWindowsForwardChanged();
    void hideOtherApplicationsAfterSplitChanged();
    void fullScreenForSingleWindowChanged();
    void suggestionsEnabledChanged();
    /// After any change above.
    void stateChanged();

private:
    /// What an arrangement captured when it was accepted.
    struct ArrangementRequest {
        QList<QUuid> windowIDs;
        SplitLayout layout = SplitLayout::twoColumns;
        SplitRatio ratio = SplitRatio::equal;
        double gap = 0;
        QList<WindowDescriptor> windows;
        std::optional<SplitRecipe> recipe;
        QSet<std::int32_t> processIdentifiers;
        bool fullScreen = false;
        bool hidePickerOnSuccess = false;
        /// The panel's showing when the split was accepted.
        std::uint64_t pickerShowing = 0;
        Source source = Source::manual;
    };

    template <typename T>
    bool assign(T& field, T value, void (AppModel::*changed)());

    void setWindows(QList<WindowDescriptor> windows);
    void setPermissionGranted(bool granted);
    void setIsRefreshing(bool refreshing);
    void setIsArranging(bool arranging);
    void setIsPreparing(bool preparing);
    void setCanUndo(bool canUndo);
    void setStatus(const QString& message, bool isError);
    void clearStatus();
    void setSuggestion(std::optional<SplitSuggestion> suggestion);
    void setLastArrangement(std::optional<SplitRecipe> recipe);
    void incrementSuccessfulArrangementID();
    void updateCanUndo();
    /// The spacing recipes and suggestions fall back on: the current settings, gap limited.
    ArrangementSpacing fallbackSpacing() const;
    /// The gap an arrangement uses now: 0 edge to edge, else the setting.
    double arrangementGap() const;

    QCoro::Task<> runRefreshLoop();
    QCoro::Task<> performRefresh();
    QCoro::Task<> runArrangement(ArrangementRequest request);
    QCoro::Task<> runUndo();
    QCoro::Task<> runQuickSplit();
    QCoro::Task<> runApplyArrangement(SplitRecipe recipe, bool hidePickerOnSuccess, Source source);
    void startArrangement(ArrangementRequest request);
    /// Window control will try the request: it is available and every chosen
    /// window is still listed.
    bool willBeAttempted(const ArrangementRequest& request) const;
    void reportOutcome(const ArrangementReport& report, const QStringList& followUps,
                       ArrangementKind kind);
    void rememberLastArrangement(const SplitRecipe& recipe);
    void recordArrangement(const SplitRecipe& recipe, Source source);

    AppModelServices m_services;
    ModelSettings m_settings;
    SplitSuggestionRanker m_suggestionRanker;
    QString m_applicationDisplayName;

    std::optional<SplitRecipe> m_lastArrangement;
    bool m_refreshLoopRunning = false;
    bool m_refreshRequested = false;
    std::vector<RefreshWaiter> m_refreshWaiters;
    bool m_isPreparing = false;

    QList<WindowDescriptor> m_windows;
    QList<QUuid> m_selectedWindowIDs;
    bool m_permissionGranted = false;
    /// The next refresh that finds window control says that it is available.
    bool m_announceAvailability = false;
    bool m_isRefreshing = false;
    bool m_isArranging = false;
    bool m_canUndo = false;
    std::optional<QString> m_statusMessage;
    bool m_statusIsError = false;
    std::optional<SplitSuggestion> m_suggestion;
    int m_successfulArrangementID = 0;

    SplitLayout m_selectedLayout = SplitLayout::twoColumns;
    SplitRatio m_selectedRatio = SplitRatio::equal;
    double m_gap = ModelSettings::defaultGap;
    bool m_edgeToEdgeWindows = false;
    bool m_bringArrangedWindowsForward = true;
    bool m_hideOtherApplicationsAfterSplit = false;
    bool m_fullScreenForSingleWindow = true;
    bool m_suggestionsEnabled = true;
};

} // namespace quadrel
