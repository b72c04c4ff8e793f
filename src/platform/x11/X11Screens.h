#pragma once

#include "platform/Screens.h"
#include "platform/x11/X11DesktopReader.h"

#include <QString>

#include <memory>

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
    explicit X11Screens(std::shared_ptr<const X11DesktopReader> reader, QObject* parent = nullptr);

    QList<ScreenGeometry> screens() const override;
    /// The monitors in the same order, with their names and which is primary.
    QList<X11Monitor> monitors() const;

private:
    std::shared_ptr<const X11DesktopReader> m_reader;
};

} // namespace quadrel
