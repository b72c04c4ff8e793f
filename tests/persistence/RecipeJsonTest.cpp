/*
 * Checks the JSON form of saved recipes, both the array that fills a file and the single object
 * used for the last split. A hand-built recipe and its compact bytes are the fixed points for
 * decoding and encoding. Around them the tests mark the border between what is tolerated, such as
 * unknown keys or absent spacing, and what makes the decoder refuse the input. For an array a
 * single bad recipe is enough to refuse all of it.
 */
#include "persistence/RecipeJson.h"

#include "ExampleFiles.h"
#include "PersistenceTestData.h"

#include <gtest/gtest.h>

using namespace quadrel;
using namespace quadrel::test;

namespace {

// The same recipe as exampleRecipesFile without white space, compared byte for byte with the
// encoder's output, key order included.
const QByteArray exampleCompact =
    R"([{"id":"1C9E5B7A-2D3F-4A6B-8C0D-9E8F7A6B5C4D","name":"Split","layout":"twoColumns",)"
    R"("ratio":"leading","slots":[{"bundleIdentifier":"org.gnome.Nautilus","applicationName":)"
    R"("Files"},{"bundleIdentifier":"org.gnome.Nautilus","applicationName":"Files"}],)"
    R"("spacing":{"edgeToEdge":true,"gap":0}}])";

// The id is in lower case here and in upper case in the file. Both parse to the same QUuid, so the
// recipes still compare equal.
SplitRecipe exampleRecipe() {
    return {QUuid::fromString(QStringLiteral("1c9e5b7a-2d3f-4a6b-8c0d-9e8f7a6b5c4d")),
            QStringLiteral("Split"),
            SplitLayout::twoColumns,
            SplitRatio::leading,
            {{"org.gnome.Nautilus", "Files"}, {"org.gnome.Nautilus", "Files"}},
            ArrangementSpacing{true, 0}};
}

// Records a failure with the decoder's description and returns an empty list on an error, so a
// test that indexes into the result has to check its size first.
QList<SplitRecipe> decoded(const QByteArray& bytes) {
    auto result = decodeRecipes(bytes);
    if (const auto* error = std::get_if<JsonDecodeError>(&result)) {
        ADD_FAILURE() << error->description.toStdString();
        return {};
    }
    return std::get<QList<SplitRecipe>>(result);
}

} // namespace

TEST(RecipeJson, ExampleFileReadsAndIsWrittenBackCompactInKeyOrder) {
    EXPECT_EQ(decoded(exampleRecipesFile), QList<SplitRecipe>{exampleRecipe()});
    EXPECT_EQ(encodeRecipes({exampleRecipe()}), exampleCompact);
    EXPECT_EQ(encodeRecipes({}), "[]");
}

TEST(RecipeJson, LenientWhereTheFormatAllows) {
    // Lower-case id, keys in another order, unknown keys at every level.
    const QByteArray bytes =
        R"([{"extra":[1,{"x":null}],"spacing":{"gap":12.5,"edgeToEdge":false,"unit":"pt"},)"
        R"("slots":[{"applicationName":"Terminal","bundleIdentifier":"org.term","icon":"t"}],)"
        R"("ratio":"equal","layout":"threeColumns","name":"Ünïcode ✓",)"
        R"("id":"1c9e5b7a-2d3f-4a6b-8c0d-9e8f7a6b5c4d"}])";
    // One slot for three columns is accepted: decoding doesn't hold the number of slots against
    // the layout. The gap of 12.5 has an exact binary form, so it can be compared for equality.
    const SplitRecipe expected{exampleRecipe().id,         QStringLiteral("Ünïcode ✓"),
                               SplitLayout::threeColumns,  SplitRatio::equal,
                               {{"org.term", "Terminal"}}, ArrangementSpacing{false, 12.5}};
    EXPECT_EQ(decoded(bytes), QList<SplitRecipe>{expected});
    // Written back upper case, names as raw UTF-8, fractions kept.
    const QByteArray written = encodeRecipes({expected});
    EXPECT_TRUE(written.contains("\"1C9E5B7A-2D3F-4A6B-8C0D-9E8F7A6B5C4D\"")) << written.data();
    EXPECT_TRUE(written.contains("\"Ünïcode ✓\"")) << written.data();
    EXPECT_TRUE(written.contains("\"gap\":12.5")) << written.data();
    EXPECT_EQ(decoded(written), QList<SplitRecipe>{expected});
}

