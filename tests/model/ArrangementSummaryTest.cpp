/*
 * Pins down how the result of an arranging action is put into words, once for the user and once
 * for the log. The first test runs a table of counts, failures and follow-ups through
 * ArrangementSummary::of() and compares sentence and error mark. The second captures the log
 * category and compares whole lines, including their level and order.
 */
#include "model/ArrangementSummary.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace quadrel;

namespace {

// One row of the table: the first four fields after the name go into of(), the last two are what
// must come out.
struct SummaryCase {
    const char* name;
    int arranged;
    QStringList failures;
    QStringList followUps;
    ArrangementKind kind;
    QString text;
    bool isError;
};

} // namespace

TEST(ArrangementSummary, SentencesForEveryOutcome) {
    using enum ArrangementKind;
    const QString closed = QStringLiteral("Editor: the window is no longer available");
    // Failures take precedence over follow-ups. If something moved, both sides are counted, as in
    // "Arranged 1; 1 could not be moved"; if nothing moved, the first failure is shown word for
    // word. A single follow-up is quoted, while two or more are only counted. Zero windows is an
    // error even without a failure.
    const SummaryCase cases[] = {
        {"all moved", 2, {}, {}, arrangement, "Arranged 2 windows", false},
        {"one moved", 1, {}, {}, arrangement, "Arranged 1 window", false},
        {"one follow-up",
         2,
         {},
         {"Editor: could not be brought forward"},
         arrangement,
         "Arranged 2 windows; Editor: could not be brought forward",
         false},
        {"several follow-ups",
         1,
         {},
         {"a", "b"},
         undo,
         "Restored 1 window; 2 follow-up actions need attention",
         false},
        {"partly failed",
         1,
         {closed},
         {"ignored"},
         arrangement,
         "Arranged 1; 1 could not be moved",
         true},
        {"undo partly failed", 1, {closed}, {}, undo, "Restored 1; 1 could not be restored", true},
        {"refused",
         0,
         {"The target display is unavailable", "second"},
         {},
         arrangement,
         "The target display is unavailable",
         true},
        {"nothing to undo",
         0,
         {"Nothing to undo"},
         {"Terminal could not be shown"},
         undo,
         "Nothing to undo",
         true},
        {"nothing moved, no failure", 0, {}, {}, arrangement, "Arranged 0 windows", true},
    };
    // The capture is created anew for each row, so a warning is reported under the row that caused
    // it.
    for (const SummaryCase& c : cases) {
        // Qt warns of a sentence given a number it has no place for.
        test::LogCapture warnings(QStringLiteral("default"));
        const ArrangementSummary summary =
            ArrangementSummary::of(c.arranged, c.failures, c.followUps, c.kind);
        EXPECT_EQ(summary.statusText, c.text) << c.name;
        EXPECT_EQ(summary.isError, c.isError) << c.name;
        EXPECT_TRUE(warnings.lines().isEmpty())
            << c.name << ": " << warnings.lines().join('\n').toStdString();
    }
}

TEST(ArrangementSummary, LogLinesListFollowUpsThenFailuresOrTheCount) {
    test::LogCapture log(QStringLiteral(QUADREL_APP_ID ".window-arrangement"));

    // The percent sign must come through unchanged, so messages may not be treated as format
    // strings.
    ArrangementSummary::log(1, {"Editor: gone", "Terminal: 100% stuck"},
                            {"Mail could not be hidden"});
    EXPECT_EQ(log.lines(), (QStringList{"error: Arrangement warning: Mail could not be hidden",
                                        "error: Arrangement completed with 2 failures",
                                        "error: Arrangement failure: Editor: gone",
                                        "error: Arrangement failure: Terminal: 100% stuck"}));

    log.clear();
    // Nothing arranged is logged as an error even though the failure count is 0, in line with
    // isError above.
    ArrangementSummary::log(0, {}, {});
    EXPECT_EQ(log.lines(), (QStringList{"error: Arrangement completed with 0 failures"}));

    log.clear();
    ArrangementSummary::log(3, {}, {});
    EXPECT_EQ(log.lines(), (QStringList{"info: Arranged 3 windows"}));
}
