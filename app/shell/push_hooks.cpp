/*
 * Sets up push messaging at start and for a user who signs in; both paths register the user
 * through registerUser. An opened message leads to the notifications page whatever it carries. The
 * callback for it holds the container by reference, so the container must outlive the service's
 * use of it. All calls are made before the return, so the futures come back already finished.
 */
#include "app/shell/push_hooks.h"

#include "app/core/router/app_router_provider.h"
#include "app/features/communication/presentation/push_providers.h"
#include "app/core/utils/console.h"
#include "app/features/auth/presentation/auth_notifier.h"

#include "morvik/platform/push_messaging.h"

#include <QtCore/QStringList>

namespace morvik {

namespace {

PushService::MessageCallback openNotifications(ProviderContainer& container) {
    return [&container](const PushMessage&) {
        container.read(appRouterProvider)->go(QStringLiteral("/dashboard/notifications"));
    };
}

void printForegroundMessage(const PushMessage& message) {
    QString shown = message.title;
    // Without a title the data is printed instead: a single entry "id" with the value "7" gives
    // "{id: 7}", and no data gives "{}".
    if (shown.isEmpty()) {
        QStringList entries;
        for (const auto& [key, value] : message.data)
            entries << key + QStringLiteral(": ") + value;
        shown = u'{' + entries.join(QStringLiteral(", ")) + u'}';
    }
    Console::writeLine(QStringLiteral("FCM foreground: ") + shown);
}

void registerUser(PushService& service, const SignedInUser& user) {
    // An empty school id means none and is passed on as nullopt, not as an empty text.
    const std::optional<QString> schoolId = user.schoolId.isEmpty() ? std::nullopt : std::optional(user.schoolId);
    // A missing or empty token only skips the saving; the topics are subscribed all the same.
    if (const auto& token = service.currentToken(); token && !token->isEmpty())
        service.saveTokenToDatabase(*token, user.roleName, schoolId);
    service.subscribeForUser(user.roleName, schoolId);
}

} // namespace

QFuture<void> setupPushAtStart(ProviderContainer& container) {
    const auto service = container.read(pushServiceProvider);
    service->initialize(openNotifications(container), printForegroundMessage);
    const AuthState state = container.read(authProvider);
    if (state.isAuthenticated() && service->currentToken() && !service->currentToken()->isEmpty()) {
        const AppUser& user = *state.user();
        registerUser(*service, SignedInUser{user.uid, userRoleString(user.role), user.schoolId.value_or(QString())});
    }
    return QtFuture::makeReadyFuture();
}

QFuture<void> bindPushToSignedInUser(ProviderContainer& container, const SignedInUser& user) {
    const auto service = container.read(pushServiceProvider);
    // Skipped when the start has already initialised the service; this path passes no callback for
    // foreground messages.
    if (!service->isInitialized()) service->initialize(openNotifications(container));
    registerUser(*service, user);
    return QtFuture::makeReadyFuture();
}

} // namespace morvik
