/*
 * Serves search results as a flat, read-only list, turning each notice into tile roles on request;
 * a new search replaces the rows in one model reset.
 */
#include "app/features/communication/presentation/widgets/notice_search_model.h"

#include "app/core/theme/active_theme.h"
#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"

#include <QtCore/QLocale>

namespace morvik {

void NoticeSearchModel::setNotices(std::vector<Notice> notices) {
    beginResetModel();
    notices_ = std::move(notices);
    endResetModel();
}

int NoticeSearchModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(notices_.size());
}

QVariant NoticeSearchModel::data(const QModelIndex& index, int role) const {
    // This check must precede the vector access, which has no bounds check of its own.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Notice& notice = notices_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return notice.title;
    case tileLeadingIconRole:
        return QStringLiteral("campaign");
    case tileLeadingColorRole:
        return ActiveTheme::data().colors.primary;
    case tileSubtitleRole:
        // "yMMMd" in English: "Jun 1, 2026".
        return notice.type + QStringLiteral(" \u00B7 ") + notice.audience + QStringLiteral(" \u00B7 ") +
               QLocale::c().toString(notice.date.dateTime.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
    case tileSubtitleLinesRole:
        return 1;
    default:
        return {};
    }
}

} // namespace morvik
