/*
 * Reads events and notifications from the document database and marks notifications as read.
 * Events go through a register that is given the collection and the document converter.
 * Notifications are queried directly: the database selects by user, then the school is checked
 * here document by document before conversion. Both notification methods start from the signed-in
 * user, whose uid decides what may be listed or changed.
 */
#include "app/features/events_calendar/data/events_calendar_repository_impl.h"

#include "app/features/events_calendar/data/events_calendar_dto.h"
#include "app/core/session/core_collections.h"
#include "app/features/events_calendar/data/events_calendar_collections.h"

namespace morvik {

namespace {

const QString schoolIdField = QStringLiteral("schoolId");
const QString userIdField = QStringLiteral("userId");

// A notification that names a school belongs to that school only; one naming none goes with its user.
bool ofSchoolInEffect(const DocumentSnapshot& document, const std::optional<QString>& school) {
    // With no school in effect nothing is filtered out, even notifications that name a school.
    // With "S1" in effect, one naming "S1", an empty text or no text at all passes, and one naming
    // "S2" does not.
    if (!school || school->isEmpty()) return true;
    const DocumentValue named = document.get(schoolIdField);
    return !named.isText() || named.toText().isEmpty() || named.toText() == *school;
}

// The school's events, read only here: every event of the school in the database's order.
CloudRegisterForm<SchoolEvent> schoolEventRegisterForm() {
    return {.rules = {.collection = collections::events, .archivable = false}, .fromDocument = schoolEventFromDocument};
}

} // namespace

EventsCalendarRepositoryImpl::EventsCalendarRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : database_(database), access_(access), events_(std::move(database), std::move(access), schoolEventRegisterForm()) {
}

FailureOr<std::vector<SchoolEvent>> EventsCalendarRepositoryImpl::getEvents(const EventQueryParams&) {
    return events_.list();
}

FailureOr<std::vector<NotificationMessage>> EventsCalendarRepositoryImpl::getNotifications() {
    const std::optional<AppUser> signedIn = access_.signedInUser();
    // Nobody signed in is an ordinary empty list here, whereas markNotificationAsRead treats it as
    // a failure.
    if (!signedIn) return std::vector<NotificationMessage>{};
    // Only the user is part of the query. An equality condition on the school would also drop the
    // notifications that name none, which must stay in the list.
    auto snapshot = database_.collection(collections::notifications).whereEqualTo(userIdField, signedIn->uid).get();
    if (!snapshot) return failureOf(snapshot.error());
    const std::optional<QString> own = access_.school();
    std::vector<NotificationMessage> notifications;
    for (const DocumentSnapshot& document : *snapshot) {
        // Skipped before conversion, so an unreadable notification of another school does not fail
        // this list.
        if (!ofSchoolInEffect(document, own)) continue;
        FailureOr<NotificationMessage> notification = notificationMessageFromDocument(document);
        if (!notification) return notification.failure();
        notifications.push_back(std::move(*notification));
    }
    return notifications;
}

FailureOr<void> EventsCalendarRepositoryImpl::markNotificationAsRead(const QString& id) {
    const std::optional<AppUser> signedIn = access_.signedInUser();
    if (!signedIn) return ServerFailure(QStringLiteral("Not signed in"));
    const DocumentReference document = database_.collection(collections::notifications).doc(id);
    auto stored = document.get();
    if (!stored) return failureOf(stored.error());
    // A missing notification is left to the database, whose update fails.
    if (stored->exists()) {
        // The owner is checked on the stored document before anything is written. A missing or
        // non-text userId is refused just like another user's uid, since ownership cannot be
        // shown.
        const DocumentValue owner = stored->get(userIdField);
        if (!owner.isText() || owner.toText() != signedIn->uid)
            return ServerFailure(QStringLiteral("Permission denied: not your notification"));
    }
    // Only isRead is sent, so values read earlier are not written back over newer ones.
    DocumentMap read;
    read.set(QStringLiteral("isRead"), true);
    if (auto updated = document.update(read); !updated) return failureOf(updated.error());
    return {};
}

} // namespace morvik
