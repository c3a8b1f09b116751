#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/offline/domain/offline_sync_repository.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLabel;
class QToolButton;

namespace morvik {

class ContentSlot;
class MorvikCard;
class SyncDownloadProgressView;
template <class T> class AsyncValue;

// "Offline Sync": the synchroniser's status with its download's progress by collection, followed
// while it runs, and the queued changes that have not reached the cloud, each with its retries and
// last error and a button that sends it again; a change the cloud refused can also be discarded, and
// the changes waiting for their author to sign in are counted by author.
class OfflineSyncDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* synchronizedText = "All data is synchronized.";

    explicit OfflineSyncDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Sends the change again and reads the queue once the attempt is over.
    void retry(const QString& id);
    // Gives the refused change up and reads the queue again.
    void discard(const QString& id);
    // The retry buttons of the cards shown, named "retry:<id>".
    std::vector<QToolButton*> retryButtons() const;

private:
    void renderOverview(const AsyncValue<OfflineSyncOverview>& overview);
    // The status as the synchroniser broadcasts it: shown once per turn of the event loop, however
    // many changes the turn brought.
    void followStatus(const HybridSyncStatus& status);
    void showOverview();
    void renderItems(const AsyncValue<std::vector<SyncQueueItem>>& items);
    QWidget* itemCard(const SyncQueueItem& item);
    QToolButton* actionButton(const QString& name, const QString& tip, const QString& icon);
    void reload();

    ConsumerScope scope_;
    MorvikCard* overviewCard_;
    QLabel* overviewText_;
    SyncDownloadProgressView* downloadView_;
    ContentSlot* itemsSlot_;
    std::optional<OfflineSyncOverview> overview_;
    Subscription statusWatch_;
    bool overviewDue_ = false;
};

} // namespace morvik
