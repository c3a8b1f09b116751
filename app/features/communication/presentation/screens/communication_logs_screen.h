#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/communication/domain/communication_log_filter.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QToolButton;

namespace morvik {

class CommunicationLogListModel;
class ContentSlot;
class MorvikTextField;
class ProviderContainer;
class QueuedMessageListModel;

// The delivery log of the user's school, newest first and live, with a search and the channel and
// "Failed" chips; above it the outbound queue in a collapsible section, whose failed and retrying items
// can be sent again. The title is the route's, for the frame; the screen does not show it.
class CommunicationLogsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int logLimit = 100;
    static constexpr int queueBoxHeight = 160;

    CommunicationLogsScreen(ProviderContainer& container, QString title, bool queueSectionOpen,
                            QWidget* parent = nullptr);
    ~CommunicationLogsScreen() override;

    const QString& title() const { return title_; }
    bool queueSectionOpen() const { return queueSectionOpen_; }
    bool queueExpanded() const { return queueExpanded_; }
    void setQueueExpanded(bool expanded);

    MorvikTextField* searchField() const { return search_; }
    QPushButton* allChannelsChip() const { return allChannels_; }
    QPushButton* channelChip(CommunicationChannel channel) const;
    QPushButton* failedChip() const { return failed_; }
    QToolButton* queueHeader() const { return queueHeader_; }
    QLabel* queueSubtitle() const { return queueSubtitle_; }
    QWidget* queueBox() const { return queueBox_; }
    QueuedMessageListModel* queueModel() const { return queueModel_; }
    QListView* queueList() const { return queueList_; }
    // The retry button of the queue row, or null when the row has none.
    QToolButton* retryButton(int row) const;
    CommunicationLogListModel* logModel() const { return logModel_; }
    QListView* logList() const { return logList_; }
    // What shows in place of a list while it loads, failed or is empty; null while the list shows.
    QWidget* logState() const;
    QWidget* queueState() const;
    // The filter the log list shows.
    CommunicationLogFilter filter() const;

private:
    void chooseChannel(std::optional<CommunicationChannel> channel);
    void renderChips();
    void watchLogs();
    void renderLogs();
    void renderQueue();

    ProviderContainer& container_;
    const QString title_;
    const bool queueSectionOpen_;
    bool queueExpanded_;
    std::optional<CommunicationChannel> channel_;
    std::optional<DeliveryStatus> status_;
    QString searchText_;
    MorvikTextField* search_;
    QPushButton* allChannels_;
    std::vector<QPushButton*> channelChips_;
    QPushButton* failed_;
    QToolButton* queueHeader_;
    QLabel* queueSubtitle_;
    QWidget* queueBox_;
    ContentSlot* queueSlot_;
    QListView* queueList_;
    QueuedMessageListModel* queueModel_;
    ContentSlot* logSlot_;
    QListView* logList_;
    CommunicationLogListModel* logModel_;
    ConsumerScope scope_;
    Subscription logs_;
};

} // namespace morvik
