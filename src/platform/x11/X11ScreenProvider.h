#pragma once

#include "platform/ScreenProviding.h"
#include "platform/x11/X11SnapshotCache.h"

#include <QString>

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
/// when the server has none to offer; usable areas as UsableAreas.h computes them.
class X11ScreenProvider : public ScreenProviding {
public:
    explicit X11ScreenProvider(std::shared_ptr<X11SnapshotCache> cache);

    QList<ScreenGeometry> screens() const override;
    /// The monitors in the same order, with their names and which is primary.
    QList<X11Monitor> monitors() const;

private:
    std::shared_ptr<X11SnapshotCache> m_cache;
};

} // namespace quadrel
