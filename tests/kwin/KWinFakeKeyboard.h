#pragma once

#include <QList>
#include <QString>

namespace quadrel::test {

/// Keys pressed on KWin as if on a keyboard, through KWin's fake-input
/// Wayland protocol (org_kde_kwin_fake_input), which KWin grants any client
/// when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. KWin offers Wayland
/// clients no other keyboard.
class KWinFakeKeyboard {
public:
    /// Presses `keys` (Linux input key codes, e.g. 29 for the left Ctrl) in
    /// order, releases them in the reverse order, and waits until KWin has
    /// read them all; the sentence of what went wrong, empty on success.
    static QString press(const QString& waylandSocketPath, const QList<quint32>& keys);
};

} // namespace quadrel::test
