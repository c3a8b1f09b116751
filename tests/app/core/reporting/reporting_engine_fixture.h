/*
 * Puts a complete report engine together for tests on top of a reporting desk. One struct creates
 * the desktop services the engine reports to; the other creates the engine's own collaborators and
 * hands them over together with those services. Build the desk first, then the desktop, then the
 * stack, since each takes the earlier ones. Queued notifications wait on a manual scheduler until
 * a test delivers them, and what was notified or logged can then be read back as text lines.
 */
#pragma once

#include "app/core/async/delay_scheduler.h"
#include "app/core/desktop/desktop_activity_center.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_notification_center.h"
#include "app/core/desktop/desktop_notification_service.h"
#include "app/core/desktop/desktop_task_manager.h"
#include "app/core/reporting/analytics_engine.h"
#include "app/core/reporting/report_designer.h"
#include "app/core/reporting/report_engine.h"
#include "app/core/reporting/report_history.h"
#include "app/core/reporting/reporting_bootstrap.h"

#include "reporting_desk_fixture.h"

namespace morvik::testing {

// The desktop services a report engine reports to, real ones over the desk's storage and clock.
struct ReportingDesktop {
    ReportingDesktop(DesktopStorage& desk, ManualClock& clock)
        : activity(desk.storage, clock), delays(&clock), tasks(clock), taskManager(tasks, clock),
          notifications(notificationService, desk.preferences, desk.storage, delays, clock) {
        activity.initialize();
        notifications.initialize();
    }

    // Delivers the queued notifications.
    void deliverNotifications() {
        // Each round waits, up to the limit of 50, for a delay to become pending and then advances
        // the scheduler by one delivery pause. The loop ends when no further delay appears, so
        // notifications queued one after another are covered.
        while (processEventsUntil([&] { return delays.pendingCount() > 0; }, 50))
            delays.advance(DesktopNotificationCenter::deliveryPause);
    }
    // What the reporting bootstrap is built over: these services, the desk's, and the caller's palette, store
    // and files.
    ReportingDesktopServices bootstrapServices(DesktopStorage& desk, DesktopCommandPalette& palette,
                                               LocalDatabase& database, SafeFileIo& fileIo, NativeFileManager& files) {
        // The desk is passed in again because this struct does not keep it; give the one used at
        // construction, or the storage here differs from the one behind the activity center.
        return {.activity = activity,
                .tasks = tasks,
                .palette = palette,
                .database = database,
                .fileIo = fileIo,
                .files = files,
                .notifications = notifications,
                .paths = *desk.paths,
                .storage = desk.storage,
                .taskManager = taskManager};
    }
    QStringList notificationLines() const {
        QStringList lines;
        // Prepending reverses the order in which history() lists them.
        for (const auto& notification : notifications.history())
            lines.prepend(notification.title + QStringLiteral(": ") + notification.body);
        return lines;
    }
    QStringList activityLines(const QString& typePrefix) const {
        QStringList lines;
        // The feed's order is reversed here too, and an empty prefix matches every event.
        for (const auto& event : activity.feed())
            if (event.type.startsWith(typePrefix)) lines.prepend(event.type + QStringLiteral(" ") + event.summary);
        return lines;
    }

    // The scheduler and the notification service must stay above the notification center, whose
    // constructor takes both, and tasks above taskManager.
    DesktopActivityCenter activity;
    ManualDelayScheduler delays;
    DesktopBackgroundTaskManager tasks;
    DesktopTaskManager taskManager;
    DesktopNotificationService notificationService{nullptr};
    DesktopNotificationCenter notifications;
};

// The engine as the bootstrap wires it, over a desk and its desktop.
struct ReportingEngineStack {
    explicit ReportingEngineStack(ReportingDesk& desk, ReportingDesktop& desktop)
        : history(desk.desk.storage, desk.clock), designer(desk.desk.storage),
          analytics(desk.db, desk.source, desk.clock), executor(desk.services()), bulk(executor),
          engine({.activity = desktop.activity,
                  .analytics = analytics,
                  .bulk = bulk,
                  .cache = desk.cache,
                  .designer = designer,
                  .executor = executor,
                  .history = history,
                  .notifications = desktop.notifications,
                  .tasks = desktop.taskManager,
                  .clock = desk.clock}) {
        // The engine has already been constructed over both objects here; they are initialised
        // before a test can use it.
        history.initialize();
        designer.initialize();
    }

    // The executor precedes the bulk service, and both, like the other collaborators, precede the
    // engine; moving the engine up would hand it members not yet constructed.
    ReportHistory history;
    ReportDesigner designer;
    AnalyticsEngine analytics;
    ReportExecutor executor;
    BulkReportService bulk;
    ReportEngine engine;
};

} // namespace morvik::testing
