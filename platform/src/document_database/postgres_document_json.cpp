/*
 * Converts documents between the in-memory map and the typed JSON text that the database stores. A
 * value becomes an object whose key names its type, and a field of a map also carries its place
 * under "at", because JSONB does not keep the order of keys. Writing goes either straight into
 * text or through a JSON tree, and both ways must give the same JSON. Reading parses the text,
 * sorts each map's fields by place and converts them recursively; a value that does not convert
 * makes the whole document unreadable rather than partly read.
 */
#include "document_database/postgres_document_json.h"

#include "morvik/platform/document_json_text.h"

#include <simdjson.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace morvik {

namespace {

using Json = nlohmann::json;

// The shortest text that reads back as exactly the same double, whatever the locale: 0.1 gives
// "0.1" and 1.0 gives "1". Infinities and NaN have a text too, which a JSON number could not hold.
// The buffer is far longer than any such text, so the error code is not looked at.
std::string realText(double value) {
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

std::optional<double> realOf(std::string_view text) {
    // from_chars takes neither a leading '+' nor anything after the number.
    double value = 0;
    const char* end = text.data() + text.size();
    const auto read = std::from_chars(text.data(), end, value);
    // Both tests are needed: "1.5x" parses without an error but stops before the x, while an empty
    // text or one out of range such as "1e999" reports an error.
    if (read.ec != std::errc() || read.ptr != end) return std::nullopt;
    return value;
}

Json mapJson(const DocumentMap& map) {
    Json fields = Json::object();
    qint64 at = 0;
    for (const auto& entry : map) {
        Json value = postgresValueJson(entry.value);
        // Json sorts its keys by name, so the place is the only trace of the order: the fields b =
        // 1, a = true become {"a":{"boolean":true,"at":1},"b":{"integer":1,"at":0}}.
        value["at"] = at++;
        fields[entry.name.toStdString()] = std::move(value);
    }
    return fields;
}

// The stored form written straight into text: the same JSON as postgresValueJson gives, without a
// tree of its values in between.
void appendJsonText(QByteArray& out, const QString& text) {
    std::string quoted;
    appendJsonStringText(quoted, text);
    out.append(quoted.data(), static_cast<qsizetype>(quoted.size()));
}

// Declared ahead because maps and values write each other recursively.
void appendMapText(QByteArray& out, const DocumentMap& map);

// A value as an object of its type key, and its place in its map when it has one.
void appendValueText(QByteArray& out, const DocumentValue& value, std::optional<qint64> at) {
    // Each case leaves its object open, so that the place can follow the type key before the one
    // closing brace at the end: the integer 7 as a map's third field gives {"integer":7,"at":2}.
    switch (value.type()) {
    case DocumentValue::Type::boolean:
        out += value.toBool() ? "{\"boolean\":true" : "{\"boolean\":false";
        break;
    case DocumentValue::Type::integer:
        out += "{\"integer\":" + QByteArray::number(value.toInteger());
        break;
    case DocumentValue::Type::real:
        // Quoted without escaping, since the text of a double holds no quote, backslash or control
        // character.
        out += "{\"real\":\"" + QByteArray::fromStdString(realText(value.toNumber())) + '"';
        break;
    case DocumentValue::Type::text:
        out += "{\"text\":";
        appendJsonText(out, value.toText());
        break;
    case DocumentValue::Type::timestamp: {
        const Timestamp time = value.toTimestamp();
        out += "{\"timestamp\":{\"seconds\":" + QByteArray::number(time.seconds()) +
               ",\"nanoseconds\":" + QByteArray::number(time.nanoseconds()) + '}';
        break;
    }
    case DocumentValue::Type::list: {
        out += "{\"list\":[";
        bool first = true;
        for (const auto& element : value.toList()) {
            if (!first) out += ',';
            first = false;
            // Elements get no place: a JSON array keeps its own order.
            appendValueText(out, element, std::nullopt);
        }
        out += ']';
        break;
    }
    case DocumentValue::Type::map:
        out += "{\"map\":";
        appendMapText(out, value.toMap());
        break;
    case DocumentValue::Type::null:
    case DocumentValue::Type::fieldValue:
        // Special values are resolved before anything is stored.
        out += "{\"null\":true";
        break;
    }
    if (at) out += ",\"at\":" + QByteArray::number(*at);
    out += '}';
}

void appendMapText(QByteArray& out, const DocumentMap& map) {
    out += '{';
    qint64 at = 0;
    for (const auto& entry : map) {
        // The place also tells whether a comma is due, being 0 for the first field only.
        if (at > 0) out += ',';
        appendJsonText(out, entry.name);
        out += ':';
        appendValueText(out, entry.value, at++);
    }
    out += '}';
}

namespace dom = simdjson::dom;

// Takes only numbers the parser classed as signed 64-bit integers. 1.0 is a double and
// 9223372036854775808 an unsigned one, so both are refused instead of converted.
std::optional<qint64> storedInteger(dom::element element) {
    if (element.type() != dom::element_type::INT64) return std::nullopt;
    return qint64{std::int64_t(element)};
}

// Makes a copy, so the result outlives the parser's buffers.
QString storedText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The names of a store's fields repeat from one document to the next: each is made once per thread and
// shared after that. At most `maxNames` are kept, so that documents of ever new names do not grow it.
class StoredFieldNames {
public:
    QString operator()(std::string_view name) {
        if (const auto known = names_.find(name); known != names_.end()) return known->second;
        // A full table is emptied whole and filled again. Names handed out before stay valid, as
        // each QString shares ownership of its text.
        if (names_.size() >= maxNames) names_.clear();
        return names_.emplace(std::string(name), storedText(name)).first->second;
    }

private:
    static constexpr std::size_t maxNames = 4096;
    // Together with std::equal_to<>, lets find() take a string_view, so that a known name is
    // looked up without building a std::string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, QString, NameHash, std::equal_to<>> names_;
};

thread_local StoredFieldNames storedFieldName;

// The keys of a stored value (its place in its map, and its type), found in one pass over its fields.
struct StoredValueFields {
    // These refer into the parser's document and hold only until that parser's next parse.
    std::optional<dom::element> at, text, integer, real, boolean, null, timestamp, list, map;

    // Unknown keys are passed over, and of a repeated key the last one counts.
    explicit StoredValueFields(dom::object object) {
        for (const dom::key_value_pair field : object) {
            const std::string_view key = field.key;
            if (key == "at")
                at = field.value;
            else if (key == "text")
                text = field.value;
            else if (key == "integer")
                integer = field.value;
            else if (key == "real")
                real = field.value;
            else if (key == "boolean")
                boolean = field.value;
            else if (key == "null")
                null = field.value;
            else if (key == "timestamp")
                timestamp = field.value;
            else if (key == "list")
                list = field.value;
            else if (key == "map")
                map = field.value;
        }
    }
};

// Declared ahead because lists and maps lead back here for the values within them.
std::optional<DocumentValue> valueOf(const StoredValueFields& stored);

std::optional<DocumentValue> valueOf(dom::element element) {
    dom::object object;
    // get() returns an error code, so a true condition means that the element is not an object.
    if (element.get(object)) return std::nullopt;
    return valueOf(StoredValueFields(object));
}

// Rebuilds the field order from the places. For
// {"a":{"integer":5,"at":1},"b":{"null":true,"at":0}} the pairs (1,0) and (0,1) sort to (0,1) and
// (1,0), so b comes before a. Places may have gaps, and equal ones keep the order of the text; a
// field without an integer place makes the map unreadable.
std::optional<DocumentMap> mapOf(dom::element element) {
    dom::object object;
    if (element.get(object)) return std::nullopt;
    // Put in field order before anything is converted: only the places and positions move.
    std::vector<StoredValueFields> values;
    std::vector<std::string_view> names;
    std::vector<std::pair<qint64, std::size_t>> order;
    values.reserve(object.size());
    names.reserve(object.size());
    order.reserve(object.size());
    for (const dom::key_value_pair field : object) {
        dom::object storedObject;
        if (field.value.get(storedObject)) return std::nullopt;
        const StoredValueFields& stored = values.emplace_back(storedObject);
        const auto place = stored.at ? storedInteger(*stored.at) : std::nullopt;
        if (!place) return std::nullopt;
        // Has to come before the name is added: the size is then this field's index in both
        // `names` and `values`.
        order.emplace_back(*place, names.size());
        names.push_back(field.key);
    }
    std::sort(order.begin(), order.end());
    DocumentMap map;
    map.reserve(static_cast<qsizetype>(order.size()));
    for (const auto& [at, position] : order) {
        auto value = valueOf(values[position]);
        if (!value) return std::nullopt;
        map.appendNew(storedFieldName(names[position])) = std::move(*value);
    }
    return map;
}

std::optional<DocumentValue> timestampOf(dom::element element) {
    dom::object object;
    dom::element seconds;
    dom::element nanoseconds;
    // The order of the tests matters: `object` is filled by the first one before the others look
    // into it. A missing key is an error like a wrong type.
    if (element.get(object) || object["seconds"].get(seconds) || object["nanoseconds"].get(nanoseconds))
        return std::nullopt;
    const auto wholeSeconds = storedInteger(seconds);
    const auto restNanoseconds = storedInteger(nanoseconds);
    if (!wholeSeconds || !restNanoseconds) return std::nullopt;
    return DocumentValue(Timestamp(*wholeSeconds, *restNanoseconds));
}

// A value holding more than one type key reads as the first of them in this order.
std::optional<DocumentValue> valueOf(const StoredValueFields& typed) {
    if (typed.text) {
        std::string_view text;
        if (typed.text->get(text)) return std::nullopt;
        return DocumentValue(storedText(text));
    }
    if (typed.integer) {
        const auto integer = storedInteger(*typed.integer);
        if (!integer) return std::nullopt;
        return DocumentValue(*integer);
    }
    if (typed.real) {
        std::string_view text;
        // The number must be stored as a string; a bare JSON number under "real" is refused.
        if (typed.real->get(text)) return std::nullopt;
        auto real = realOf(text);
        if (!real) return std::nullopt;
        return DocumentValue(*real);
    }
    if (typed.boolean) {
        bool boolean = false;
        if (typed.boolean->get(boolean)) return std::nullopt;
        return DocumentValue(boolean);
    }
    // The key alone decides, whatever value stands beside it.
    if (typed.null) return DocumentValue();
    if (typed.timestamp) return timestampOf(*typed.timestamp);
    if (typed.list) {
        dom::array elements;
        if (typed.list->get(elements)) return std::nullopt;
        DocumentList list;
        list.reserve(elements.size());
        for (const dom::element stored : elements) {
            // Each element must be a typed object itself, and a single unreadable one refuses the
            // list. A place found on an element is ignored.
            auto value = valueOf(stored);
            if (!value) return std::nullopt;
            list.push_back(std::move(*value));
        }
        return DocumentValue(std::move(list));
    }
    if (typed.map) {
        auto map = mapOf(*typed.map);
        if (!map) return std::nullopt;
        return DocumentValue(std::move(*map));
    }
    // No type key at all, as in {"at":3}.
    return std::nullopt;
}

} // namespace

// The tree form of one value, without a place: mapJson adds that to the values it holds. A change
// to a type's form here belongs in appendValueText and valueOf as well.
Json postgresValueJson(const DocumentValue& value) {
    switch (value.type()) {
    case DocumentValue::Type::null:
        // A braced list of pairs that begin with a string becomes a JSON object, here
        // {"null":true}, not an array.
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

// The outermost map is written bare, without a "map" key around it or a place, so an empty
// document is {}. decodePostgresDocument relies on this by starting at mapOf.
QByteArray encodePostgresDocument(const DocumentMap& data) {
    QByteArray text;
    appendMapText(text, data);
    return text;
}

// Gives the text quoted and escaped exactly as texts and field names are within an encoded
// document.
QByteArray postgresJsonText(const QString& text) {
    QByteArray json;
    appendJsonText(json, text);
    return json;
}

std::optional<DocumentMap> decodePostgresDocument(QByteArrayView text) {
    // One parser per thread: it keeps its buffers from one document to the next, and what it parsed is
    // converted before the next parse reuses them.
    thread_local dom::parser parser;
    dom::element document;
    // Empty or malformed text ends here; well-formed JSON that is not an object is refused by
    // mapOf.
    if (parser.parse(text.data(), static_cast<std::size_t>(text.size())).get(document)) return std::nullopt;
    return mapOf(document);
}

} // namespace morvik
