#pragma once

#include "app/features/communication/domain/notice.h"

#include <QtCore/QString>

#include <cstddef>
#include <vector>

namespace morvik {

// The first `limit` notices, in the list's order, whose title, content or type contains `searchText`,
// ignoring case; an empty text matches every notice.
std::vector<Notice> matchingNotices(const std::vector<Notice>& notices, const QString& searchText, std::size_t limit);

} // namespace morvik
