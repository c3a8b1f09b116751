#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/communication/domain/communication_log.h"
#include "morvik/platform/document_database.h"

#include <functional>
#include <optional>
#include <vector>

namespace morvik {

class Clock;

using CommunicationLogsListener = std::function<void(const FailureOr<std::vector<CommunicationLog>>&)>;

// The delivery log in `communication_logs`. Entries are read strictly: one unreadable document fails the
// list. `clock` gives the time of an entry that holds none.
class CommunicationLogRepository {
public:
    CommunicationLogRepository(DocumentDatabase database, const Clock& clock);

    // An entry with an empty id gets a new document; one with an id replaces the document of that id.
    // Gives the document's id.
    FailureOr<QString> writeLog(const CommunicationLog& entry) const;
    // The newest `limit` entries, of one school when `schoolId` is given and not empty.
    Subscription watchLogs(int limit, const std::optional<QString>& schoolId, CommunicationLogsListener listener) const;

private:
    DocumentDatabase database_;
    const Clock& clock_;
};

} // namespace morvik
