#include "app/features/communication/domain/notice_search.h"

#include <QtCore/QStringMatcher>

namespace morvik {

std::vector<Notice> matchingNotices(const std::vector<Notice>& notices, const QString& searchText, std::size_t limit) {
    // One matcher for the whole list: its table is built once, not for every text it looks in.
    const QStringMatcher matcher(searchText, Qt::CaseInsensitive);
    const auto contains = [&matcher](const QString& text) { return matcher.indexIn(text) >= 0; };
    std::vector<Notice> matches;
    for (const Notice& notice : notices) {
        if (matches.size() >= limit) break;
        if (searchText.isEmpty() || contains(notice.title) || contains(notice.content) || contains(notice.type))
            matches.push_back(notice);
    }
    return matches;
}

} // namespace morvik
