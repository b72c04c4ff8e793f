/*
 * Defines the log category that the persistence code writes its messages to.
 */
#include "persistence/PersistenceLog.h"

namespace quadrel {

Q_LOGGING_CATEGORY(persistenceLog, QUADREL_APP_ID ".persistence")

} // namespace quadrel
