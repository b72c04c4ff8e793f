// Reads arbitrary bytes as the remembered last split (one recipe object);
// whatever reads must write back and read again unchanged.
#include "FuzzRoundTrip.h"

#include "persistence/RecipeJson.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quadrel;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<SplitRecipe> recipe = decodeRecipe(bytes);
    if (!recipe)
        return 0;
    const QByteArray written = encodeRecipe(*recipe);
    const std::optional<SplitRecipe> reread = decodeRecipe(written);
    fuzz::require(reread == recipe, "the recipe changed on a round trip");
    fuzz::requireSameBytes(written, encodeRecipe(*reread), "the recipe");
    return 0;
}
