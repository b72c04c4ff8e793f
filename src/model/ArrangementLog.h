#pragma once

#include <QLoggingCategory>

namespace quadrel {

/// The model's category: "<app id>.window-arrangement".
const QLoggingCategory& windowArrangementLog();

} // namespace quadrel
