/*
 * Keeps and publishes every notification, then shows it through the native plugin or, where that
 * is not available, writes it to the console. initialize decides between the two, so until it has
 * ended with a positive answer show depends on the flag's earlier value. Plugin errors are written
 * to the console and the returned futures still finish normally: they tell when the work has
 * ended, not whether it succeeded.
 */
#include "app/core/desktop/desktop_notification_service.h"

#include "app/core/async/future_outcome.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include "morvik/platform/desktop_notifications_plugin.h"

#include <QtCore/QPromise>

namespace morvik {

namespace {
// Calls the plugin so that an error it raises at once is read like one it reports later.
template <class T, class Call> QFuture<T> guarded(Call&& call) {
    try {
        return call();
    } catch (...) {
        // Keeps the exception with its type inside the future, so callers need just one place to
        // handle errors.
        return QtFuture::makeExceptionalFuture<T>(std::current_exception());
    }
}
} // namespace

DesktopNotificationService::DesktopNotificationService(std::shared_ptr<DesktopNotificationsPlugin> plugin)
    : plugin_(std::move(plugin)) {}

QFuture<void> DesktopNotificationService::initialize() {
    // Without a plugin there is nothing to ask, and nativeAvailable_ is left as it was.
    if (!plugin_) return QtFuture::makeReadyFuture();
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    whenFinished<bool>(guarded<bool>([this] { return plugin_->initialize(); }), &context_,
                       [this, done](const QFuture<bool>& answer) {
                           const auto available = futureOutcome(answer);
                           if (!available)
                               writeLineWithStackTrace(QStringLiteral("DesktopNotificationService init fallback: ") +
                                                       available.failure().message);
                           // An error counts as not available. The flag is set before the future
                           // finishes, so whoever waits for initialize finds the choice made.
                           nativeAvailable_ = available.valueOr(false);
                           done->finish();
                       });
    return done->future();
}

QFuture<void> DesktopNotificationService::show(const QString& title, const QString& body, const QString& category) {
    const DesktopNotification notification{title, body, category};
    // Listed and published before the way of showing is chosen, so listeners get it even if the
    // native call fails. The newest is in front, and the resize drops the oldest.
    shown_.push_front(notification);
    if (shown_.size() > shownLimit) shown_.resize(shownLimit);
    notifications_.publish(notification);

    if (!nativeAvailable_) {
        Console::writeLine(QStringLiteral("DesktopNotification [%1] %2: %3").arg(category, title, body));
        return QtFuture::makeReadyFuture();
    }
    const int id = nextNativeId_++;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    // Capturing by reference is enough here, because guarded makes the call before it returns.
    whenFinished<void>(guarded<void>([&] { return plugin_->show(id, title, body); }), &context_,
                       [done](const QFuture<void>& shownNatively) {
                           if (const auto outcome = futureOutcome(shownNatively); !outcome)
                               Console::writeLine(QStringLiteral("Native notification failed, using fallback: ") +
                                                  outcome.failure().message);
                           done->finish();
                       });
    return done->future();
}

QFuture<void> DesktopNotificationService::notifyBackupComplete(const QString& path) {
    return show(QStringLiteral("Backup complete"), path, QStringLiteral("backup"));
}

} // namespace morvik
