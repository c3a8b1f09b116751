#include "app/features/communication/domain/notice_search.h"

namespace morvik {

std::vector<Notice> matchingNotices(const std::vector<Notice>& notices, const QString& searchText, std::size_t limit) {
    std::vector<Notice> matches;
    for (const Notice& notice : notices) {
        if (matches.size() >= limit) break;
        if (searchText.isEmpty() || notice.title.contains(searchText, Qt::CaseInsensitive) ||
            notice.content.contains(searchText, Qt::CaseInsensitive) ||
            notice.type.contains(searchText, Qt::CaseInsensitive))
            matches.push_back(notice);
    }
    return matches;
}

} // namespace morvik
