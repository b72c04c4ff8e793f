/*
 * Replaces Qt's process-wide message handler with one that stores messages of a single category
 * and forwards others to the earlier handler. A handler is a plain function without an object, so
 * activeCapture tells it which instance to fill.
 */
#include "support/LogCapture.h"

namespace quadrel::test {

namespace {
LogCapture* activeCapture = nullptr;
}

LogCapture::LogCapture(QString category)
    : m_category(std::move(category)) {
    // Set before the handler is installed, so the first message already finds its capture; the
    // destructor undoes the two steps in reverse.
    activeCapture = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(m_previous);
    activeCapture = nullptr;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    LogCapture* capture = activeCapture;
    if (!capture || capture->m_category != QLatin1String(context.category)) {
        if (capture && capture->m_previous)
            capture->m_previous(type, context, message);
        return;
    }
    const char* level = "debug";
    switch (type) {
    case QtInfoMsg:
        level = "info";
        break;
    case QtWarningMsg:
        level = "warning";
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        level = "error";
        break;
    case QtDebugMsg:
        break;
    }
    capture->m_lines.append(QString::fromLatin1(level) + QStringLiteral(": ") + message);
}

} // namespace quadrel::test
