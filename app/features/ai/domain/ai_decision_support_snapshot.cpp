/*
 * Picks a snapshot's insights, recommendations and risks out of the single `items` list by
 * comparing kind text on every call, so a change to `items` shows in the next result.
 */
#include "app/features/ai/domain/ai_decision_support_snapshot.h"

namespace morvik {

namespace {

// An item whose kind differs in spelling or case is left out silently; no match gives an empty
// vector.
std::vector<AiAdvisoryItem> snapshotItemsOfKind(const std::vector<AiAdvisoryItem>& items, const char* kind) {
    std::vector<AiAdvisoryItem> found;
    for (const AiAdvisoryItem& item : items)
        if (item.kind == QLatin1String(kind)) found.push_back(item);
    return found;
}

} // namespace

std::vector<AiAdvisoryItem> AiDecisionSupportSnapshot::insights() const {
    return snapshotItemsOfKind(items, "insight");
}

std::vector<AiAdvisoryItem> AiDecisionSupportSnapshot::recommendations() const {
    return snapshotItemsOfKind(items, "recommendation");
}

std::vector<AiAdvisoryItem> AiDecisionSupportSnapshot::risks() const {
    return snapshotItemsOfKind(items, "risk");
}

} // namespace morvik
