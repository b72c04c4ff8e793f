#pragma once

#include "platform/Screens.h"
#include "platform/x11/X11DesktopReader.h"
#include "platform/x11/X11EventWatcher.h"

#include <QHash>

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace quadrel {

/// One RandR monitor with its usable area.
struct X11Monitor {
    QString name;
    Rect frame;
    Rect usableArea;
    bool isPrimary = false;

    friend bool operator==(const X11Monitor&, const X11Monitor&) = default;
};

/// The screens are the RandR 1.5 monitors (primary first), or the root window
/// when the server has none to offer; usable areas as UsableAreas.h computes
/// them. Read anew at every call; screensChanged() tells when to ask again.
class X11Screens : public Screens {
    Q_OBJECT

public:
    /// With `events`, what was read is kept until the watcher notes a change.
    X11Screens(std::shared_ptr<const X11DesktopReader> reader,
               std::shared_ptr<X11EventWatcher> events = {}, QObject* parent = nullptr);

    QList<ScreenGeometry> screens() const override;
    /// The monitors in the same order, with their names and which is primary.
    QList<X11Monitor> monitors() const;

private:
    QList<X11Monitor> readMonitors() const;
    QString monitorName(xcb_atom_t atom, Deadline deadline) const;

    std::shared_ptr<const X11DesktopReader> m_reader;
    std::shared_ptr<X11EventWatcher> m_events;
    mutable std::mutex m_mutex;
    mutable std::optional<QList<X11Monitor>> m_kept;
    mutable std::uint64_t m_keptAt = 0;
    /// Monitor names by atom: atoms never change their name.
    mutable QHash<xcb_atom_t, QString> m_names;
};

} // namespace quadrel
