/*
 * Checks the JSON form of the split history in both directions. One example is kept in three
 * shapes, as spaced file text, as compact bytes and as a document built by hand, and the first
 * test ties the three together by decoding and encoding. The later tests start from the compact
 * bytes and replace pieces of them, to show which changes the decoder accepts and which make it
 * return an error. Successful decodes go through a helper that unwraps the result; the table of
 * faults looks at the error itself.
 */
#include "persistence/HistoryJson.h"

#include "ExampleFiles.h"
#include "PersistenceTestData.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

// Holds the same data as exampleHistoryFile without the white space. The encoder's output is
// compared with it byte for byte, so the key order here is part of what is tested. The
// replacements in the tests below also search this text, so a change of spelling here has to be
// made in their patterns too.
const QByteArray exampleCompact =
    R"({"version":1,"events":[{"id":"8D3B6A0E-4C21-4F7A-9E55-0B1D2C3E4F50","signature":)"
    R"({"applications":[{"bundleIdentifier":"org.gnome.Nautilus","applicationName":"Files"},)"
    R"({"bundleIdentifier":"org.gnome.Nautilus","applicationName":"Files"}],"layout":"twoColumns",)"
    R"("ratio":"equal","spacing":{"edgeToEdge":false,"gap":10}},"performedAt":757382400,)"
    R"("source":"manual"}],"suppressedSignatures":[]})";

// Built without the decoder, so that a mistake there can't hide in the expected value. The date
// matches the file's number: 1 January 2025 is 1735689600 seconds after 1970, and less the
// 978307200 seconds up to 2001 that gives 757382400.
HistoryDocument exampleDocument() {
    const ArrangementSignature finderTwice{
        {{"org.gnome.Nautilus", "Files"}, {"org.gnome.Nautilus", "Files"}},
        SplitLayout::twoColumns,
        SplitRatio::equal,
        {false, 10}};
    return {
        1,
        {{QUuid::fromString(QStringLiteral("8D3B6A0E-4C21-4F7A-9E55-0B1D2C3E4F50")), finderTwice,
          QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC), ArrangementEvent::Source::manual}},
        {}};
}

// Unwraps a successful decode. On an error it records a failure with the decoder's description and
// returns an empty document instead of throwing, so the calling test goes on and its own
// comparison fails as well.
HistoryDocument decoded(const QByteArray& bytes) {
    auto result = decodeHistoryDocument(bytes);
    if (const auto* error = std::get_if<JsonDecodeError>(&result)) {
        ADD_FAILURE() << error->description.toStdString();
        return {};
    }
    return std::get<HistoryDocument>(result);
}

} // namespace

TEST(HistoryJson, ExampleFileReadsAndIsWrittenBackCompactInKeyOrder) {
    const HistoryDocument document = decoded(exampleHistoryFile);
    EXPECT_EQ(document, exampleDocument());
    // Stops the test here if the count is wrong, because the next lines index into the list.
    ASSERT_EQ(document.events.size(), 1);
    // Equality of signatures ignores names: check them on their own.
    EXPECT_EQ(document.events[0].signature.applications[1].applicationName, "Files");
    EXPECT_EQ(document.events[0].performedAt.toString(Qt::ISODate), "2025-01-01T00:00:00Z");
    EXPECT_EQ(encodeHistoryDocument(exampleDocument()), exampleCompact);
}

TEST(HistoryJson, EverySourceDatesWithFractionAndSuppressedSignaturesRoundTrip) {
    HistoryDocument document;
    // The fractions used are whole milliseconds (.5 and .125), so referenceDate's cut to
    // milliseconds loses nothing and the round trip can be compared exactly. The second date is
    // 99913599.625.
    double seconds = -86400.5; // before the reference date
    for (ArrangementEvent::Source source : allArrangementEventSources) {
        document.events.append(
            event(signature({"org.a", "org.b", "org.a"}, SplitLayout::leadingWithStack, {true, 3.5},
                            SplitRatio::leading),
                  referenceDate(seconds), source));
        seconds += 1e8 + 0.125;
    }
    // The same two applications in opposite order have to survive as two separate entries.
    document.suppressedSignatures = {signature({"org.b", "org.a"}), signature({"org.a", "org.b"})};
    const QByteArray bytes = encodeHistoryDocument(document);
    EXPECT_TRUE(bytes.contains("\"performedAt\":-86400.5,")) << bytes.data();
    EXPECT_TRUE(bytes.contains("\"source\":\"repeatLast\"")) << bytes.data();
    EXPECT_EQ(decoded(bytes), document);
}

TEST(HistoryJson, UnknownKeysIgnoredAndOtherVersionsPassedOnForTheStoreToJudge) {
    QByteArray bytes = exampleCompact;
    bytes.replace("{\"version\":1,", "{\"version\":2,\"comment\":{\"a\":[]},");
    bytes.replace("\"source\":\"manual\"", "\"source\":\"manual\",\"device\":\"x\"");
    bytes.replace("\"gap\":10}", "\"gap\":10,\"unit\":\"pt\"}");
    HistoryDocument expected = exampleDocument();
    // Only the version differs from the example, so the unknown keys put in at three levels must
    // leave no trace in the result.
    expected.version = 2;
    EXPECT_EQ(decoded(bytes), expected);
    // A number written with a fraction part of zero still counts as whole; 1.5 is refused in the
    // table of faults below.
    bytes.replace("\"version\":2", "\"version\":1.0");
    EXPECT_EQ(decoded(bytes).version, 1);
}

TEST(HistoryJson, AnyFaultMakesTheWholeFileUnreadable) {
    // Replaces each occurrence, so the case without an identifier damages both applications. If a
    // pattern is not found, the bytes stay valid and the check for an error below fails, which
    // shows that the pattern no longer fits.
    auto with = [](const char* from, const char* to) {
        QByteArray broken = exampleCompact;
        broken.replace(from, to);
        return broken;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"array at the top level", "[]"},
        {"missing suppressedSignatures", with(",\"suppressedSignatures\":[]", "")},
        {"missing events", with("\"events\":[", "\"history\":[")},
        {"missing version", with("\"version\":1,", "")},
        {"version as text", with("\"version\":1", "\"version\":\"1\"")},
        {"fractional version", with("\"version\":1", "\"version\":1.5")},
        {"unknown source", with("\"manual\"", "\"keyboard\"")},
        {"source in another case", with("\"manual\"", "\"Manual\"")},
        {"date as text", with("757382400", "\"2025-01-01\"")},
        {"date out of range", with("757382400", "1e300")},
        {"signature without spacing", with(",\"spacing\":{\"edgeToEdge\":false,\"gap\":10}", "")},
        {"null spacing in a signature", with("{\"edgeToEdge\":false,\"gap\":10}", "null")},
        {"unknown layout", with("\"twoColumns\"", "\"grid\"")},
        {"application without identifier",
         with("{\"bundleIdentifier\":\"org.gnome.Nautilus\",", "{")},
        {"suppressed entry not a signature",
         with("\"suppressedSignatures\":[]", "\"suppressedSignatures\":[{}]")},
        {"short id", with("8D3B6A0E-4C21", "8D3B6A0-4C21")},
    };
    for (const auto& entry : cases) {
        auto result = decodeHistoryDocument(entry.bytes);
        const auto* error = std::get_if<JsonDecodeError>(&result);
        // Ends the test at the first case that decodes, since the next line reads through the
        // pointer.
        ASSERT_NE(error, nullptr) << entry.name;
        EXPECT_FALSE(error->description.isEmpty()) << entry.name;
    }
}
