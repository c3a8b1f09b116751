/*
 * Tallies log entries and queue items for display. Each function makes one pass over its input and
 * returns a fresh struct, so empty input gives zeros and empty lists.
 */
#include "app/features/communication/domain/communication_analytics.h"

#include <algorithm>

namespace morvik {

namespace {

// Appending unseen labels at the end keeps first-occurrence order: SMS, Email, SMS gives SMS 2,
// Email 1.
void countVolumeLabel(std::vector<LabelCount>& counts, const QString& label) {
    const auto found =
        std::find_if(counts.begin(), counts.end(), [&](const LabelCount& c) { return c.label == label; });
    if (found == counts.end()) {
        counts.push_back({label, 1});
    } else {
        ++found->count;
    }
}

} // namespace

DeliveryVolume deliveryVolumeOf(const std::vector<CommunicationLog>& entries) {
    DeliveryVolume volume{.entries = int(entries.size())};
    for (const CommunicationLog& entry : entries) {
        countVolumeLabel(volume.channels, communicationChannelLabel(entry.channel));
        countVolumeLabel(volume.statuses, deliveryStatusLabel(entry.status));
    }
    return volume;
}

QueueFigures queueFiguresOf(const std::vector<QueuedMessage>& items) {
    QueueFigures figures{.depth = int(items.size())};
    for (const QueuedMessage& item : items) {
        // Items of other statuses count towards the depth only, so retrying plus failed can be
        // less than it.
        if (item.status == DeliveryStatus::retrying) ++figures.retrying;
        if (item.status == DeliveryStatus::failed) ++figures.failed;
    }
    return figures;
}

} // namespace morvik
