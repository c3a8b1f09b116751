#pragma once

#include "app/features/communication/domain/communication_log.h"
#include "app/features/communication/domain/outbound_message.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

// How many entries carry one label.
struct LabelCount {
    QString label;
    int count = 0;

    bool operator==(const LabelCount&) const = default;
};

// The delivery log entries counted by channel and by status, each list in the order in which its labels
// first occur among the entries.
struct DeliveryVolume {
    int entries = 0;
    std::vector<LabelCount> channels;
    std::vector<LabelCount> statuses;

    bool operator==(const DeliveryVolume&) const = default;
};

DeliveryVolume deliveryVolumeOf(const std::vector<CommunicationLog>& entries);

// The outbound queue's items counted: all of them, and those retrying and failed.
struct QueueFigures {
    int depth = 0;
    int retrying = 0;
    int failed = 0;

    bool operator==(const QueueFigures&) const = default;
};

QueueFigures queueFiguresOf(const std::vector<QueuedMessage>& items);

} // namespace morvik
