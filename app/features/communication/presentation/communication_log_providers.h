#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/domain/communication_log_filter.h"

#include <QtCore/QHashFunctions>

#include <memory>
#include <vector>

namespace morvik {

// The delivery log over the document database; null without one.
extern const Provider<std::shared_ptr<CommunicationLogRepository>> communicationLogRepositoryProvider;

// The newest `limit` entries of the filter's school, then the filter's channel, status and search text
// applied to them. Without a school only the super administrator sees entries (of every school).
extern const StreamProviderFamily<std::vector<CommunicationLog>, CommunicationLogFilter> communicationLogsProvider;

// The filter's channel, status and search text (trimmed, any case; in the title, body or recipient
// address) applied to entries, keeping their order.
std::vector<CommunicationLog> filterCommunicationLogs(std::vector<CommunicationLog> entries,
                                                      const CommunicationLogFilter& filter);

} // namespace morvik

template <> struct std::hash<morvik::CommunicationLogFilter> {
    std::size_t operator()(const morvik::CommunicationLogFilter& filter) const noexcept {
        return qHashMulti(0, filter.channel ? static_cast<int>(*filter.channel) : -1,
                          filter.status ? static_cast<int>(*filter.status) : -1,
                          filter.schoolId.value_or(QStringLiteral("\x01")),
                          filter.searchText.value_or(QStringLiteral("\x01")), filter.limit);
    }
};
