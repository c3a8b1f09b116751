/*
 * Turns delivery logs and queued messages into rows for item views. Each model holds its own
 * vector, replaced whole inside a model reset, and composes its texts when a view asks. For a log,
 * status, simulation and error are first gathered into a DeliveryOutcome, from which the badge's
 * label and colour follow. The log delegate reads those through extra roles and paints the badge
 * to the right of the ordinary tile; queue rows offer a single display text.
 */
#include "app/features/communication/presentation/widgets/communication_log_models.h"

#include "app/core/theme/active_theme.h"
#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"

#include <QtCore/QLocale>
#include <QtGui/QPainter>

namespace morvik {

namespace {

// Space in pixels between the badge and the row's right edge.
constexpr int logBadgeGap = 16;

// A missing recipient and an empty one both show as a dash. The time is converted to local time
// first, and reads like "Mar 5, 14:07" in an English locale.
QString logRecipientLine(const CommunicationLog& entry) {
    const QString recipient = entry.recipientAddress && !entry.recipientAddress->isEmpty() ? *entry.recipientAddress
                                                                                           : QStringLiteral("\u2014");
    return recipient + QStringLiteral(" \u00B7 ") +
           QLocale().toString(entry.createdAt.toLocalTime(), QStringLiteral("MMM d, HH:mm"));
}

// "Waiting to retry at 09:05 (SMS gateway not connected)": the outcome's text as a line of its own.
QString queueOutcomeLine(const DeliveryOutcome& outcome) {
    QString line = deliveryOutcomeText(outcome);
    // An empty text has no first character to index, hence the check.
    if (!line.isEmpty()) line[0] = line[0].toUpper();
    return line;
}

} // namespace

// Has no default case, so compilers can warn when a new status is left out; the return after the
// switch covers values outside the enumeration.
ErpBadgeStatus deliveryBadgeStatus(DeliveryStatus status) {
    switch (status) {
    case DeliveryStatus::sent:
    case DeliveryStatus::delivered:
        return ErpBadgeStatus::success;
    case DeliveryStatus::failed:
        return ErpBadgeStatus::error;
    case DeliveryStatus::retrying:
    case DeliveryStatus::processing:
        return ErpBadgeStatus::warning;
    case DeliveryStatus::queued:
        return ErpBadgeStatus::info;
    case DeliveryStatus::cancelled:
        return ErpBadgeStatus::neutral;
    }
    return ErpBadgeStatus::neutral;
}

// Accent needs both conditions: a simulated delivery that is not done yet keeps the colour of its
// status.
ErpBadgeStatus deliveryOutcomeBadgeStatus(const DeliveryOutcome& outcome) {
    return outcome.done() && outcome.simulatedReason ? ErpBadgeStatus::accent : deliveryBadgeStatus(outcome.status);
}

DeliveryOutcome communicationLogOutcome(const CommunicationLog& entry) {
    // The object check comes first, so value() is asked only of an object. An object without the
    // key counts as not simulated.
    const bool simulated = entry.metadata.is_object() && entry.metadata.value("simulated", false);
    // Simulation is told by the presence of the reason, not its text: the log has only a flag, so
    // a simulated entry gets an empty but present string.
    return {.status = entry.status,
            .simulatedReason = simulated ? std::optional(QString()) : std::nullopt,
            .error = entry.error,
            .nextRetryAt = std::nullopt};
}

QString communicationChannelIcon(CommunicationChannel channel) {
    switch (channel) {
    case CommunicationChannel::fcm:
        return QStringLiteral("notifications");
    case CommunicationChannel::whatsapp:
        return QStringLiteral("chat");
    case CommunicationChannel::email:
        return QStringLiteral("email");
    case CommunicationChannel::sms:
        return QStringLiteral("sms");
    }
    return QStringLiteral("notifications");
}

// The reset makes attached views drop their indexes and ask for everything again, so none is left
// pointing into the replaced vector.
void CommunicationLogListModel::setEntries(std::vector<CommunicationLog> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

// A valid parent is a row, and rows of a flat list have no children.
int CommunicationLogListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant CommunicationLogListModel::data(const QModelIndex& index, int role) const {
    // Also turns away an index past the end, such as one kept from before a shorter list was set.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const CommunicationLog& entry = entries_[std::size_t(index.row())];
    const AppThemeData& theme = ActiveTheme::data();
    switch (role) {
    case Qt::DisplayRole:
        return entry.title;
    case tileLeadingIconRole:
        return communicationChannelIcon(entry.channel);
    case tileLeadingColorRole:
        return theme.colors.onPrimaryContainer;
    case tileLeadingBackgroundRole:
        return theme.colors.primaryContainer;
    // The line break makes exactly two lines, the number tileSubtitleLinesRole reports; change
    // both together. detail_ chooses whether the first line names the outcome or the category.
    case tileSubtitleRole:
        return communicationChannelLabel(entry.channel) + QStringLiteral(" \u00B7 ") +
               (detail_ == Detail::status ? deliveryOutcomeLabel(communicationLogOutcome(entry))
                                          : communicationCategoryLabel(entry.category)) +
               QLatin1Char('\n') + logRecipientLine(entry);
    case tileSubtitleLinesRole:
        return 2;
    case badgeLabelRole:
        return deliveryOutcomeLabel(communicationLogOutcome(entry));
    case badgeStatusRole:
        // Sent as a plain int and cast back to the enumeration in the delegate's paint().
        return int(deliveryOutcomeBadgeStatus(communicationLogOutcome(entry)));
    default:
        return {};
    }
}

// Holds a tile delegate as its child and leaves the row's height and text to it, adding only the
// badge.
CommunicationLogDelegate::CommunicationLogDelegate(int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), tile_(new CommunicationTileDelegate(rowHeight, this)) {}

QSize CommunicationLogDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return tile_->sizeHint(option, index);
}

void CommunicationLogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    // A temporary widget that is never shown, built for this one painting; it therefore has to be
    // given its size by hand before it is rendered.
    ErpStatusBadge badge(index.data(CommunicationLogListModel::badgeLabelRole).toString(),
                         ErpBadgeStatus(index.data(CommunicationLogListModel::badgeStatusRole).toInt()));
    const QSize size = badge.sizeHint();
    QStyleOptionViewItem text = option;
    // Narrows the tile so its text cannot run under the badge. With a right edge of 399 and a
    // badge 60 wide, the tile ends at 323 and the badge covers 324 to 383, leaving 16 pixels free.
    text.rect.setRight(option.rect.right() - size.width() - logBadgeGap);
    tile_->paint(painter, text, index);
    badge.resize(size);
    const QPoint at(option.rect.right() - logBadgeGap - size.width() + 1, option.rect.center().y() - size.height() / 2);
    painter->save();
    painter->translate(at);
    // DrawChildren without the window background flag leaves the row's own background visible
    // around the badge.
    badge.render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->restore();
    // The tile's divider, under the badge too.
    painter->save();
    painter->setPen(QPen(ActiveTheme::data().divider.color, 1));
    // The narrowed tile stops short, so this covers the rest, from 323 to 399 in the example
    // above. The added half puts the one-pixel line in the middle of the row's last pixel row.
    painter->drawLine(QPointF(text.rect.right(), option.rect.bottom() + 0.5),
                      QPointF(option.rect.right(), option.rect.bottom() + 0.5));
    painter->restore();
}

void QueuedMessageListModel::setItems(std::vector<QueuedMessage> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

// Only failed and retrying messages qualify; queued, processing, sent, delivered and cancelled
// ones do not.
bool QueuedMessageListModel::retryable(const QueuedMessage& item) {
    return item.status == DeliveryStatus::failed || item.status == DeliveryStatus::retrying;
}

int QueuedMessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant QueuedMessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const QueuedMessage& queued = items_[std::size_t(index.row())];
    // Other roles get an empty value. The text has the title on its first line, then the channel
    // and the outcome on the second.
    if (role == Qt::DisplayRole)
        return queued.message.title + QLatin1Char('\n') + communicationChannelLabel(queued.message.channel) +
               QStringLiteral(" \u00B7 ") + queueOutcomeLine(deliveryOutcomeOf(queued));
    return {};
}

} // namespace morvik
