#pragma once

#include "persistence/JsonDecoding.h"
#include "persistence/SplitRecipe.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace quadrel {

/// One recipe as a compact UTF-8 JSON object, keys in their fixed order, the
/// spacing left out when absent (the form kept under "lastArrangement").
QByteArray encodeRecipe(const SplitRecipe& recipe);

/// The recipe in `bytes`; none when they are not one valid recipe object.
std::optional<SplitRecipe> decodeRecipe(const QByteArray& bytes);

/// The contents of recipes.json: a compact JSON array of recipe objects.
QByteArray encodeRecipes(const QList<SplitRecipe>& recipes);

/// Reads recipes.json; any fault anywhere makes the whole list unreadable.
JsonDecoded<QList<SplitRecipe>> decodeRecipes(const QByteArray& bytes);

} // namespace quadrel
