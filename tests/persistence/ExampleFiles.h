#pragma once

#include <QByteArray>

namespace quadrel::test {

/// recipes.json as the format's example shows it: two windows of one
/// application in two columns, leading ratio, edge to edge.
inline const QByteArray exampleRecipesFile = R"([
  {
    "id": "1C9E5B7A-2D3F-4A6B-8C0D-9E8F7A6B5C4D",
    "name": "Split",
    "layout": "twoColumns",
    "ratio": "leading",
    "slots": [
      { "bundleIdentifier": "org.gnome.Nautilus", "applicationName": "Files" },
      { "bundleIdentifier": "org.gnome.Nautilus", "applicationName": "Files" }
    ],
    "spacing": { "edgeToEdge": true, "gap": 0 }
  }
])";

/// arrangement-history.json as the format's example shows it: one event on
/// 1 January 2025 00:00:00 UTC, nothing suppressed.
inline const QByteArray exampleHistoryFile = R"({
  "version": 1,
  "events": [
    {
      "id": "8D3B6A0E-4C21-4F7A-9E55-0B1D2C3E4F50",
      "signature": {
        "applications": [
          { "bundleIdentifier": "org.gnome.Nautilus", "applicationName": "Files" },
          { "bundleIdentifier": "org.gnome.Nautilus", "applicationName": "Files" }
        ],
        "layout": "twoColumns",
        "ratio": "equal",
        "spacing": { "edgeToEdge": false, "gap": 10 }
      },
      "performedAt": 757382400,
      "source": "manual"
    }
  ],
  "suppressedSignatures": []
})";

} // namespace quadrel::test
