/*
 * Opens an X connection and drops it at once, keeping only whether it succeeded.
 */
#include "platform/backend/X11DisplayProbe.h"

#include "platform/x11/XcbConnection.h"

namespace quadrel {

bool x11DisplayAnswers(const QByteArray& display) {
    return XcbConnection::open(display) != nullptr;
}

} // namespace quadrel
