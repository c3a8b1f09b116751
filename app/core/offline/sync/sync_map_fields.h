#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Writing the fields of the sync bookkeeping rows: dates as local ISO-8601 text, absent values as null.
// The rows are read back with a tolerant JsonFieldReader.
namespace morvik::syncmap {

Json dateJson(const QDateTime& value);
Json dateJson(const std::optional<QDateTime>& value);
Json textJson(const std::optional<QString>& value);
Json textListJson(const QStringList& values);

} // namespace morvik::syncmap
