#pragma once

#include <QByteArray>

namespace quadrel {

/// Whether an X server answers at `display` now (empty: the one DISPLAY names).
bool x11DisplayAnswers(const QByteArray& display);

} // namespace quadrel
