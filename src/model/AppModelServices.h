#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QSettings;

namespace quadrel {

class ApplicationVisibilityControlling;
class ArrangementHistoryStoring;
class RecentApplicationsProviding;
class RecipeStore;
class WindowControl;

/// Everything the model works with. The shell assembles the real services;
/// tests pass stand-ins. Every service must outlive the model.
struct AppModelServices {
    WindowControl& windowControl;
    ApplicationVisibilityControlling& applicationVisibilityController;
    RecentApplicationsProviding& recentApplicationTracker;
    ArrangementHistoryStoring& historyStore;
    /// The user's settings (INI); read once at construction, written on every assignment.
    QSettings& defaults;
    RecipeStore& recipeStore;
    /// The only source of dates for history events and suggestions.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    /// The program's name in messages; empty means the application's display
    /// name when it has one, else "Quadrel".
    QString applicationDisplayName = {};
};

} // namespace quadrel
