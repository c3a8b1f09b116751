#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/communication/domain/communication_log_filter.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QListView;
class QPushButton;

namespace morvik {

class CommunicationLogListModel;
class ContentSlot;
class MorvikTextField;
class NoticeSearchModel;
class ProviderContainer;

// One search over the school's notices and the newest delivery log entries, with a channel choice for the
// log: every change of the text filters both lists at once, over what has been read.
class CommunicationSearchScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int shownNotices = 10;
    static constexpr int searchedLogEntries = 50;
    static constexpr int noticeRowHeight = 64;
    static constexpr int logRowHeight = 84;

    explicit CommunicationSearchScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~CommunicationSearchScreen() override;

    MorvikTextField* searchField() const { return search_; }
    QPushButton* allChannelsChip() const { return allChannels_; }
    QPushButton* channelChip(CommunicationChannel channel) const;
    NoticeSearchModel* noticeModel() const { return noticeModel_; }
    QListView* noticeList() const { return noticeList_; }
    CommunicationLogListModel* logModel() const { return logModel_; }
    QListView* logList() const { return logList_; }
    // What shows in place of a list while it loads, failed or found nothing; null while the list shows.
    QWidget* noticeState() const;
    QWidget* logState() const;
    // Whether the notices or the log entries are still being read.
    bool isLoading() const;

private:
    void search(const QString& text);
    void chooseChannel(std::optional<CommunicationChannel> channel);
    void renderChips();
    void renderNotices();
    void renderLogs();

    ProviderContainer& container_;
    const CommunicationLogFilter logFeed_;
    QString searchText_;
    std::optional<CommunicationChannel> channel_;
    MorvikTextField* search_;
    QPushButton* allChannels_;
    std::vector<QPushButton*> channelChips_;
    ContentSlot* noticeSlot_;
    QListView* noticeList_;
    NoticeSearchModel* noticeModel_;
    ContentSlot* logSlot_;
    QListView* logList_;
    CommunicationLogListModel* logModel_;
    ConsumerScope scope_;
};

} // namespace morvik
