/*
 * Keeps a newest-first activity feed in memory and mirrors its newest part to storage.
 * initialize() replaces the whole feed with the stored one, so it belongs before the first
 * record().
 */
#include "app/core/desktop/desktop_activity_center.h"

#include "app/core/desktop/stored_record.h"
#include "app/core/utils/uuid.h"

namespace morvik {

void DesktopActivityCenter::initialize() {
    // Taken once, so that all entries without a readable time get the same one.
    const QDateTime readAt = clock_.now();
    const auto stored = readStoredRecords<DesktopActivityEvent>(
        storage_, feedKey(), [&](const Json& item) { return desktopActivityEventFromJson(item, readAt); });
    feed_.assign(stored.begin(), stored.end());
    if (feed_.size() > feedLimit) feed_.resize(feedLimit);
}

FailureOr<void> DesktopActivityCenter::record(const QString& summary, const QString& type, const QString& entityType,
                                              const QString& entityId, const Json& details) {
    const DesktopActivityEvent event{.id = newUuidV4(),
                                     .type = type,
                                     .summary = summary,
                                     .at = clock_.now(),
                                     .actor = {},
                                     .entityType = entityType,
                                     .entityId = entityId,
                                     .details = details.is_object() ? details : Json::object()};
    // Memory and subscribers get the event before it is stored, so a failed write does not undo
    // either. With 500 entries held, this push makes 501 and the resize drops the oldest from the
    // back.
    feed_.push_front(event);
    if (feed_.size() > feedLimit) feed_.resize(feedLimit);
    events_.publish(event);
    return writeStoredRecords(storage_, feedKey(), feed_, storedLimit, desktopActivityEventToJson);
}

} // namespace morvik
