/*
 * Holds the notifications of a list and derives each tile's look from them on request. The
 * category picks both the icon and the colour, and the read flag picks the title's weight. Nothing
 * derived is stored, so replacing the vector within a model reset is enough to refresh the rows.
 */
#include "app/features/communication/presentation/widgets/notification_list_model.h"

#include "app/core/utils/date_time_text.h"
#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"

#include <QtCore/QLocale>
#include <QtGui/QFont>

namespace morvik {

void NotificationListModel::setNotifications(std::vector<AppNotification> notifications) {
    beginResetModel();
    notifications_ = std::move(notifications);
    endResetModel();
}

int NotificationListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(notifications_.size());
}

// Matching is case-sensitive, and categoryColor tests the same names: a new category needs a
// branch in both, or its icon and colour disagree.
QString NotificationListModel::categoryIcon(const QString& category) {
    if (category == QLatin1String("Success")) return QStringLiteral("check_circle");
    if (category == QLatin1String("Warning")) return QStringLiteral("warning");
    if (category == QLatin1String("Alert")) return QStringLiteral("error");
    return QStringLiteral("info");
}

QColor NotificationListModel::categoryColor(const QString& category) {
    if (category == QLatin1String("Success")) return QColor(0x4C, 0xAF, 0x50);
    if (category == QLatin1String("Warning")) return QColor(0xFF, 0x98, 0x00);
    if (category == QLatin1String("Alert")) return QColor(0xF4, 0x43, 0x36);
    return QColor(0x21, 0x96, 0xF3);
}

QString NotificationListModel::timeText(const QString& timestamp) {
    const std::optional<QDateTime> time = parseIsoDateTime(timestamp);
    if (!time) return timestamp;
    // The C locale keeps English month names whatever the system language.
    return QLocale::c().toString(time->toLocalTime(), QStringLiteral("MMM d, HH:mm"));
}

QVariant NotificationListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const AppNotification& shown = notification(index);
    switch (role) {
    case Qt::DisplayRole:
        return shown.title;
    // The delegate takes this font unchanged, so the size has to be set here along with the
    // weight.
    case Qt::FontRole: {
        QFont font;
        font.setPixelSize(15);
        font.setWeight(shown.isRead ? QFont::Normal : QFont::Bold);
        return font;
    }
    case tileLeadingIconRole:
        return categoryIcon(shown.category);
    case tileLeadingColorRole:
        return categoryColor(shown.category);
    // A valid background makes the delegate draw a circle and shrink the icon from 26 to 22
    // pixels; at 12 percent opacity the icon in the same colour stays visible on it.
    case tileLeadingBackgroundRole: {
        QColor soft = categoryColor(shown.category);
        soft.setAlphaF(0.12);
        return soft;
    }
    case tileSubtitleRole:
        return shown.message;
    case tileSubtitleLinesRole:
        return 2;
    case tileChipRole:
        // A missing type becomes an empty text, for which the delegate draws no chip.
        return shown.notificationType.value_or(QString());
    case tileMetaRole:
        return timeText(shown.timestamp);
    case tileHasMenuRole:
        return true;
    default:
        return {};
    }
}

} // namespace morvik
