/*
 * Reduces a recipe to the signature used to compare and match splits, leaving out its id and name
 * and filling in a missing spacing from the caller.
 */
#include "persistence/SplitRecipe.h"

namespace quadrel {

ArrangementSignature
SplitRecipe::arrangementSignature(const ArrangementSpacing& fallbackSpacing) const {
    ArrangementSignature signature;
    signature.applications.reserve(slotList.size());
    for (const Slot& slot : slotList)
        signature.applications.append({slot.applicationId, slot.applicationName});
    signature.layout = layout;
    signature.ratio = ratio;
    signature.spacing = spacing.value_or(fallbackSpacing);
    return signature;
}

} // namespace quadrel
