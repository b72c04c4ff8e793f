#pragma once

#include "split/SplitLayout.h"
#include "split/SplitRatio.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <tuple>
#include <type_traits>

class QSettings;

namespace quadrel {

/// The choices a person makes in the picker and the settings window, kept
/// in the settings file from one start to the next.
struct SettingValues {
    SplitLayout selectedLayout{};
    SplitRatio selectedRatio{};
    double gap = 0;
    bool edgeToEdgeWindows = false;
    bool bringArrangedWindowsForward = false;
    bool hideOtherApplicationsAfterSplit = false;
    bool fullScreenForSingleWindow = false;
    bool suggestionsEnabled = false;

    bool operator==(const SettingValues&) const = default;
};

/// One stored setting: its key in the settings file, the field that holds
/// it, what a fresh installation starts with, and the rule that brings an
/// assigned value into range (none: every value is kept).
template <typename T>
struct Setting {
    const char* key;
    T SettingValues::*field;
    T fallback;
    T (*limit)(T) = nullptr;
};

/// The settings file's side of the model's settings: every setting once, in
/// one table. Adding a setting is a field above and a row here (then the
/// model's property and the settings page's line). Reading never writes;
/// each write stores one key at once.
class ModelSettings {
public:
    static double limitedGap(double gap);

    static constexpr auto table = std::tuple{
        Setting<SplitLayout>{"selectedLayout", &SettingValues::selectedLayout,
                             SplitLayout::twoColumns},
        Setting<SplitRatio>{"selectedRatio", &SettingValues::selectedRatio, SplitRatio::equal},
        // Read unchanged, even outside 0…32; limited when assigned.
        Setting<double>{"windowGap", &SettingValues::gap, 8, &limitedGap},
        Setting<bool>{"edgeToEdgeWindows", &SettingValues::edgeToEdgeWindows, false},
        Setting<bool>{"bringArrangedWindowsForward", &SettingValues::bringArrangedWindowsForward,
                      true},
        Setting<bool>{"hideOtherApplicationsAfterSplit",
                      &SettingValues::hideOtherApplicationsAfterSplit, false},
        Setting<bool>{"fullScreenForSingleWindow", &SettingValues::fullScreenForSingleWindow, true},
        Setting<bool>{"suggestionsEnabled", &SettingValues::suggestionsEnabled, true},
    };

    /// The last successful split, kept beside the settings as a recipe's JSON.
    static const QString lastArrangementKey;

    explicit ModelSettings(QSettings& settings);

    /// What a fresh installation starts with.
    static SettingValues defaults();
    /// Every setting by its rule; a missing or unreadable value gives its default.
    SettingValues read() const;
    /// The value an assignment keeps: the setting's rule applied.
    template <typename T>
    static T limited(T SettingValues::*field, T value);
    /// Stores one setting under its key.
    template <typename T>
    void write(T SettingValues::*field, T value);

    /// The raw bytes under "lastArrangement"; decoding is the caller's.
    std::optional<QByteArray> readLastArrangement() const;
    void writeLastArrangement(const QByteArray& data);

private:
    /// Calls `visit` with the table's row of `field`.
    template <typename T, typename Visit>
    static void withRow(T SettingValues::*field, Visit&& visit);

    void store(const char* key, const QVariant& value);

    QSettings& m_settings;
};

/// How each kind of value is written to the settings file.
QVariant storedValue(bool value);
QVariant storedValue(double value);
QVariant storedValue(SplitLayout value);
QVariant storedValue(SplitRatio value);

template <typename T, typename Visit>
void ModelSettings::withRow(T SettingValues::*field, Visit&& visit) {
    std::apply(
        [&](const auto&... row) {
            const auto visitIfSame = [&](const auto& candidate) {
                using Field = std::remove_cvref_t<decltype(candidate.field)>;
                if constexpr (std::is_same_v<Field, T SettingValues::*>) {
                    if (candidate.field == field)
                        visit(candidate);
                }
            };
            (visitIfSame(row), ...);
        },
        table);
}

template <typename T>
T ModelSettings::limited(T SettingValues::*field, T value) {
    withRow(field, [&](const Setting<T>& row) {
        if (row.limit)
            value = row.limit(value);
    });
    return value;
}

template <typename T>
void ModelSettings::write(T SettingValues::*field, T value) {
    withRow(field, [&](const Setting<T>& row) { store(row.key, storedValue(value)); });
}

} // namespace quadrel
