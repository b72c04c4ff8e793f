#pragma once

#include <QKeyCombination>

namespace quadrel {

/// Whether a key is made for one purpose and may be bound alone: the
/// function keys F1–F35 and the media, volume and launch keys.
bool isDedicatedKey(Qt::Key key);

/// Whether binding `combination` would take from every program on the desktop
/// a key they all use (A, Space, Return, Escape…): a key that is not
/// dedicated, held with none of Ctrl, Alt, Shift or Super.
bool needsModifier(QKeyCombination combination);

} // namespace quadrel
