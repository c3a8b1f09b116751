#include "app/features/communication/presentation/notification_providers.h"

#include "morvik/platform/collection_names.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/utils/field_reader.h"
#include "app/core/session/session_providers.h"

namespace morvik {
namespace {

FailureOr<int> unreadCount(const PlatformResult<QuerySnapshot>& snapshot) {
    if (!snapshot) return failureOf(snapshot.error());
    int unread = 0;
    for (const DocumentSnapshot& document : *snapshot) {
        // Absent or null is false.
        DocumentFieldReader fields(document.data());
        const bool read = fields.flag("isRead");
        const bool archived = fields.flag("isArchived");
        if (fields.wrongField()) {
            return ServerFailure(QStringLiteral("Unreadable notification %1: isRead and isArchived must be booleans")
                                     .arg(document.id()));
        }
        if (!read && !archived) ++unread;
    }
    return unread;
}

} // namespace

Subscription watchUnreadNotificationsCount(Ref& ref, StreamSink<int> sink) {
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    if (!user) {
        sink.add(0);
        return {};
    }
    const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
    if (!documents) {
        sink.add(documentDatabaseUnavailable());
        return {};
    }
    return documents->collection(collections::notifications)
        .whereEqualTo(QStringLiteral("userId"), user->uid)
        .addSnapshotListener(
            [sink](const PlatformResult<QuerySnapshot>& snapshot) { sink.add(unreadCount(snapshot)); });
}

const StreamProvider<int> unreadNotificationsLiveCountProvider =
    StreamProvider<int>::autoDispose(watchUnreadNotificationsCount, "unreadNotificationsLiveCountProvider");

const Provider<int> unreadNotificationsCountProvider = Provider<int>::autoDispose(
    [](Ref& ref) {
        return ref.watch(unreadNotificationsLiveCountProvider)
            .when([] { return 0; }, [](const Failure&) { return 0; }, [](int count) { return count; });
    },
    "unreadNotificationsCountProvider");

} // namespace morvik
