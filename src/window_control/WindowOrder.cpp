/*
 * Sorts the windows in place. Each descriptor is moved into an entry with its application's rank
 * and a sort name, so both are worked out once per window and not at every comparison. The sorted
 * entries then refill the emptied list.
 */
#include "window_control/WindowOrder.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <vector>

namespace quadrel {

void sortWindowsForDisplay(QList<WindowDescriptor>& windows,
                           const QHash<std::int32_t, int>& recencyPositions) {
    struct Entry {
        int rank;
        QString sortName;
        WindowDescriptor window;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(windows.size()));
    for (WindowDescriptor& window : windows) {
        const QString trimmed = window.title.trimmed();
        // Braces evaluate left to right, so the identifier and name are read before the descriptor
        // is moved away. Applications without a recency position get the largest int and sort
        // last.
        entries.push_back(
            {recencyPositions.value(window.processIdentifier, std::numeric_limits<int>::max()),
             trimmed.isEmpty() ? window.applicationName : trimmed, std::move(window)});
    }

    // The C locale collates by code point and ignores numeric mode; fall back
    // to a real one there, so that "File 9" still comes before "file 10".
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const bool useRecency = !recencyPositions.isEmpty();
    // Focus counts only between equal ranks: an unfocused window of rank 0 precedes a focused one
    // of rank 1.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (useRecency && a.rank != b.rank)
            return a.rank < b.rank;
        if (a.window.isFocused != b.window.isFocused)
            return a.window.isFocused;
        return collator.compare(a.sortName, b.sortName) < 0;
    });

    windows.clear();
    for (Entry& entry : entries)
        windows.append(std::move(entry.window));
}

} // namespace quadrel
