#include "app/features/communication/presentation/notification_providers.h"

#include "morvik/platform/collection_names.h"

#include "app/core/plugins/platform_providers.h"
#include "app/features/auth/presentation/auth_notifier.h"

namespace morvik {
namespace {

// A flag as the notification record reads it: absent or null is false.
std::optional<bool> flagOf(const DocumentSnapshot& document, const QString& field) {
    const DocumentValue value = document.get(field);
    if (value.isNull()) return false;
    if (value.isBool()) return value.toBool();
    return std::nullopt;
}

FailureOr<int> unreadCount(const PlatformResult<QuerySnapshot>& snapshot) {
    if (!snapshot) return failureOf(snapshot.error());
    int unread = 0;
    for (const DocumentSnapshot& document : *snapshot) {
        const std::optional<bool> read = flagOf(document, QStringLiteral("isRead"));
        const std::optional<bool> archived = flagOf(document, QStringLiteral("isArchived"));
        if (!read || !archived) {
            return ServerFailure(QStringLiteral("Unreadable notification %1: isRead and isArchived must be booleans")
                                     .arg(document.id()));
        }
        if (!*read && !*archived) ++unread;
    }
    return unread;
}

} // namespace

Subscription watchUnreadNotificationsCount(Ref& ref, StreamSink<int> sink) {
    const AuthState auth = ref.watch(authProvider);
    const std::optional<AppUser>& user = auth.user();
    if (!user) {
        sink.add(0);
        return {};
    }
    const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
    if (!documents) {
        sink.add(ServerFailure(QStringLiteral("The document database is not available")));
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
