#pragma once

#include <QLoggingCategory>

namespace quadrel {

/// Log category of the stores: "<app id>.persistence".
Q_DECLARE_LOGGING_CATEGORY(persistenceLog)

} // namespace quadrel
