#pragma once

#include "app/features/communication/domain/app_notification.h"

#include <QtCore/QAbstractListModel>
#include <QtGui/QColor>

#include <vector>

namespace morvik {

// The notifications a list shows, with the roles of CommunicationTileDelegate: the category's badge, the
// title (bold while unread), the message, the type chip and the time, and a menu button.
class NotificationListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setNotifications(std::vector<AppNotification> notifications);
    const std::vector<AppNotification>& notifications() const { return notifications_; }
    const AppNotification& notification(const QModelIndex& index) const {
        return notifications_[std::size_t(index.row())];
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The category's icon and colour: "Success", "Warning", "Alert", anything else as information.
    static QString categoryIcon(const QString& category);
    static QColor categoryColor(const QString& category);
    // "MMM d, HH:mm" of the stored time in local time; the stored text when it does not parse.
    static QString timeText(const QString& timestamp);

private:
    std::vector<AppNotification> notifications_;
};

} // namespace morvik
