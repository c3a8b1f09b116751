/*
 * Writes document values as compact JSON at the end of a std::string, without building a JSON tree
 * for them first; only reals and field values take the way through the JSON library. Lists and
 * maps recurse through jsonTextAppendValue(), which hands the caller's timestamp appender down to
 * every level. The functions only append, so a caller can put a larger text together from several
 * calls.
 */
#include "morvik/platform/document_json_text.h"

#include <algorithm>
#include <charconv>

namespace morvik {

namespace {

// UTF-8 bytes escaped as the JSON library's compact dump escapes them (control characters, '"' and '\\').
void jsonTextAppendEscapedUtf8(std::string& text, const char* bytes, qsizetype size) {
    static constexpr char hex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < size; ++i) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there,
        // pass the test for below 0x20 and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(bytes[i]);
        switch (byte) {
        case '\b':
            text += "\\b";
            break;
        case '\t':
            text += "\\t";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\f':
            text += "\\f";
            break;
        case '\r':
            text += "\\r";
            break;
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        default:
            if (byte < 0x20) {
                text += "\\u00";
                text += hex[byte >> 4];
                text += hex[byte & 0xF];
            } else {
                text += static_cast<char>(byte);
            }
        }
    }
}

void jsonTextAppendInteger(std::string& text, qint64 value) {
    // The longest qint64, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. to_chars writes no terminating zero, hence the append up to written.ptr.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, written.ptr);
}

void jsonTextAppendValue(std::string& text, const DocumentValue& value,
                         const TimestampJsonTextAppender& appendTimestamp) {
    // There is no default branch: a new value type would append nothing, and so break the JSON
    // around it, until it gets a case here.
    switch (value.type()) {
    case DocumentValue::Type::null:
        text += "null";
        return;
    case DocumentValue::Type::boolean:
        text += value.toBool() ? "true" : "false";
        return;
    case DocumentValue::Type::integer:
        jsonTextAppendInteger(text, value.toInteger());
        return;
    case DocumentValue::Type::text:
        appendJsonStringText(text, value.toText());
        return;
    case DocumentValue::Type::timestamp: {
        const Timestamp at = value.toTimestamp();
        // The caller's appender replaces the whole value, so it must write one complete JSON value
        // itself. Without it, 5 seconds and 7 nanoseconds become
        // {"$timestamp":{"seconds":5,"nanoseconds":7}}.
        if (appendTimestamp) return appendTimestamp(text, at);
        text += "{\"$timestamp\":{\"seconds\":";
        jsonTextAppendInteger(text, at.seconds());
        text += ",\"nanoseconds\":";
        jsonTextAppendInteger(text, at.nanoseconds());
        text += "}}";
        return;
    }
    case DocumentValue::Type::list: {
        text += '[';
        bool first = true;
        for (const DocumentValue& element : value.toList()) {
            if (!first) text += ',';
            first = false;
            jsonTextAppendValue(text, element, appendTimestamp);
        }
        text += ']';
        return;
    }
    case DocumentValue::Type::map:
        appendDocumentMapJsonText(text, value.toMap(), appendTimestamp);
        return;
    case DocumentValue::Type::real:
    case DocumentValue::Type::fieldValue:
        // Rare in stored data; the library's own number form keeps the text the same.
        text += documentValueToJson(value).dump();
        return;
    }
}

} // namespace

void appendDocumentValueJsonText(std::string& text, const DocumentValue& value,
                                 const TimestampJsonTextAppender& appendTimestamp) {
    jsonTextAppendValue(text, value, appendTimestamp);
}

// Writes the quotes as well as the text, so an empty string gives "". Pure ASCII text is copied
// character by character, which saves the temporary UTF-8 array; a single character from 0x80 up
// sends the whole string through toUtf8().
void appendJsonStringText(std::string& text, const QString& value) {
    text += '"';
    const QChar* chars = value.constData();
    const qsizetype size = value.size();
    const bool ascii = std::all_of(chars, chars + size, [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        text.reserve(text.size() + static_cast<size_t>(size) + 1);
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = chars[i].unicode();
            if (c >= 0x20 && c != u'"' && c != u'\\') {
                text += static_cast<char>(c);
            } else {
                const char byte = static_cast<char>(c);
                // Goes through the same helper as the UTF-8 path, so that both paths escape a
                // character in the same way.
                jsonTextAppendEscapedUtf8(text, &byte, 1);
            }
        }
    } else {
        const QByteArray utf8 = value.toUtf8();
        jsonTextAppendEscapedUtf8(text, utf8.constData(), utf8.size());
    }
    text += '"';
}

// Entries are written in the order the map yields them, without sorting. Names are escaped like
// text values, and nested maps come back here through jsonTextAppendValue().
void appendDocumentMapJsonText(std::string& text, const DocumentMap& map,
                               const TimestampJsonTextAppender& appendTimestamp) {
    text += '{';
    bool first = true;
    for (const auto& entry : map) {
        if (!first) text += ',';
        first = false;
        appendJsonStringText(text, entry.name);
        text += ':';
        jsonTextAppendValue(text, entry.value, appendTimestamp);
    }
    text += '}';
}

} // namespace morvik