TEST(RecipeJson, MissingOrNullSpacingMeansNoneAndIsLeftOutWhenWritten) {
    // Leaves out the closing brace, so that each ending below can complete the object in its own
    // way.
    const char* withoutSpacing =
        R"({"id":"1C9E5B7A-2D3F-4A6B-8C0D-9E8F7A6B5C4D","name":"A","layout":"twoRows",)"
        R"("ratio":"leading","slots":[])";
    for (const char* ending : {"}", R"(,"spacing":null})"}) {
        const QByteArray object = QByteArray(withoutSpacing) + ending;
        const QList<SplitRecipe> recipes = decoded("[" + object + "]");
        ASSERT_EQ(recipes.size(), 1) << ending;
        EXPECT_EQ(recipes[0].spacing, std::nullopt) << ending;
        // Whichever ending was read, the written form has no spacing key, so a null doesn't come
        // back as null.
        EXPECT_EQ(encodeRecipes(recipes), QByteArray("[") + withoutSpacing + "}]");
        // The single-object decoder has to follow the same rule as the array decoder.
        EXPECT_EQ(decodeRecipe(object), recipes[0]) << ending;
    }
}

TEST(RecipeJson, AnyFaultMakesTheWholeFileUnreadable) {
    // Takes the brackets off "[{...}]" to leave the bare object, which can then be placed in other
    // arrays.
    const QByteArray good = encodeRecipes({exampleRecipe()}).mid(1).chopped(1);
    auto withField = [&](const char* from, const char* to) {
        QByteArray broken = good;
        broken.replace(from, to);
        // A good recipe first, so that nothing of a partly good file is kept.
        return "[" + good + "," + broken + "]";
    };
    // Several replacements keep the JSON well formed so that only the intended fault is left. For
    // "slots not an array" the slots become {} and the old entries move to an unknown key x, which
    // would be ignored by itself.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "[{"},
        {"object at the top level", "{\"recipes\":[]}"},
        {"recipe not an object", "[" + good + ",3]"},
        {"unknown layout", withField("\"twoColumns\"", "\"fourColumns\"")},
        {"layout in another case", withField("\"twoColumns\"", "\"TwoColumns\"")},
        {"unknown ratio", withField("\"leading\"", "\"golden\"")},
        {"missing name", withField("\"name\":\"Split\",", "")},
        {"name of the wrong type", withField("\"name\":\"Split\"", "\"name\":7")},
        {"id with braces", withField("\"1C9E5B7A-2D3F-4A6B-8C0D-9E8F7A6B5C4D\"",
                                     "\"{1C9E5B7A-2D3F-4A6B-8C0D-9E8F7A6B5C4D}\"")},
        {"id not hexadecimal", withField("1C9E5B7A-", "1C9E5B7G-")},
        {"slots not an array", withField("\"slots\":[", "\"slots\":{},\"x\":[")},
        {"slot not an object", withField("\"slots\":[", "\"slots\":[[]],\"x\":[")},
        {"slot without name", withField(",\"applicationName\":\"Files\"", "")},
        {"gap as text", withField("\"gap\":0", "\"gap\":\"0\"")},
        {"gap missing", withField(",\"gap\":0", "")},
        {"edge-to-edge as number", withField("\"edgeToEdge\":true", "\"edgeToEdge\":1")},
        {"gap beyond double", withField("\"gap\":0", "\"gap\":1e999")},
    };
    for (const auto& entry : cases) {
        auto result = decodeRecipes(entry.bytes);
        const auto* error = std::get_if<JsonDecodeError>(&result);
        // A null pointer means that the input was accepted. The test then stops, because the
        // description is read through the pointer next.
        ASSERT_NE(error, nullptr) << entry.name;
        EXPECT_FALSE(error->description.isEmpty()) << entry.name;
    }
}

TEST(RecipeJson, OneRecipeForTheRememberedLastSplit) {
    SplitRecipe last = exampleRecipe();
    last.spacing = ArrangementSpacing{false, 7.25};
    // The quotes in the name have to be escaped when written and restored when read. This also
    // makes three slots in a layout of two columns, which is again accepted.
    last.slotList.append(SplitRecipe::Slot{"org.editor", "Editor \"Pro\""});
    const QByteArray bytes = encodeRecipe(last);
    EXPECT_TRUE(bytes.startsWith("{\"id\":\"1C9E5B7A-2D3F-4A6B-8C0D-9E8F7A6B5C4D\",\"name\""));
    EXPECT_EQ(decodeRecipe(bytes), last);
    // Empty input, a JSON null, an array around a valid recipe and an object without its last
    // brace. Each gives no recipe, without an error description to look at.
    for (const QByteArray& notOneRecipe :
         {QByteArray(), QByteArray("null"), exampleCompact, bytes.chopped(1)})
        EXPECT_EQ(decodeRecipe(notOneRecipe), std::nullopt) << notOneRecipe.data();
}
