#pragma once

#include "app/features/communication/domain/communication_vocabulary.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// What a screen asks of the delivery log; each screen gives its own limit.
struct CommunicationLogFilter {
    std::optional<CommunicationChannel> channel;
    std::optional<DeliveryStatus> status;
    std::optional<QString> schoolId;
    std::optional<QString> searchText;
    int limit = 0;

    bool operator==(const CommunicationLogFilter&) const = default;
};

} // namespace morvik
