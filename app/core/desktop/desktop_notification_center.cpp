/*
 * Filters notifications by the user's preferences, then delivers them at once or puts them into a
 * queue that empties itself. Both ways end in deliver, which shows the notification and, when
 * showing has ended, adds it to the history, publishes it and stores the history. The queue runs
 * as a chain in which each delivery schedules the next, with draining_ making sure that only one
 * chain exists. initialize replaces the history in memory, so it has to run before the first
 * delivery.
 */
#include "app/core/desktop/desktop_notification_center.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/desktop/desktop_preferences.h"
#include "app/core/async/future_outcome.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/desktop/stored_record.h"
#include "app/core/utils/stack_trace.h"
#include "app/core/utils/uuid.h"

#include <QtCore/QPointer>
#include <QtCore/QPromise>

#include <algorithm>

namespace morvik {

namespace {
// A finished, successful answer. enqueue gives it for a dropped notification as well as for a
// queued one, so the caller cannot tell them apart.
QFuture<FailureOr<void>> done() {
    return QtFuture::makeReadyFuture(FailureOr<void>{});
}
} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(DesktopNotificationService& service,
                                                     const DesktopPreferences& preferences,
                                                     NativeStorageProvider& storage, DelayScheduler& delays,
                                                     const Clock& clock)
    : service_(service), preferences_(preferences), storage_(storage), delays_(delays), clock_(clock) {}

void DesktopNotificationCenter::initialize() {
    const QDateTime readAt = clock_.now();
    const auto stored = readStoredRecords<DesktopCenterNotification>(
        storage_, historyKey(), [&](const Json& item) { return desktopCenterNotificationFromJson(item, readAt); });
    history_.assign(stored.begin(), stored.end());
    if (history_.size() > historyLimit) history_.resize(historyLimit);
}

// Expects a category already normalized, since the comparisons are exact. A category in none of
// the groups has no switch of its own and passes.
bool DesktopNotificationCenter::categoryAllowed(const QString& category) const {
    if (category == u"sync") return preferences_.syncNotifications();
    if (category == u"success" || category == u"error" || category == u"warning")
        return preferences_.backupNotifications() || preferences_.notificationsEnabled();
    static const QStringList reminders{QStringLiteral("attendance"), QStringLiteral("fees"),
                                       QStringLiteral("messages"),   QStringLiteral("homework"),
                                       QStringLiteral("exam"),       QStringLiteral("transport"),
                                       QStringLiteral("payroll")};
    if (reminders.contains(category)) return preferences_.reminderNotifications();
    return true;
}

QFuture<FailureOr<void>> DesktopNotificationCenter::enqueue(const QString& title, const QString& body,
                                                            const QString& category,
                                                            DesktopNotificationSeverity severity, bool immediate) {
    // The main switch comes before everything else, so while it is off even an immediate error is
    // dropped.
    if (!preferences_.notificationsEnabled()) return done();
    const QString normalized = normalizedNotificationCategory(category);
    if (!categoryAllowed(normalized)) return done();
    const QueuedNotification notification{title, body, normalized, severity};
    // An immediate notification skips both the queue and draining_, so it can appear ahead of
    // older queued ones or between two of them.
    if (immediate) return deliver(notification);

    queue_.push_back(notification);
    // Trimmed after the push, so the newest entry stays: with 100 waiting, the 101st pushes out
    // the oldest.
    while (queue_.size() > queueLimit)
        queue_.pop_front();
    drain();
    return done();
}

QFuture<FailureOr<void>> DesktopNotificationCenter::notifyError(const QString& message) {
    return enqueue(QStringLiteral("Error"), message, QStringLiteral("error"), DesktopNotificationSeverity::error, true);
}

QFuture<FailureOr<void>> DesktopNotificationCenter::deliver(const QueuedNotification& notification) {
    // A QPromise cannot be copied, so it is shared with the callback, which keeps it alive until
    // showing has ended.
    auto delivered = std::make_shared<QPromise<FailureOr<void>>>();
    delivered->start();
    whenFinished<void>(service_.show(notification.title, notification.body, notification.category), &context_,
                       [this, notification, delivered](const QFuture<void>&) {
                           const DesktopCenterNotification record{.id = newUuidV4(),
                                                                  .title = notification.title,
                                                                  .body = notification.body,
                                                                  .category = notification.category,
                                                                  .severity = notification.severity,
                                                                  .at = clock_.now()};
                           // New records go to the front, so cutting the tail at 300 removes the
                           // oldest. The record's time is the end of showing, not the moment of
                           // the enqueue call.
                           history_.push_front(record);
                           if (history_.size() > historyLimit) history_.resize(historyLimit);
                           notifications_.publish(record);
                           // A failure to store becomes the result of the future; by then the
                           // record is already in the history and published. The store gets a
                           // lower limit than memory, 100 against 300, so a restart can shorten
                           // the history.
                           delivered->addResult(writeStoredRecords(storage_, historyKey(), history_, storedLimit,
                                                                   desktopCenterNotificationToJson));
                           delivered->finish();
                       });
    return delivered->future();
}

// If a chain is already running it will reach the new entry by itself; starting a second one would
// break the pause between notifications.
void DesktopNotificationCenter::drain() {
    if (draining_) return;
    draining_ = true;
    deliverNextQueued();
}

void DesktopNotificationCenter::deliverNextQueued() {
    // The normal end of a chain. Clearing the flag here lets the next enqueue start a new one.
    if (queue_.empty()) {
        draining_ = false;
        return;
    }
    const QueuedNotification next = queue_.front();
    queue_.pop_front();
    whenFinished<FailureOr<void>>(deliver(next), &context_, [this](const QFuture<FailureOr<void>>& delivery) {
        if (const auto outcome = futureOutcome(delivery); !outcome) {
            // Nobody waits for a drain: say why it stopped. What is still queued goes with the next enqueue.
            draining_ = false;
            writeLineWithStackTrace(QStringLiteral("DesktopNotificationCenter drain stopped: ") +
                                    outcome.failure().message);
            return;
        }
        // draining_ stays true during the pause, so an enqueue in that time only adds to the
        // queue. Three queued entries thus start about 0, 80 and 160 ms in, plus the time each
        // delivery takes. The QPointer turns null when the center is destroyed, which keeps a late
        // timer from using it.
        delays_.schedule(deliveryPause, [this, alive = QPointer<QObject>(&context_)] {
            if (alive) deliverNextQueued();
        });
    });
}

std::vector<DesktopCenterNotification> DesktopNotificationCenter::history() const {
    std::vector<DesktopCenterNotification> visible;
    std::copy_if(history_.begin(), history_.end(), std::back_inserter(visible),
                 [](const DesktopCenterNotification& n) { return !n.archived && !n.dismissed; });
    return visible;
}

// With 2 queued and 5 in the history, of which 1 is read and 1 unread but archived, the answer is
// 2 + 3 = 5. A notification being shown right now has left the queue and is not yet in the
// history, so it is not counted.
int DesktopNotificationCenter::pendingCount() const {
    const auto visible = history();
    const auto unread = std::count_if(visible.begin(), visible.end(), [](const auto& n) { return !n.read; });
    return static_cast<int>(queue_.size() + static_cast<std::size_t>(unread));
}

} // namespace morvik
