#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/communication/domain/communication_log_filter.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;
class ProviderContainer;

// One scrolling column over the school's communications: the delivery volume of the newest log entries
// by channel and status, the outbound queue's depth with its retrying and failed items, and the newest
// campaigns. Without a school only the super administrator sees any figures.
class CommunicationAnalyticsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int volumeEntries = 200;
    static constexpr int listedCampaigns = 5;

    explicit CommunicationAnalyticsScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~CommunicationAnalyticsScreen() override;

    // What each section shows now: a progress bar, an error, or its figures or rows.
    QWidget* volumeContent() const;
    QWidget* queueContent() const;
    QWidget* campaignContent() const;

private:
    void renderVolume();
    void renderQueue();
    void renderCampaigns();
    // Subscribes to the outbound queue afresh.
    void retryQueue();

    ProviderContainer& container_;
    const CommunicationLogFilter volumeFilter_;
    const QString campaignSchool_;
    ContentSlot* volume_;
    ContentSlot* queue_;
    ContentSlot* campaigns_;
    ConsumerScope scope_;
};

} // namespace morvik
