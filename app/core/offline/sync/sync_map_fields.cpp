#include "app/core/offline/sync/sync_map_fields.h"

#include "app/core/utils/date_time_text.h"

namespace morvik::syncmap {

namespace {
const Json* field(const Json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? nullptr : &*it;
}
} // namespace

Json dateJson(const QDateTime& value) {
    return toStd(isoDateTimeText(value.toLocalTime()));
}

Json dateJson(const std::optional<QDateTime>& value) {
    return value ? dateJson(*value) : Json(nullptr);
}

Json textJson(const std::optional<QString>& value) {
    return value ? Json(toStd(*value)) : Json(nullptr);
}

Json textListJson(const QStringList& values) {
    Json list = Json::array();
    for (const auto& value : values)
        list.push_back(toStd(value));
    return list;
}

std::optional<QString> optionalText(const Json& map, const char* key) {
    const Json* value = field(map, key);
    if (!value || !value->is_string()) return std::nullopt;
    return fromStd(value->get<std::string>());
}

QString textOr(const Json& map, const char* key, const QString& fallback) {
    return optionalText(map, key).value_or(fallback);
}

std::optional<qint64> optionalInteger(const Json& map, const char* key) {
    const Json* value = field(map, key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->is_number_float() ? static_cast<qint64>(value->get<double>()) : value->get<qint64>();
}

qint64 integerOr(const Json& map, const char* key, qint64 fallback) {
    return optionalInteger(map, key).value_or(fallback);
}

bool boolOr(const Json& map, const char* key, bool fallback) {
    const Json* value = field(map, key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

std::optional<QDateTime> optionalDate(const Json& map, const char* key) {
    const auto text = optionalText(map, key);
    return text ? parseIsoDateTime(*text) : std::nullopt;
}

QStringList textList(const Json& map, const char* key) {
    QStringList list;
    const Json* value = field(map, key);
    if (!value || !value->is_array()) return list;
    for (const auto& item : *value)
        list << jsonValueText(item);
    return list;
}

} // namespace morvik::syncmap
