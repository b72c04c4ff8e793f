#include "platform/ShortcutKeys.h"

namespace quadrel {

bool isDedicatedKey(Qt::Key key) {
    const int code = key;
    if (code >= Qt::Key_F1 && code <= Qt::Key_F35)
        return true;
    // The multimedia and launcher keys, as Qt numbers them: Back, Forward,
    // volume, media, home page, mail and the launchers. None of them types.
    if (code >= Qt::Key_Back && code <= Qt::Key_LaunchF)
        return true;
    return key == Qt::Key_LaunchG || key == Qt::Key_LaunchH || key == Qt::Key_Calculator;
}

bool needsModifier(QKeyCombination combination) {
    constexpr Qt::KeyboardModifiers held =
        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;
    return !(combination.keyboardModifiers() & held) && !isDedicatedKey(combination.key());
}

} // namespace quadrel
