/*
 * Builds the logging category on first use and returns that same object afterwards.
 */
#include "model/ArrangementLog.h"

namespace quadrel {

const QLoggingCategory& windowArrangementLog() {
    static const QLoggingCategory category(QUADREL_APP_ID ".window-arrangement");
    return category;
}

} // namespace quadrel
