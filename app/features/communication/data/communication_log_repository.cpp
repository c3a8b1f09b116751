/*
 * Writes delivery log entries and watches the newest of them, converting through the DTO
 * functions. Each snapshot reaches the listener as one result: the complete list or a single
 * failure.
 */
#include "app/features/communication/data/communication_log_repository.h"

#include "app/features/communication/data/communication_log_dto.h"
#include "morvik/platform/clock.h"
#include "app/features/communication/data/communication_collections.h"

namespace morvik {

CommunicationLogRepository::CommunicationLogRepository(DocumentDatabase database, const Clock& clock)
    : database_(std::move(database)), clock_(clock) {}

FailureOr<QString> CommunicationLogRepository::writeLog(const CommunicationLog& entry) const {
    const CollectionReference logs = database_.collection(collections::communicationLogs);
    const DocumentReference document = entry.id.isEmpty() ? logs.doc() : logs.doc(entry.id);
    const PlatformResult<void> written = document.set(communicationLogToDocument(entry));
    if (!written) return failureOf(written.error());
    return document.id();
}

Subscription CommunicationLogRepository::watchLogs(int limit, const std::optional<QString>& schoolId,
                                                   CommunicationLogsListener listener) const {
    Query query = database_.collection(collections::communicationLogs);
    if (schoolId && !schoolId->isEmpty()) query = query.whereEqualTo(QStringLiteral("schoolId"), *schoolId);
    query = query.orderBy(QStringLiteral("createdAt"), Query::Direction::descending).limit(limit);
    // The callback holds the clock's address and not the repository, so the clock has to outlive
    // the subscription while the repository need not.
    return query.addSnapshotListener(
        [listener = std::move(listener), clock = &clock_](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            std::vector<CommunicationLog> entries;
            entries.reserve(static_cast<std::size_t>(snapshot->size()));
            // The time is read once per snapshot, so that all entries without a date of their own
            // get the same one.
            const QDateTime now = clock->now();
            for (const DocumentSnapshot& document : *snapshot) {
                FailureOr<CommunicationLog> entry = communicationLogFromDocument(document, now);
                if (!entry) {
                    // The entries converted so far are dropped, and the listener is called just
                    // once, with the failure.
                    listener(entry.failure());
                    return;
                }
                entries.push_back(std::move(*entry));
            }
            listener(std::move(entries));
        });
}

} // namespace morvik
