#pragma once

#include "split/SplitLayout.h"
#include "split/SplitRatio.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QSettings;

namespace quadrel {

/// The model's stored settings: every key with its default and read rule in
/// one place. Reading never writes; each write stores one key at once.
class ModelSettings {
public:
    /// The keys, equal to the property names except the gap's.
    struct Key {
        static const QString selectedLayout;
        static const QString selectedRatio;
        static const QString windowGap;
        static const QString edgeToEdgeWindows;
        static const QString bringArrangedWindowsForward;
        static const QString hideOtherApplicationsAfterSplit;
        static const QString fullScreenForSingleWindow;
        static const QString suggestionsEnabled;
        static const QString lastArrangement;
    };

    /// What a fresh installation starts with.
    static constexpr double defaultGap = 8;

    /// The values as read at start-up.
    struct Values {
        SplitLayout selectedLayout = SplitLayout::twoColumns;
        SplitRatio selectedRatio = SplitRatio::equal;
        /// Used unchanged when stored, even outside 0…32.
        double gap = defaultGap;
        bool edgeToEdgeWindows = false;
        bool bringArrangedWindowsForward = true;
        bool hideOtherApplicationsAfterSplit = false;
        bool fullScreenForSingleWindow = true;
        bool suggestionsEnabled = true;
        /// The raw bytes under "lastArrangement"; decoding is the caller's.
        std::optional<QByteArray> lastArrangementData;
    };

    explicit ModelSettings(QSettings& settings);

    /// Reads every key by its rule; a missing or unreadable value gives its default.
    Values read() const;

    void writeSelectedLayout(SplitLayout layout);
    void writeSelectedRatio(SplitRatio ratio);
    void writeGap(double gap);
    void writeFlag(const QString& key, bool value);
    void writeLastArrangement(const QByteArray& data);

private:
    QSettings& m_settings;
};

} // namespace quadrel
