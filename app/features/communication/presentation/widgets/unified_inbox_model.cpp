/*
 * Presents inbox items of several kinds in one flat list. The vector is replaced as a whole inside
 * a model reset, and the tile roles are worked out from the item at each request. Pin, priority
 * and attachment count go to the column at the row's end, which the delegate leaves out when all
 * are absent.
 */
#include "app/features/communication/presentation/widgets/unified_inbox_model.h"

#include "app/core/theme/active_theme.h"
#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"

#include <QtCore/QLocale>
#include <QtGui/QFont>

namespace morvik {

void UnifiedInboxModel::setItems(std::vector<UnifiedInboxItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

int UnifiedInboxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QString UnifiedInboxModel::dateText(const QDateTime& date) {
    // The date is formatted in the time zone it carries, without conversion; AP selects the
    // 12-hour clock, so 13:05 reads "1:05 PM".
    return QLocale::c().toString(date, QStringLiteral("MMM d, yyyy h:mm AP"));
}

QString UnifiedInboxModel::kindIcon(InboxItemKind kind) {
    switch (kind) {
    case InboxItemKind::notice:
        return QStringLiteral("campaign");
    case InboxItemKind::circular:
        return QStringLiteral("description");
    case InboxItemKind::announcement:
        return QStringLiteral("record_voice_over");
    case InboxItemKind::notification:
        return QStringLiteral("notifications");
    case InboxItemKind::broadcast:
        return QStringLiteral("cell_tower");
    }
    // Reached just by a value outside the listed kinds, which gets an empty icon name.
    return {};
}

QVariant UnifiedInboxModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const UnifiedInboxItem& shown = item(index);
    switch (role) {
    case Qt::DisplayRole:
        return shown.title;
    case Qt::FontRole: {
        QFont font;
        font.setPixelSize(15);
        font.setWeight(shown.isRead ? QFont::Normal : QFont::Bold);
        return font;
    }
    case tileLeadingIconRole:
        return kindIcon(shown.kind);
    case tileLeadingColorRole:
        return ActiveTheme::data().colors.primary;
    case tileSubtitleRole:
        // The line break makes two paragraphs for the delegate: when kind and date fit on one
        // line, two of the three lines remain for the body.
        return inboxItemKindName(shown.kind) + QStringLiteral(" · ") + dateText(shown.date) + QLatin1Char('\n') +
               shown.body;
    case tileSubtitleLinesRole:
        return 3;
    case tileTrailingIconsRole: {
        QStringList marks;
        if (shown.pinned) marks << QStringLiteral("push_pin");
        // Letter case is ignored here, and the delegate recognises this exact icon name to paint
        // it in the error colour.
        if (shown.priority.toLower() == QLatin1String("high")) marks << QStringLiteral("priority_high");
        return marks;
    }
    case tileTrailingTextRole:
        return shown.attachmentCount > 0 ? QString::number(shown.attachmentCount) + QStringLiteral("📎") : QString();
    default:
        return {};
    }
}

} // namespace morvik
