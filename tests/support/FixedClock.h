#pragma once

#include <QDateTime>

#include <functional>

namespace quadrel::test {

/// A clock that says what the test set; `function()` hands it to the code under test.
class FixedClock {
public:
    QDateTime now = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

    std::function<QDateTime()> function() {
        return [this] { return now; };
    }
    void advance(qint64 seconds) { now = now.addSecs(seconds); }
};

} // namespace quadrel::test
