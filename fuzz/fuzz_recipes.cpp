// Reads arbitrary bytes as recipes.json; whatever reads must write back and
// read again unchanged.
#include "FuzzRoundTrip.h"

#include "persistence/RecipeJson.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quadrel;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto decoded = decodeRecipes(bytes);
    // Bytes that are no valid recipe list are an expected result, but the error must carry a
    // description.
    if (const auto* error = std::get_if<JsonDecodeError>(&decoded)) {
        fuzz::require(!error->description.isEmpty(), "a failure without a description");
        return 0;
    }
    const auto& recipes = std::get<QList<SplitRecipe>>(decoded);
    const QByteArray written = encodeRecipes(recipes);
    auto reread = decodeRecipes(written);
    // Tells an unreadable encoding apart from a changed one, and keeps the std::get calls below
    // from throwing.
    fuzz::require(std::holds_alternative<QList<SplitRecipe>>(reread), "written recipes unreadable");
    fuzz::require(std::get<QList<SplitRecipe>>(reread) == recipes,
                  "recipes changed on a round trip");
    // Equal lists must also encode to equal bytes, which catches differences that the recipes'
    // operator== would not see.
    fuzz::requireSameBytes(written, encodeRecipes(std::get<QList<SplitRecipe>>(reread)), "recipes");
    return 0;
}
