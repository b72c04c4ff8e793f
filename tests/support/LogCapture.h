#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace quadrel::test {

/// Collects the messages of one logging category while it exists (one at a
/// time), each as "<level>: <text>" with level debug, info, warning or error.
class LogCapture {
public:
    explicit LogCapture(QString category);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QString m_category;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace quadrel::test
