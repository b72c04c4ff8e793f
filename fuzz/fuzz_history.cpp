// Reads arbitrary bytes as arrangement-history.json; whatever reads must write
// back and read again unchanged.
#include "FuzzRoundTrip.h"

#include "persistence/HistoryJson.h"

#include <cstddef>
#include <cstdint>

// The input only has to decode or fail cleanly; the round trip is tested on what the encoder
// writes from the decoded value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quadrel;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto decoded = decodeHistoryDocument(bytes);
    // Rejected input ends the run with 0, provided the error says why.
    if (const auto* error = std::get_if<JsonDecodeError>(&decoded)) {
        fuzz::require(!error->description.isEmpty(), "a failure without a description");
        return 0;
    }
    const auto& document = std::get<HistoryDocument>(decoded);
    const QByteArray written = encodeHistoryDocument(document);
    auto reread = decodeHistoryDocument(written);
    // Has to precede the std::get below, which throws when the variant holds the error instead.
    fuzz::require(std::holds_alternative<HistoryDocument>(reread), "written history unreadable");
    fuzz::require(std::get<HistoryDocument>(reread) == document, "history changed on a round trip");
    // Compares the two encodings, not the input, so the input's own formatting may differ.
    fuzz::requireSameBytes(written, encodeHistoryDocument(std::get<HistoryDocument>(reread)),
                           "history");
    return 0;
}
