#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Reading and writing the fields of the sync bookkeeping rows: tolerant readers that fall back to a
// default for a missing or mistyped value, and writers that give dates as local ISO-8601 text.
namespace morvik::syncmap {

Json dateJson(const QDateTime& value);
Json dateJson(const std::optional<QDateTime>& value);
Json textJson(const std::optional<QString>& value);
Json textListJson(const QStringList& values);

// The text under `key`, or none when it is missing, null or not text.
std::optional<QString> optionalText(const Json& map, const char* key);
QString textOr(const Json& map, const char* key, const QString& fallback);
// A number under `key` (a real is cut to its whole part), or none.
std::optional<qint64> optionalInteger(const Json& map, const char* key);
qint64 integerOr(const Json& map, const char* key, qint64 fallback);
bool boolOr(const Json& map, const char* key, bool fallback);
// Text under `key` parsed leniently as ISO-8601, or none.
std::optional<QDateTime> optionalDate(const Json& map, const char* key);
// Each element of a list under `key` as text; no list gives an empty one.
QStringList textList(const Json& map, const char* key);

} // namespace morvik::syncmap
