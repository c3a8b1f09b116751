#include "document_database/postgres_document_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <tuple>

namespace morvik {

namespace {

using Json = nlohmann::json;

std::string realText(double value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

std::optional<double> realOf(const std::string& text) {
    // from_chars takes neither a leading '+' nor anything after the number.
    double value = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    if (read.ec != std::errc() || read.ptr != end) return std::nullopt;
    return value;
}

Json mapJson(const DocumentMap& map) {
    Json fields = Json::object();
    qint64 at = 0;
    for (const auto& entry : map) {
        Json value = postgresValueJson(entry.value);
        value["at"] = at++;
        fields[entry.name.toStdString()] = std::move(value);
    }
    return fields;
}

std::optional<DocumentValue> valueOf(const Json& json);

std::optional<DocumentMap> mapOf(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    std::vector<std::tuple<qint64, QString, DocumentValue>> fields;
    fields.reserve(json.size());
    for (const auto& [name, stored] : json.items()) {
        if (!stored.is_object()) return std::nullopt;
        const auto at = stored.find("at");
        if (at == stored.end() || !at->is_number_integer()) return std::nullopt;
        auto value = valueOf(stored);
        if (!value) return std::nullopt;
        fields.emplace_back(at->get<qint64>(), QString::fromStdString(name), std::move(*value));
    }
    std::sort(fields.begin(), fields.end(),
              [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    DocumentMap map;
    map.reserve(static_cast<qsizetype>(fields.size()));
    for (auto& [at, name, value] : fields)
        map.appendNew(std::move(name)) = std::move(value);
    return map;
}

std::optional<DocumentValue> valueOf(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    if (const auto it = json.find("text"); it != json.end()) {
        if (!it->is_string()) return std::nullopt;
        return DocumentValue(QString::fromStdString(it->get<std::string>()));
    }
    if (const auto it = json.find("integer"); it != json.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        return DocumentValue(it->get<qint64>());
    }
    if (const auto it = json.find("real"); it != json.end()) {
        if (!it->is_string()) return std::nullopt;
        auto real = realOf(it->get<std::string>());
        if (!real) return std::nullopt;
        return DocumentValue(*real);
    }
    if (const auto it = json.find("boolean"); it != json.end()) {
        if (!it->is_boolean()) return std::nullopt;
        return DocumentValue(it->get<bool>());
    }
    if (json.contains("null")) return DocumentValue();
    if (const auto it = json.find("timestamp"); it != json.end()) {
        const auto seconds = it->find("seconds");
        const auto nanoseconds = it->find("nanoseconds");
        if (!it->is_object() || seconds == it->end() || nanoseconds == it->end() || !seconds->is_number_integer() ||
            !nanoseconds->is_number_integer())
            return std::nullopt;
        return DocumentValue(Timestamp(seconds->get<qint64>(), nanoseconds->get<qint64>()));
    }
    if (const auto it = json.find("list"); it != json.end()) {
        if (!it->is_array()) return std::nullopt;
        DocumentList list;
        list.reserve(it->size());
        for (const auto& element : *it) {
            auto value = valueOf(element);
            if (!value) return std::nullopt;
            list.push_back(std::move(*value));
        }
        return DocumentValue(std::move(list));
    }
    if (const auto it = json.find("map"); it != json.end()) {
        auto map = mapOf(*it);
        if (!map) return std::nullopt;
        return DocumentValue(std::move(*map));
    }
    return std::nullopt;
}

} // namespace

Json postgresValueJson(const DocumentValue& value) {
    switch (value.type()) {
    case DocumentValue::Type::null:
        return Json{{"null", true}};
    case DocumentValue::Type::boolean:
        return Json{{"boolean", value.toBool()}};
    case DocumentValue::Type::integer:
        return Json{{"integer", value.toInteger()}};
    case DocumentValue::Type::real:
        return Json{{"real", realText(value.toNumber())}};
    case DocumentValue::Type::text:
        return Json{{"text", value.toText().toStdString()}};
    case DocumentValue::Type::timestamp: {
        const Timestamp at = value.toTimestamp();
        return Json{{"timestamp", Json{{"seconds", at.seconds()}, {"nanoseconds", at.nanoseconds()}}}};
    }
    case DocumentValue::Type::list: {
        Json list = Json::array();
        for (const auto& element : value.toList())
            list.push_back(postgresValueJson(element));
        return Json{{"list", std::move(list)}};
    }
    case DocumentValue::Type::map:
        return Json{{"map", mapJson(value.toMap())}};
    case DocumentValue::Type::fieldValue:
        break;
    }
    // Special values are resolved before anything is stored.
    return Json{{"null", true}};
}

QByteArray encodePostgresDocument(const DocumentMap& data) {
    return QByteArray::fromStdString(mapJson(data).dump());
}

std::optional<DocumentMap> decodePostgresDocument(const QByteArray& text) {
    Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return mapOf(json);
}

} // namespace morvik
