#pragma once

#include "app/core/presentation/erp_status_badge.h"
#include "app/features/communication/domain/communication_log.h"
#include "app/features/communication/domain/delivery_outcome.h"
#include "app/features/communication/domain/outbound_message.h"

#include <QtCore/QAbstractListModel>
#include <QtWidgets/QStyledItemDelegate>

#include <vector>

namespace morvik {

// The badge a delivery status shows as.
ErpBadgeStatus deliveryBadgeStatus(DeliveryStatus status);
// The badge of a send's outcome: a simulated send has a colour of its own.
ErpBadgeStatus deliveryOutcomeBadgeStatus(const DeliveryOutcome& outcome);
// What a delivery log entry tells of its send (a simulated one says so in its details).
DeliveryOutcome communicationLogOutcome(const CommunicationLog& entry);
// The Material icon of a channel: a bell, a chat bubble, an envelope, an SMS bubble.
QString communicationChannelIcon(CommunicationChannel channel);

// The delivery log entries a list shows, with the roles of CommunicationTileDelegate (the channel's avatar,
// the title, "<channel> · <category>" (or "<channel> · <status>") and "<recipient or —> · <MMM d, HH:mm>")
// and the status badge's.
class CommunicationLogListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { badgeLabelRole = Qt::UserRole + 100, badgeStatusRole };
    // What follows the channel on a row's first line.
    enum class Detail { category, status };

    using QAbstractListModel::QAbstractListModel;

    void setDetail(Detail detail) { detail_ = detail; }
    void setEntries(std::vector<CommunicationLog> entries);
    const std::vector<CommunicationLog>& entries() const { return entries_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<CommunicationLog> entries_;
    Detail detail_ = Detail::category;
};

// Paints a log row as a communication tile with its status badge at the end.
class CommunicationLogDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CommunicationLogDelegate(int rowHeight, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QStyledItemDelegate* tile_;
};

// The outbound queue's items, newest first as the stream gives them: the title and "<channel> · <what
// happened>" ("SMS · Waiting to retry at 09:05 (SMS gateway not connected)", "SMS · Simulated (the gateway
// is off)").
class QueuedMessageListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(std::vector<QueuedMessage> items);
    const std::vector<QueuedMessage>& items() const { return items_; }
    const QueuedMessage& item(int row) const { return items_[std::size_t(row)]; }
    // Failed and retrying items may be sent again now.
    static bool retryable(const QueuedMessage& item);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<QueuedMessage> items_;
};

} // namespace morvik
