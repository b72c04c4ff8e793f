#pragma once

#include "platform/x11/PropertyDecoders.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quadrel {

/// An installed application as its desktop entry describes it.
struct DesktopEntry {
    /// The entry id without ".desktop" ("org.gnome.TextEditor").
    QString id;
    /// Name in the user's language.
    QString name;
    /// The theme icon it names, if any.
    QString iconName;

    friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

/// The installed desktop entries, read once, and the rules that match a
/// window to one of them. Windows only name entries; nothing here turns a
/// window's strings into a path. Immutable once built, so any thread may use it.
class DesktopEntryIndex {
public:
    /// Reads the entries installed in the XDG data folders, as the desktop's
    /// menus take them: applications whose programs are installed and that
    /// are not hidden; the first folder's entry of an id hides the others'.
    static DesktopEntryIndex installed();
    /// Likewise from these applications folders, the first first.
    static DesktopEntryIndex fromFolders(const QStringList& applicationFolders);

    void add(const DesktopEntry& entry, const QString& startupWindowClass = {});

    /// The entry the application id (_GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE)
    /// names, else the one whose StartupWMClass or id is the WM_CLASS instance,
    /// then the class (ids compared without regard to case).
    std::optional<DesktopEntry> match(const QString& applicationId,
                                      const std::optional<WindowClass>& windowClass) const;
    /// Every entry, by id.
    QList<DesktopEntry> entries() const;

private:
    QHash<QString, DesktopEntry> m_byId;
    QHash<QString, DesktopEntry> m_byLowerCaseId;
    QHash<QString, DesktopEntry> m_byStartupClass;
};

} // namespace quadrel
