#include "app/features/events_calendar/data/events_calendar_repository_impl.h"

#include "app/features/events_calendar/data/events_calendar_dto.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

const QString schoolIdField = QStringLiteral("schoolId");
const QString userIdField = QStringLiteral("userId");

// A notification that names a school belongs to that school only; one naming none goes with its user.
bool ofSchoolInEffect(const DocumentSnapshot& document, const std::optional<QString>& school) {
    if (!school || school->isEmpty()) return true;
    const DocumentValue named = document.get(schoolIdField);
    return !named.isText() || named.toText().isEmpty() || named.toText() == *school;
}

} // namespace

EventsCalendarRepositoryImpl::EventsCalendarRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : database_(std::move(database)), access_(std::move(access)) {}

std::optional<AppUser> EventsCalendarRepositoryImpl::user() const {
    return access_.currentUser ? access_.currentUser() : std::nullopt;
}

std::optional<QString> EventsCalendarRepositoryImpl::school() const {
    return access_.schoolInEffect ? access_.schoolInEffect() : std::nullopt;
}

FailureOr<std::vector<SchoolEvent>> EventsCalendarRepositoryImpl::getEvents(const EventQueryParams&) {
    auto snapshot =
        database_.collection(collections::events).whereEqualTo(schoolIdField, school().value_or(QString())).get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<SchoolEvent> events;
    for (const DocumentSnapshot& document : *snapshot) {
        FailureOr<SchoolEvent> event = schoolEventFromDocument(document);
        if (!event) return event.failure();
        events.push_back(std::move(*event));
    }
    return events;
}

FailureOr<std::vector<NotificationMessage>> EventsCalendarRepositoryImpl::getNotifications() {
    const std::optional<AppUser> signedIn = user();
    if (!signedIn) return std::vector<NotificationMessage>{};
    auto snapshot = database_.collection(collections::notifications).whereEqualTo(userIdField, signedIn->uid).get();
    if (!snapshot) return failureOf(snapshot.error());
    const std::optional<QString> own = school();
    std::vector<NotificationMessage> notifications;
    for (const DocumentSnapshot& document : *snapshot) {
        if (!ofSchoolInEffect(document, own)) continue;
        FailureOr<NotificationMessage> notification = notificationMessageFromDocument(document);
        if (!notification) return notification.failure();
        notifications.push_back(std::move(*notification));
    }
    return notifications;
}

FailureOr<void> EventsCalendarRepositoryImpl::markNotificationAsRead(const QString& id) {
    const std::optional<AppUser> signedIn = user();
    if (!signedIn) return ServerFailure(QStringLiteral("Not signed in"));
    const DocumentReference document = database_.collection(collections::notifications).doc(id);
    auto stored = document.get();
    if (!stored) return failureOf(stored.error());
    // A missing notification is left to the database, whose update fails.
    if (stored->exists()) {
        const DocumentValue owner = stored->get(userIdField);
        if (!owner.isText() || owner.toText() != signedIn->uid)
            return ServerFailure(QStringLiteral("Permission denied: not your notification"));
    }
    DocumentMap read;
    read.set(QStringLiteral("isRead"), true);
    if (auto updated = document.update(read); !updated) return failureOf(updated.error());
    return {};
}

} // namespace morvik
