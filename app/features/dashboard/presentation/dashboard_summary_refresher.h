#pragma once

#include "morvik/platform/subscription.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

namespace morvik {

class ProviderContainer;

// Refreshes the dashboards' summaries as the signed-in user now and every 900 s while that user stays
// signed in; its timer stops when they sign out or another user signs in. The dashboards' summaries are
// read again after each run.
class DashboardSummaryRefresher final : public QObject {
    Q_OBJECT

public:
    static constexpr int intervalMs = 900 * 1000;

    DashboardSummaryRefresher(ProviderContainer& container, QString uid, QObject* parent = nullptr);

    // Starts a run unless one is on its way; the future finishes with it (at once when none starts).
    QFuture<void> refreshNow();
    bool isScheduled() const { return timer_.isActive(); }

private:
    ProviderContainer& container_;
    QString uid_;
    QTimer timer_;
    Subscription signedIn_;
    bool running_ = false;
};

// The refresh of a user who signed in, as the root view keeps it: ending the subscription ends it.
Subscription startDashboardSummaryRefresh(ProviderContainer& container, const QString& uid);

} // namespace morvik
