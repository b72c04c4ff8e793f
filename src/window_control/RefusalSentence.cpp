/*
 * Builds the refusal sentence whose window count varies with the request.
 */
#include "window_control/RefusalSentence.h"

namespace quadrel::RefusalSentence {

QString chooseExactly(int requiredCount) {
    return QStringLiteral("Choose exactly %1 windows").arg(requiredCount);
}

} // namespace quadrel::RefusalSentence
