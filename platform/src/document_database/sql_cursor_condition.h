#pragma once

#include "morvik/platform/document_database_backend.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <functional>

namespace morvik {

// Compares the orders [first, last) of a row with the cursor's values for them by `op` ("<", ">", "=", ...), in
// the backend's SQL.
using SqlRowCompare = std::function<QByteArray(size_t first, size_t last, const char* op)>;

// The SQL condition that keeps the documents after a page's cursor (`query.startAfter`, not empty) in the query's
// order. With one direction throughout that is one row comparison an index can seek to; with mixed directions it
// is "after in the first order, or equal there and after in the next ...", bounded by the first order so an index
// still narrows it.
QByteArray afterCursorCondition(const QuerySpec& query, const SqlRowCompare& rowCompare);

} // namespace morvik
