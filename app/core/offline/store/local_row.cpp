/*
 * Turns the JSON text of a row into a row that finds its fields without decoding them: each field,
 * and each field of its `payload`, becomes a span of offset, length and kind within the row's
 * text, and a value is decoded when it is asked for. The reader gathers names and spans either by
 * walking a parse (`readFields`) or from positions noted while the text was written
 * (`takeFields`). One of the two must run before `loadedRow` or `writtenRow`, which hand the
 * gathered lists to `made`. There the names become a shape that rows with the same fields share,
 * and the spans are copied into the row.
 */
#include "app/core/offline/store/local_row.h"

#include "app/core/offline/store/local_row_reader.h"
#include "app/core/offline/store/row_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace morvik {

namespace {

namespace dom = simdjson::dom;
namespace ondemand = simdjson::ondemand;

// Builds `out` in place: reserving each object and list up front matters for a hundred thousand rows.
void convertLocalRowElement(dom::element element, Json& out) {
    switch (element.type()) {
    case dom::element_type::OBJECT: {
        const dom::object source(element);
        out = Json::object();
        auto& fields = out.get_ref<Json::object_t&>();
        fields.reserve(source.size());
        // A repeated key lands on the entry already there and overwrites it, so the last value
        // wins, as it does in `LocalRowShape::lastPosition`.
        for (const auto field : source)
            convertLocalRowElement(field.value, fields.emplace(std::string(field.key), Json()).first->second);
        return;
    }
    case dom::element_type::ARRAY: {
        const dom::array source(element);
        out = Json::array();
        auto& items = out.get_ref<Json::array_t&>();
        items.reserve(source.size());
        for (const auto item : source)
            convertLocalRowElement(item, items.emplace_back());
        return;
    }
    case dom::element_type::STRING:
        out = std::string(std::string_view(element));
        return;
    case dom::element_type::INT64:
        out = std::int64_t(element);
        return;
    // The parser reports this type only for integers too large for a signed 64-bit one.
    case dom::element_type::UINT64:
        out = std::uint64_t(element);
        return;
    case dom::element_type::DOUBLE:
        out = double(element);
        return;
    case dom::element_type::BOOL:
        out = bool(element);
        return;
    case dom::element_type::NULL_VALUE:
        out = nullptr;
        return;
    }
}

// Decodes JSON text that lies inside a row's text, which is followed by the parser's padding (the
// file content's or the written text's spare room). The text was checked when the row was made.
Json decodeLocalRowJson(std::string_view text) {
    // Kept per thread so that its buffers are reused. The parsed element lives in the parser and
    // is overwritten by the next parse, which is why it is converted in full before returning.
    thread_local dom::parser parser;
    dom::element element;
    Json out;
    // `false` tells the parser not to copy the text to a padded buffer, so it may read past the
    // end of `text`; the bytes after it must be readable, whatever they hold. If the parse fails,
    // the answer is a null value.
    if (parser.parse(text.data(), text.size(), false).get(element)) return out;
    convertLocalRowElement(element, out);
    return out;
}

// The JSON text of an id; ids are nearly always plain text that needs no escaping.
std::string encodedLocalRowId(const std::string& id) {
    // Control characters, quotes and backslashes need escapes; text beyond ASCII is left to the
    // JSON writer too. A plain id such as ab1 is just put in quotes, making 5 bytes.
    const bool plain = std::none_of(id.begin(), id.end(), [](char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80;
    });
    if (!plain) return Json(id).dump();
    std::string text;
    text.reserve(id.size() + 2);
    text += '"';
    text += id;
    text += '"';
    return text;
}

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A scalar's raw token from the parser reaches up to the next token, so in `12 ,` it is `12 ` with
// the space, which must not count towards the value's length.
std::string_view withoutTrailingSpace(std::string_view text) {
    while (!text.empty() && isJsonSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A span packs the length into the low 28 bits of a 32-bit word, below the kind, so the longest
// value is 268435455 bytes.
constexpr std::uint32_t maxSpanLength = (1u << 28) - 1;

// The kind of a value from its compact JSON text, as the reader tells it from its parse.
LocalValueKind writtenLocalValueKind(std::string_view raw) {
    // The first character settles the type, since the text is valid JSON without leading space; a
    // minus sign or digit falls to the default. Empty text counts as null, which also avoids
    // reading a first character that is not there. The kinds must agree with those `readValue`
    // gives, or a row would behave differently depending on how it was made.
    switch (raw.empty() ? 'n' : raw.front()) {
    case '"':
        return std::memchr(raw.data(), '\\', raw.size()) ? LocalValueKind::escapedText : LocalValueKind::text;
    case '{':
        return LocalValueKind::object;
    case '[':
        return LocalValueKind::array;
    case 't':
    case 'f':
        return LocalValueKind::boolean;
    case 'n':
        return LocalValueKind::null;
    default:
        return LocalValueKind::number;
    }
}

// The encoded text of a row, `"<id>":<value>` with room after it for the parser, and where its value begins.
std::pair<std::string, std::uint32_t> encodedLocalRowText(const std::string& id, std::string_view valueText) {
    std::string text = encodedLocalRowId(id);
    // The 1 is for the colon added below: the id ab1 takes 5 bytes with its quotes, the colon
    // stands at 5 and the value begins at 6.
    const auto valueOffset = static_cast<std::uint32_t>(text.size() + 1);
    // Reserved before the value is appended, so that the parser's padding is part of the capacity.
    // The size also puts the text on the heap rather than inside the string object, so moving the
    // string later leaves its characters where they are, and views into them hold.
    text.reserve(valueOffset + valueText.size() + simdjson::SIMDJSON_PADDING);
    text += ':';
    text += valueText;
    return {std::move(text), valueOffset};
}

// The reader of the rows written on this thread, which keeps the shape of the last one.
LocalRowReader& localRowWriterReader() {
    thread_local LocalRowReader reader;
    return reader;
}

} // namespace

// Call this right after the value has been appended and before anything else is, as the value's
// length is taken from the current end of `text`. For `{"name":"Ana"` the name's quote is at 1 and
// the value at 8, so the name is 8 - 1 - 3 = 4 long and the value 13 - 8 = 5.
void LocalRowLayout::note(const std::string& text, std::size_t nameStart, std::size_t valueStart, bool inPayload) {
    // Past the name's quotes and the colon.
    const std::size_t nameLength = valueStart - nameStart - 3;
    // `takeFields` uses names as they are written, so an escaped one would give the wrong name,
    // and positions past 32 bits do not fit a place. Either makes `LocalRow::written` parse the
    // text instead.
    if (std::memchr(text.data() + nameStart + 1, '\\', nameLength) || text.size() > UINT32_MAX) usable = false;
    (inPayload ? payloadFields : fields)
        .push_back({static_cast<std::uint32_t>(nameStart + 1), static_cast<std::uint32_t>(nameLength),
                    static_cast<std::uint32_t>(valueStart), static_cast<std::uint32_t>(text.size() - valueStart)});
}

std::optional<std::string_view> LocalRowValue::plainText() const {
    // Text with an escape gives nothing here even though it is text; use `text` for that. The size
    // check keeps the subtraction below from wrapping.
    if (kind_ != LocalValueKind::text || raw_.size() < 2) return std::nullopt;
    return raw_.substr(1, raw_.size() - 2);
}

std::string LocalRowValue::text() const {
    if (const auto plain = plainText()) return std::string(*plain);
    // A value that is not text gives an empty string, the same as an empty text does; `isText`
    // tells them apart.
    if (kind_ != LocalValueKind::escapedText) return {};
    const Json decoded = json();
    return decoded.is_string() ? decoded.get<std::string>() : std::string();
}

std::string LocalRowValue::valueText() const {
    if (isText()) return text();
    if (isNull()) return {};
    return rowValueText(json());
}

Json LocalRowValue::json() const {
    // Needs no parse, because text without escapes is its own decoded form.
    if (const auto plain = plainText()) return Json(std::string(*plain));
    return decodeLocalRowJson(raw_);
}

LocalRowShape::LocalRowShape(std::vector<std::string> fields, std::vector<std::string> payloadFields)
    : fields_(std::move(fields)), payloadFields_(std::move(payloadFields)) {
    // Matched to `known_` by index, so the names must stand in the order of
    // `LocalRowShape::Known`; a change to one needs the same change to the other. Looking them up
    // once per shape spares each row the search by name.
    static const std::array<std::string_view, knownCount> knownNames = {
        "schoolId", "name",        "classId",      "sectionId", "studentId", "dateKey", "key",
        "status",   "admissionNo", "employeeCode", "deletedAt", "updatedAt", "payload"};
    for (std::size_t i = 0; i < knownCount; ++i)
        known_[i] = lastPosition(fields_, knownNames[i]);
}

// Searches from the back because a name may occur twice in a row, and the last one counts. The -1
// for a missing name is what `LocalRow::at` turns into no value.
int LocalRowShape::lastPosition(const std::vector<std::string>& names, std::string_view field) {
    for (auto i = static_cast<int>(names.size()) - 1; i >= 0; --i)
        if (names[static_cast<std::size_t>(i)] == field) return i;
    return -1;
}

bool LocalRowShape::holds(const std::vector<std::string_view>& fields,
                          const std::vector<std::string_view>& payloadFields) const {
    // The order of the names matters as well as the names, since a shape's positions are used as
    // indexes into the spans; rows with the same fields in another order need another shape.
    return std::equal(fields.begin(), fields.end(), fields_.begin(), fields_.end()) &&
           std::equal(payloadFields.begin(), payloadFields.end(), payloadFields_.begin(), payloadFields_.end());
}

FailureOr<LocalRow> LocalRow::written(std::string id, std::string_view valueText, const LocalRow* alike) {
    auto [text, valueOffset] = encodedLocalRowText(id, valueText);
    thread_local ondemand::parser parser;
    LocalRowReader& reader = localRowWriterReader();
    ondemand::document document;
    ondemand::object object;
    const char* value = text.data() + valueOffset;
    // The last argument is the room from the value's start to the end of the buffer. It covers the
    // padding `encodedLocalRowText` reserved, so the parser can read the text in place.
    auto error = parser.iterate(value, valueText.size(), text.capacity() - valueOffset).get(document);
    // A value that is not an object, such as a list or a number, fails here and makes no row.
    if (!error) error = document.get_object().get(object);
    // The base is the start of the whole text, id included, so that spans count from there and not
    // from the value.
    if (!error) error = reader.readFields(document, object, text.data());
    if (error) return GenericFailure(QString::fromUtf8(simdjson::error_message(error)));
    return reader.writtenRow(std::move(id), std::move(text), valueOffset, alike);
}

// Nothing is parsed or checked on this path, so `layout` must have been noted for exactly this
// `valueText`. With no row to take the shape from, the row shares the one last made on this thread
// when the fields agree.
FailureOr<LocalRow> LocalRow::written(std::string id, std::string_view valueText, const LocalRowLayout& layout) {
    if (!layout.usable) return written(std::move(id), valueText);
    auto [text, valueOffset] = encodedLocalRowText(id, valueText);
    LocalRowReader& reader = localRowWriterReader();
    reader.takeFields(layout, text.data(), valueOffset);
    return reader.writtenRow(std::move(id), std::move(text), valueOffset, nullptr);
}

Json LocalRow::value() const {
    return decodeLocalRowJson(encodedText().substr(valueOffset_));
}

std::optional<LocalRowValue> LocalRow::at(int position) const {
    if (position < 0) return std::nullopt;
    // No upper bound is checked: `position` has to come from this row's own shape.
    const Span span = spans_[static_cast<std::size_t>(position)];
    return LocalRowValue(static_cast<LocalValueKind>(span.lengthAndKind >> kindShift),
                         encodedText().substr(span.offset, span.lengthAndKind & maxSpanLength));
}

std::optional<LocalRowValue> LocalRow::payloadField(std::string_view name) const {
    const auto payload = field(LocalRowShape::Known::payload);
    if (!payload || payload->kind() != LocalValueKind::object) return std::nullopt;
    const int position = shape_->payloadPosition(name);
    // Must be tested before the sum below: in a row of 4 fields, a missing name would otherwise
    // give 4 - 1 = 3, the last field of the row itself. A payload field at position 2 has its span
    // at index 6.
    if (position < 0) return std::nullopt;
    return at(static_cast<int>(shape_->fields().size()) + position);
}

simdjson::error_code LocalRowReader::keyOf(ondemand::field& field, std::string_view& key) {
    // The raw key runs to its closing quote; only a key with an escape needs decoding.
    const char* start = reinterpret_cast<const char*>(field.key().raw());
    const char* end = start;
    while (*end != '"' && *end != '\\')
        ++end;
    if (*end == '"') {
        key = std::string_view(start, static_cast<std::size_t>(end - start));
        return simdjson::SUCCESS;
    }
    // The decoded key lies in the parser's own buffer, not in the row's text, so it holds only
    // until that parser starts on another text. `made` copies the names before then.
    return field.unescaped_key().get(key);
}

// Walks the value down to its leaves, because the on-demand parser finds errors only in what is
// visited; a broken value deep inside would otherwise be stored and decode to null later. The walk
// also leaves the document just past the value, which `endOfContainer` depends on.
simdjson::error_code LocalRowReader::checkValue(ondemand::value value) {
    ondemand::json_type type;
    if (const auto error = value.type().get(type)) return error;
    switch (type) {
    case ondemand::json_type::object: {
        ondemand::object object;
        if (const auto error = value.get_object().get(object)) return error;
        for (auto entry : object) {
            ondemand::field field;
            std::string_view key;
            if (const auto error = std::move(entry).get(field)) return error;
            if (const auto error = keyOf(field, key)) return error;
            if (const auto error = checkValue(field.value())) return error;
        }
        return simdjson::SUCCESS;
    }
    case ondemand::json_type::array: {
        ondemand::array array;
        if (const auto error = value.get_array().get(array)) return error;
        for (auto entry : array) {
            ondemand::value item;
            if (const auto error = std::move(entry).get(item)) return error;
            if (const auto error = checkValue(item)) return error;
        }
        return simdjson::SUCCESS;
    }
    case ondemand::json_type::string: {
        // The parse's first stage has checked the text's UTF-8 and that no control character stands
        // unescaped; only a text with an escape has more to check, its escapes.
        const std::string_view raw = value.raw_json_token();
        if (!std::memchr(raw.data(), '\\', raw.size())) return simdjson::SUCCESS;
        return value.get_string().error();
    }
    case ondemand::json_type::number:
        return value.get_number().error();
    case ondemand::json_type::boolean:
        return value.get_bool().error();
    case ondemand::json_type::null: {
        bool isNull = false;
        if (const auto error = value.is_null().get(isNull)) return error;
        // The type is told from the first character alone, so a token that merely begins like null
        // has to end as an error.
        return isNull ? simdjson::SUCCESS : simdjson::INCORRECT_TYPE;
    }
    }
    return simdjson::INCORRECT_TYPE;
}

// Works only once the object or list has been walked to its end, when the document stands at the
// next token. In `{"a":1} ,` that is the comma, and stepping back over the space gives the
// position after the brace. The closing bracket stops the loop at the latest.
simdjson::error_code LocalRowReader::endOfContainer(ondemand::document& document, const char*& end) {
    const char* next = nullptr;
    if (const auto error = document.current_location().get(next)) return error;
    end = next;
    while (isJsonSpace(end[-1]))
        --end;
    return simdjson::SUCCESS;
}

simdjson::error_code LocalRowReader::readValue(ondemand::document& document, ondemand::value value, const char* base,
                                               LocalRow::Span& span, bool payload) {
    ondemand::json_type type;
    if (const auto error = value.type().get(type)) return error;
    // Taken before the value is read, since reading moves the parser on. For an object or list
    // just its start is used; the end is found after the walk.
    const std::string_view token = value.raw_json_token();
    const char* start = token.data();
    const char* end = nullptr;
    LocalValueKind kind = LocalValueKind::null;
    switch (type) {
    case ondemand::json_type::object:
        // The payload's fields are recorded one level deep: the inner call passes false, so a
        // field named `payload` inside it is an ordinary value. Each of those calls checks its
        // value, so the payload needs no `checkValue` of its own.
        if (payload) {
            ondemand::object object;
            if (const auto error = value.get_object().get(object)) return error;
            for (auto entry : object) {
                ondemand::field field;
                std::string_view key;
                LocalRow::Span fieldSpan{};
                if (const auto error = std::move(entry).get(field)) return error;
                if (const auto error = keyOf(field, key)) return error;
                if (const auto error = readValue(document, field.value(), base, fieldSpan, false)) return error;
                payloadFields_.push_back(key);
                payloadSpans_.push_back(fieldSpan);
            }
        } else if (const auto error = checkValue(value)) {
            return error;
        }
        if (const auto error = endOfContainer(document, end)) return error;
        kind = LocalValueKind::object;
        break;
    case ondemand::json_type::array:
        if (const auto error = checkValue(value)) return error;
        if (const auto error = endOfContainer(document, end)) return error;
        kind = LocalValueKind::array;
        break;
    default: {
        if (const auto error = checkValue(value)) return error;
        const std::string_view raw = withoutTrailingSpace(token);
        end = raw.data() + raw.size();
        kind = type == ondemand::json_type::string
                   ? (std::memchr(raw.data(), '\\', raw.size()) ? LocalValueKind::escapedText : LocalValueKind::text)
               : type == ondemand::json_type::number  ? LocalValueKind::number
               : type == ondemand::json_type::boolean ? LocalValueKind::boolean
                                                      : LocalValueKind::null;
        break;
    }
    }
    // Kept as an offset rather than a pointer, so the span does not depend on where the row's text
    // lies in memory.
    span = spanOf(static_cast<std::size_t>(start - base), static_cast<std::size_t>(end - start), kind);
    return simdjson::SUCCESS;
}

LocalRow::Span LocalRowReader::spanOf(std::size_t offset, std::size_t length, LocalValueKind kind) {
    // Only noted here; `made` refuses the row. The mask below keeps the excess bits of the length
    // from changing the kind.
    if (length > maxSpanLength) tooLarge_ = true;
    return {static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(length & maxSpanLength) |
                                                    (static_cast<std::uint32_t>(kind) << LocalRow::kindShift)};
}

void LocalRowReader::takeFields(const LocalRowLayout& layout, const char* base, std::uint32_t valueOffset) {
    fields_.clear();
    spans_.clear();
    payloadFields_.clear();
    payloadSpans_.clear();
    tooLarge_ = false;
    const char* value = base + valueOffset;
    const auto take = [&](const std::vector<LocalRowLayout::Place>& places, std::vector<std::string_view>& names,
                          std::vector<LocalRow::Span>& spans) {
        for (const auto& place : places) {
            names.emplace_back(value + place.name, place.nameLength);
            // Places count from the value's start and spans from the row's, hence the added
            // offset: a field value at 8 in a row whose value begins at 6 gets the offset 14.
            spans.push_back(spanOf(valueOffset + std::size_t{place.value}, place.valueLength,
                                   writtenLocalValueKind(std::string_view(value + place.value, place.valueLength))));
        }
    };
    take(layout.fields, fields_, spans_);
    take(layout.payloadFields, payloadFields_, payloadSpans_);
}

simdjson::error_code LocalRowReader::readFields(ondemand::document& document, ondemand::object row, const char* base) {
    // The lists still hold views from the previous row, or half a row if that one failed, so they
    // are emptied before anything is read.
    fields_.clear();
    spans_.clear();
    payloadFields_.clear();
    payloadSpans_.clear();
    tooLarge_ = false;
    for (auto entry : row) {
        ondemand::field field;
        std::string_view key;
        LocalRow::Span span{};
        if (const auto error = std::move(entry).get(field)) return error;
        if (const auto error = keyOf(field, key)) return error;
        // The last `payload` is the row's (as the decoded row keeps it).
        const bool payload = key == "payload";
        // Both occurrences stay among the row's fields, where `lastPosition` finds the later one,
        // so the payload's lists must be from the later one too. If that one is not an object,
        // they stay empty.
        if (payload) {
            payloadFields_.clear();
            payloadSpans_.clear();
        }
        if (const auto error = readValue(document, field.value(), base, span, payload)) return error;
        fields_.push_back(key);
        spans_.push_back(span);
    }
    return simdjson::SUCCESS;
}

FailureOr<LocalRow> LocalRowReader::made(LocalRow row, const LocalRow* alike) {
    if (tooLarge_) return GenericFailure(QStringLiteral("a row value is larger than the store keeps"));
    // Tries the shape of the given row, then the last one made, and builds a new one only if
    // neither has these names in this order. Shapes are constant, so rows can share them.
    if (alike && alike->shape_->holds(fields_, payloadFields_))
        row.shape_ = alike->shape_;
    else if (lastShape_ && lastShape_->holds(fields_, payloadFields_))
        row.shape_ = lastShape_;
    else
        row.shape_ = std::make_shared<const LocalRowShape>(
            std::vector<std::string>(fields_.begin(), fields_.end()),
            std::vector<std::string>(payloadFields_.begin(), payloadFields_.end()));
    lastShape_ = row.shape_;
    // The row's own spans come first and the payload's after them in one array; `payloadField`
    // counts on this order.
    row.spans_ = std::make_unique<LocalRow::Span[]>(spans_.size() + payloadSpans_.size());
    std::copy(spans_.begin(), spans_.end(), row.spans_.get());
    std::copy(payloadSpans_.begin(), payloadSpans_.end(), row.spans_.get() + spans_.size());
    return row;
}

// The spans must have been read with the start of `loadedText` as their base, because
// `LocalRow::at` cuts values out of the row's text by those offsets.
FailureOr<LocalRow> LocalRowReader::loadedRow(std::string id, std::string_view loadedText, std::uint32_t valueOffset) {
    LocalRow row;
    row.id_ = std::move(id);
    row.loadedText_ = loadedText;
    row.valueOffset_ = valueOffset;
    return made(std::move(row), nullptr);
}

FailureOr<LocalRow> LocalRowReader::writtenRow(std::string id, std::string ownText, std::uint32_t valueOffset,
                                               const LocalRow* alike) {
    LocalRow row;
    row.id_ = std::move(id);
    // The names gathered by the reader are still views into this text when `made` compares and
    // copies them. Moving the string keeps its characters in place; a copy that let the original
    // go would leave the views dangling.
    row.ownText_ = std::move(ownText);
    row.valueOffset_ = valueOffset;
    return made(std::move(row), alike);
}

} // namespace morvik
