/*
 * Turns split recipes into JSON bytes and back, one at a time or as a list. Both encoders build
 * their objects through recipeObject and both decoders go through readRecipe, so the key names in
 * those two functions must stay in step. Decoding first parses the bytes, then reads the fields
 * through a JsonReader, which collects the fault and is given the path of each value.
 * decodeRecipes hands that fault to its caller, while decodeRecipe reduces it to an empty result.
 */
#include "persistence/RecipeJson.h"

#include "persistence/JsonReader.h"
#include "persistence/JsonWriting.h"

namespace quadrel {

namespace {

using OrderedJson = JsonWriting::OrderedJson;
using Json = JsonReader::Json;

// Builds the object for one recipe. The order of the assignments below is the order of the keys in
// the output, so moving one changes the stored bytes.
OrderedJson recipeObject(const SplitRecipe& recipe) {
    OrderedJson slotArray = OrderedJson::array();
    for (const SplitRecipe::Slot& slot : recipe.slotList) {
        OrderedJson object = OrderedJson::object();
        // The key differs from the member name: applicationId is stored as "bundleIdentifier", and
        // readRecipe looks for that key.
        object["bundleIdentifier"] = JsonWriting::string(slot.applicationId);
        object["applicationName"] = JsonWriting::string(slot.applicationName);
        slotArray.push_back(std::move(object));
    }
    OrderedJson object = OrderedJson::object();
    object["id"] = JsonWriting::uuid(recipe.id);
    object["name"] = JsonWriting::string(recipe.name);
    object["layout"] = JsonWriting::string(storedText(recipe.layout));
    object["ratio"] = JsonWriting::string(storedText(recipe.ratio));
    object["slots"] = std::move(slotArray);
    // Leaving the key out keeps "no own spacing" distinct from a spacing equal to the current
    // settings; readRecipe turns the missing key back into an empty optional.
    if (recipe.spacing)
        object["spacing"] = JsonWriting::spacing(*recipe.spacing);
    return object;
}

// Reads the fields into separate optionals and fills the recipe only once they have all been
// checked, so a half-read recipe never gets out. The path names the place of `value` in the
// document; it is empty for a single recipe.
std::optional<SplitRecipe> readRecipe(JsonReader& reader, const Json& value, const QString& path) {
    SplitRecipe recipe;
    const std::optional<QUuid> id = reader.uuid(value, path, "id");
    const std::optional<QString> name = reader.string(value, path, "name");
    const std::optional<SplitLayout> layout = reader.layout(value, path, "layout");
    const std::optional<SplitRatio> ratio = reader.ratio(value, path, "ratio");
    if (const Json* slotArray = reader.array(value, path, "slots")) {
        const QString slotsPath = JsonReader::childPath(path, "slots");
        recipe.slotList.reserve(static_cast<qsizetype>(slotArray->size()));
        // The loop ends at the first fault, as the recipe is refused below anyway. Array order is
        // slot order, so slots are appended as they come.
        for (std::size_t i = 0; i < slotArray->size() && !reader.failed(); ++i) {
            const QString slotPath = JsonReader::elementPath(slotsPath, i);
            const std::optional<QString> applicationId =
                reader.string((*slotArray)[i], slotPath, "bundleIdentifier");
            const std::optional<QString> applicationName =
                reader.string((*slotArray)[i], slotPath, "applicationName");
            if (applicationId && applicationName)
                recipe.slotList.append({*applicationId, *applicationName});
        }
    }
    // A missing spacing and a null one both mean: follow the current settings.
    if (value.is_object()) {
        const auto spacing = value.find("spacing");
        if (spacing != value.end() && !spacing->is_null())
            recipe.spacing = reader.spacing(*spacing, JsonReader::childPath(path, "spacing"));
    }
    // Spacing has no test of its own because an empty one is valid; a fault found in it can refuse
    // the recipe only through reader.failed().
    if (reader.failed() || !id || !name || !layout || !ratio)
        return std::nullopt;
    recipe.id = *id;
    recipe.name = *name;
    recipe.layout = *layout;
    recipe.ratio = *ratio;
    return recipe;
}

} // namespace

QByteArray encodeRecipe(const SplitRecipe& recipe) {
    return JsonWriting::compactBytes(recipeObject(recipe));
}

std::optional<SplitRecipe> decodeRecipe(const QByteArray& bytes) {
    auto parsed = JsonReader::parse(bytes);
    // The error alternative of the parse result is dropped here, so the caller can't tell
    // malformed JSON from a recipe with a bad field.
    if (const Json* value = std::get_if<Json>(&parsed)) {
        JsonReader reader;
        return readRecipe(reader, *value, QString());
    }
    return std::nullopt;
}

QByteArray encodeRecipes(const QList<SplitRecipe>& recipes) {
    OrderedJson array = OrderedJson::array();
    for (const SplitRecipe& recipe : recipes)
        array.push_back(recipeObject(recipe));
    return JsonWriting::compactBytes(array);
}

JsonDecoded<QList<SplitRecipe>> decodeRecipes(const QByteArray& bytes) {
    auto parsed = JsonReader::parse(bytes);
    if (const JsonDecodeError* error = std::get_if<JsonDecodeError>(&parsed))
        return *error;
    const Json& value = std::get<Json>(parsed);
    // One reader serves the whole list, so after a failed readRecipe its error() describes the
    // recipe that stopped the loop.
    JsonReader reader;
    if (!value.is_array()) {
        reader.fail(QString(), QStringLiteral("an array of recipes was expected"));
        return reader.error();
    }
    QList<SplitRecipe> recipes;
    recipes.reserve(static_cast<qsizetype>(value.size()));
    for (std::size_t i = 0; i < value.size(); ++i) {
        std::optional<SplitRecipe> recipe =
            readRecipe(reader, value[i], JsonReader::elementPath(QString(), i));
        // The first bad recipe discards those already read: with a fault in the third of five, the
        // caller gets the error and not the first two.
        if (!recipe)
            return reader.error();
        recipes.append(std::move(*recipe));
    }
    return recipes;
}

} // namespace quadrel
