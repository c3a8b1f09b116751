/*
 * Gathers one snapshot for the status bar from several sources, stores it and publishes it.
 * `start` opens a chain of delayed ticks, each of which schedules its successor and then
 * refreshes. A shared generation counter ends the chain, since `start` and `stop` both raise it
 * and a tick that finds another number returns.
 */
#include "app/core/desktop/desktop_status_bar_controller.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/desktop/desktop_background_task_manager.h"
#include "app/core/desktop/desktop_notification_center.h"
#include "app/core/desktop/desktop_sync_service.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/sync_manager.h"
#include "morvik/platform/clock.h"

namespace morvik {

DesktopStatusBarController::DesktopStatusBarController(Sources sources, DelayScheduler& delays, const Clock& clock)
    : sources_(std::move(sources)), delays_(delays), clock_(clock) {
    state_.at = QDateTime::fromMSecsSinceEpoch(0, Qt::LocalTime);
}

void DesktopStatusBarController::start() {
    // Makes ticks pending from an earlier start stale, so a restart does not leave two chains
    // running.
    ++*generation_;
    running_ = true;
    scheduleTick();
    refresh();
}

void DesktopStatusBarController::stop() {
    ++*generation_;
    running_ = false;
}

void DesktopStatusBarController::scheduleTick() {
    // The tick remembers the counter's present value: scheduled at 1, it finds 2 after a `stop`
    // and returns. The weak pointer is checked before `this` is used, as the controller may be
    // gone.
    delays_.schedule(refreshInterval, [this, generation = std::weak_ptr<int>(generation_), tick = *generation_] {
        const auto current = generation.lock();
        if (!current || *current != tick) return;
        // Scheduled before the refresh, so that a `stop` during the refresh makes this tick stale
        // too. In the other order it would take the number `stop` had just set and keep the chain
        // alive.
        scheduleTick();
        refresh();
    });
}

void DesktopStatusBarController::refresh() {
    HybridOfflineBootstrap* stack = sources_.offlineStack ? sources_.offlineStack() : nullptr;
    DesktopStatusBarState next;
    if (sources_.connectivity)
        next.online = sources_.connectivity->online();
    else if (stack)
        next.online = stack->connectivity().online();

    const Json status = sources_.sync.statusMap();
    // The map of a service that is not ready has no `pending`; the stack's count is used then, or
    // 0 without a stack.
    if (const auto pending = status.find("pending"); pending != status.end() && pending->is_number_integer())
        next.pendingSync = pending->get<qint64>();
    else if (stack)
        next.pendingSync = stack->syncManager().currentStatus().pendingCount;
    const auto running = status.find("isRunning");
    next.syncRunning = running != status.end() && running->is_boolean() && running->get<bool>();
    if (const auto phase = status.find("phase"); phase != status.end() && !phase->is_null())
        next.syncPhase = phase->is_string() ? fromStd(phase->get<std::string>()) : jsonValueText(*phase);

    next.activeTasks = sources_.tasks.active();
    next.pendingNotifications = sources_.notifications.pendingCount();
    next.notificationHistory = sources_.notifications.history();
    next.at = clock_.now();
    // Stored before publishing, so `state()` already agrees with what listeners are told.
    state_ = std::move(next);
    changes_.publish(state_);
}

} // namespace morvik
