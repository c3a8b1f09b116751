/*
 * Reads typed fields out of a record held as a JSON object or a document, and remembers the first
 * one of another type. A Source struct supplies the search, type tests and conversions, and one
 * reader template works over them. Typed reads pass through value(), which drops nulls, and
 * stored(), which searches the map and keeps its last answer; a mismatch goes to wrong(). A
 * mismatch still gives a default, so callers learn of it through result(), error() or wrongField()
 * after the last read. The reader refers to the caller's map and keeps pointers into it, so the
 * map must outlive it unchanged.
 */
#include "app/core/utils/field_reader.h"

#include "app/core/utils/date_time_text.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace morvik {

namespace {

QString expectedName(FieldKind kind) {
    switch (kind) {
    case FieldKind::text:
        return QStringLiteral("a text");
    case FieldKind::boolean:
        return QStringLiteral("a boolean");
    case FieldKind::integer:
        return QStringLiteral("a whole number");
    case FieldKind::number:
        return QStringLiteral("a number");
    case FieldKind::time:
        return QStringLiteral("a date-time");
    case FieldKind::list:
        return QStringLiteral("a list");
    case FieldKind::map:
        return QStringLiteral("an object");
    }
    return {};
}

// One of 128 marks for a field name, from its length and its first and last code units.
unsigned fieldNameMark(std::size_t length, char16_t first, char16_t last) {
    // For "name" this is 4 * 31 + 110 * 7 + 101 = 995, which gives mark 99. Equal names have equal
    // marks, but different names may share one, so a mark can rule a name out and cannot prove
    // that it is held.
    return unsigned(length * 31u + first * 7u + last) % 128u;
}

// Toward zero, held to the range; not-a-number reads as zero.
qint64 cutToWhole(double value) {
    if (std::isnan(value)) return 0;
    // A little under 2^63 (about 9.223e18), so the cast below stays in range; casting a double
    // that qint64 cannot hold is undefined. Inside the range the fraction is dropped: 2.9 gives 2
    // and -2.9 gives -2.
    constexpr double limit = 9.2e18;
    if (value >= limit) return std::numeric_limits<qint64>::max();
    if (value <= -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

} // namespace

Failure wrongFieldFailure(const WrongField& field) {
    // The two-argument arg() fills both places in one pass, so a key that itself contains "%2" is
    // kept as it is. The type that was found is not part of the text.
    return GenericFailure(QStringLiteral("\"%1\" is not %2").arg(field.key, expectedName(field.expected)));
}

Failure serverWrongFieldFailure(const WrongField& field) {
    return ServerFailure(wrongFieldFailure(field).message);
}

// JSON objects.

const Json* JsonFields::find(const Json& map, const char* key, qsizetype&) {
    // A record that is not an object reads as one with every field missing, not as a wrong type.
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

QString JsonFields::typeName(const Json& value) {
    return QString::fromLatin1(value.type_name());
}

std::optional<QString> JsonFields::text(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return fromStd(value.get_ref<const std::string&>());
}

std::optional<bool> JsonFields::boolean(const Json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

qint64 JsonFields::whole(const Json& value) {
    // The JSON library keeps unsigned numbers apart from signed ones, and one above the qint64
    // range would wrap to a negative in a plain conversion. It is held at the largest value
    // instead: 18446744073709551615 reads as 9223372036854775807.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
        return unsignedValue > max ? std::numeric_limits<qint64>::max() : static_cast<qint64>(unsignedValue);
    }
    return value.get<qint64>();
}

double JsonFields::number(const Json& value) {
    return value.get<double>();
}

std::optional<PreciseDateTime> JsonFields::preciseTime(const Json& value) {
    const auto textValue = text(value);
    return textValue ? parsePreciseIsoDateTime(*textValue) : std::nullopt;
}

std::optional<QDateTime> JsonFields::time(const Json& value) {
    const auto textValue = text(value);
    return textValue ? parseIsoDateTime(*textValue) : std::nullopt;
}

std::optional<QStringList> JsonFields::textList(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    QStringList list;
    list.reserve(static_cast<qsizetype>(value.size()));
    for (const Json& item : value)
        list << jsonValueText(item);
    return list;
}

// Expects a list, which textList() checks first: a loop over another Json would visit an object's
// members or a lone value itself.
const Json* JsonFields::firstNonText(const Json& list) {
    for (const Json& item : list)
        if (!item.is_string()) return &item;
    return nullptr;
}

// Documents.

const DocumentValue* DocumentFields::find(const DocumentMap& map, const char* key, qsizetype& from) {
    return map.find(QLatin1StringView(key), from);
}

std::optional<QString> DocumentFields::text(const DocumentValue& value) {
    if (!value.isText()) return std::nullopt;
    return value.toText();
}

std::optional<bool> DocumentFields::boolean(const DocumentValue& value) {
    if (!value.isBool()) return std::nullopt;
    return value.toBool();
}

std::optional<PreciseDateTime> DocumentFields::preciseTime(const DocumentValue& value) {
    if (!value.isTimestamp()) return std::nullopt;
    const Timestamp at = value.toTimestamp();
    return PreciseDateTime(at.toDateTime(), at.extraMicroseconds());
}

std::optional<QDateTime> DocumentFields::time(const DocumentValue& value) {
    if (!value.isTimestamp()) return std::nullopt;
    return value.toTimestamp().toDateTime();
}

// Hides the DocumentFields function of the same name. The reader calls it through Source, so the
// choice is made at compile time and a timestamp gives none here.
std::optional<PreciseDateTime> DocumentTextTimeFields::preciseTime(const DocumentValue& value) {
    return value.isText() ? parsePreciseIsoDateTime(value.toText()) : std::nullopt;
}

std::optional<QDateTime> DocumentTextTimeFields::time(const DocumentValue& value) {
    return value.isText() ? parseIsoDateTime(value.toText()) : std::nullopt;
}

const DocumentValue* DocumentFields::firstNonText(const DocumentValue& list) {
    for (const DocumentValue& item : list.toList())
        if (!item.isText()) return &item;
    return nullptr;
}

std::optional<QStringList> DocumentFields::textList(const DocumentValue& value) {
    if (!value.isList()) return std::nullopt;
    QStringList list;
    list.reserve(static_cast<qsizetype>(value.toList().size()));
    // Elements that are not text go through JSON first, so they get the same wording as in a list
    // read from a JSON record.
    for (const DocumentValue& item : value.toList())
        list << (item.isText() ? item.toText() : jsonValueText(documentValueToJson(item)));
    return list;
}

// The reader.

template <class Source> const typename Source::Value* BasicFieldReader<Source>::stored(const char* key) const {
    // An empty lastKey_ means that no key is kept, so an empty key is searched for each time. A
    // kept miss counts as an answer too: lastStored_ is then null and is returned without a
    // search.
    if (lastKey_[0] != '\0' && std::strcmp(key, lastKey_) == 0) return lastStored_;
    const std::size_t length = std::strlen(key);
    lastStored_ = nullptr;
    // Holds for DocumentTextTimeFields as well, since it derives from DocumentFields.
    if constexpr (std::is_base_of_v<DocumentFields, Source>) {
        // The casts to unsigned char make a byte of 128 or more equal to the Latin-1 code unit in
        // a held name. A negative char would give another mark, and a field that is present would
        // read as missing.
        const unsigned mark = length == 0 ? 0u
                                          : fieldNameMark(length, static_cast<unsigned char>(key[0]),
                                                          static_cast<unsigned char>(key[length - 1]));
        // Until the first miss every new key is searched for. After it, a clear bit proves the
        // name absent, while a set bit still needs the search because marks can collide. Mark 99
        // is bit 35 of the second word.
        if (!heldNamesMarked_ || (heldNames_[mark / 64] >> (mark % 64) & 1u) != 0) {
            lastStored_ = Source::find(map_, key, searchFrom_);
            // The marks are built once, at the first miss, so a record that holds all the fields
            // asked for never pays for this pass. They are not renewed, which is one reason the
            // map must not change during reading.
            if (!lastStored_ && !heldNamesMarked_) {
                for (const DocumentMap::Entry& entry : map_) {
                    const qsizetype size = entry.name.size();
                    const unsigned held = size == 0 ? 0u
                                                    : fieldNameMark(std::size_t(size), entry.name.front().unicode(),
                                                                    entry.name.back().unicode());
                    heldNames_[held / 64] |= quint64(1) << (held % 64);
                }
                heldNamesMarked_ = true;
            }
        }
    } else {
        lastStored_ = Source::find(map_, key, searchFrom_);
    }
    // Up to 31 characters fit with the terminator. A longer key must clear lastKey_, or the key
    // kept before it would be answered with this key's result.
    if (length < sizeof lastKey_)
        std::memcpy(lastKey_, key, length + 1);
    else
        lastKey_[0] = '\0';
    return lastStored_;
}

template <class Source> const typename Source::Value* BasicFieldReader<Source>::value(const char* key) const {
    const Value* found = stored(key);
    return found && !Source::isNull(*found) ? found : nullptr;
}

template <class Source> void BasicFieldReader<Source>::wrong(const char* key, FieldKind expected, const Value& found) {
    // Later mismatches are dropped, so the order in which a record reads its fields decides which
    // one is reported.
    if (!wrongField_) wrongField_ = WrongField{QString::fromUtf8(key), expected, Source::typeName(found)};
}

template <class Source> std::optional<Failure> BasicFieldReader<Source>::error() const {
    if (!wrongField_) return std::nullopt;
    return wrongFieldFailure(*wrongField_);
}

template <class Source> std::optional<QString> BasicFieldReader<Source>::optionalText(const char* key) {
    const Value* found = value(key);
    if (!found) return std::nullopt;
    // A wrong type gives none just as a missing field does; only wrongField_ tells them apart.
    auto read = Source::text(*found);
    if (!read) wrong(key, FieldKind::text, *found);
    return read;
}

template <class Source> QString BasicFieldReader<Source>::text(const char* key, const QString& fallback) {
    return optionalText(key).value_or(fallback);
}

template <class Source> std::optional<bool> BasicFieldReader<Source>::optionalFlag(const char* key) {
    const Value* found = value(key);
    if (!found) return std::nullopt;
    auto read = Source::boolean(*found);
    if (!read) wrong(key, FieldKind::boolean, *found);
    return read;
}

template <class Source> bool BasicFieldReader<Source>::flag(const char* key, bool fallback) {
    return optionalFlag(key).value_or(fallback);
}

template <class Source>
std::optional<qint64> BasicFieldReader<Source>::optionalInteger(const char* key, RealNumbers reals) {
    const Value* found = value(key);
    if (!found) return std::nullopt;
    // Whole means stored as an integer: a JSON 2.0 is a real and by default a wrong field,
    // although it has no fraction.
    if (Source::isWhole(*found)) return Source::whole(*found);
    if (reals == RealNumbers::cutToWhole && Source::isNumber(*found)) return cutToWhole(Source::number(*found));
    wrong(key, FieldKind::integer, *found);
    return std::nullopt;
}

template <class Source> qint64 BasicFieldReader<Source>::integer(const char* key, qint64 fallback, RealNumbers reals) {
    return optionalInteger(key, reals).value_or(fallback);
}

template <class Source> std::optional<double> BasicFieldReader<Source>::optionalNumber(const char* key) {
    const Value* found = value(key);
    if (!found) return std::nullopt;
    if (Source::isNumber(*found)) return Source::number(*found);
    wrong(key, FieldKind::number, *found);
    return std::nullopt;
}

template <class Source> double BasicFieldReader<Source>::number(const char* key, double fallback) {
    return optionalNumber(key).value_or(fallback);
}

template <class Source> std::optional<QDateTime> BasicFieldReader<Source>::optionalTime(const char* key) {
    const Value* found = value(key);
    if (!found) return std::nullopt;
    if (!Source::isTime(*found)) {
        wrong(key, FieldKind::time, *found);
        return std::nullopt;
    }
    return Source::time(*found);
}

template <class Source> std::optional<QDateTime> BasicFieldReader<Source>::optionalTimeOrText(const char* key) {
    const Value* found = value(key);
    if (!found) return std::nullopt;
    if (Source::isTime(*found)) return Source::time(*found);
    if (const std::optional<QString> text = Source::text(*found)) return parseIsoDateTime(*text);
    return std::nullopt;
}

template <class Source> std::optional<PreciseDateTime> BasicFieldReader<Source>::optionalPreciseTime(const char* key) {
    const Value* found = value(key);
    if (!found) return std::nullopt;
    auto read = Source::isTime(*found) ? Source::preciseTime(*found) : std::nullopt;
    if (!read) wrong(key, FieldKind::time, *found);
    return read;
}

template <class Source> bool BasicFieldReader<Source>::require(const char* key, FieldKind expected) {
    // Only missing and null are caught here. A field of another type passes, and the typed read
    // that follows in the caller records it.
    if (value(key)) return true;
    if (!wrongField_) {
        // value() gives none for both null and missing, so the stored field is asked for again to
        // tell which it was.
        const bool present = stored(key) != nullptr;
        wrongField_ =
            WrongField{QString::fromUtf8(key), expected, present ? QStringLiteral("null") : QStringLiteral("missing")};
    }
    return false;
}

template <class Source> QString BasicFieldReader<Source>::requiredText(const char* key) {
    return require(key, FieldKind::text) ? text(key) : QString();
}

template <class Source> bool BasicFieldReader<Source>::requiredFlag(const char* key) {
    return require(key, FieldKind::boolean) && flag(key);
}

template <class Source> qint64 BasicFieldReader<Source>::requiredInteger(const char* key, RealNumbers reals) {
    return require(key, FieldKind::integer) ? integer(key, 0, reals) : 0;
}

template <class Source> double BasicFieldReader<Source>::requiredNumber(const char* key) {
    return require(key, FieldKind::number) ? number(key) : 0;
}

template <class Source> PreciseDateTime BasicFieldReader<Source>::requiredPreciseTime(const char* key) {
    return require(key, FieldKind::time) ? optionalPreciseTime(key).value_or(PreciseDateTime()) : PreciseDateTime();
}

template <class Source> std::optional<PreciseDateTime> BasicFieldReader<Source>::nullablePreciseTime(const char* key) {
    // A stored null passes this test and reads as none with no error, which is what sets it apart
    // from requiredPreciseTime().
    if (stored(key)) return optionalPreciseTime(key);
    require(key, FieldKind::time);
    return std::nullopt;
}

template <class Source> QDateTime BasicFieldReader<Source>::time(const char* key, const QDateTime& fallback) {
    return optionalTime(key).value_or(fallback);
}

template <class Source> QStringList BasicFieldReader<Source>::textList(const char* key, ListElements elements) {
    const Value* found = value(key);
    if (!found) return {};
    if (elements == ListElements::textOnly && Source::isList(*found)) {
        // The list's key is recorded with the element's type, and the good elements are given up
        // too: ["a", 5] under "tags" gives an empty list and the failure "tags" is not a text.
        if (const Value* other = Source::firstNonText(*found)) {
            wrong(key, FieldKind::text, *other);
            return {};
        }
    }
    auto read = Source::textList(*found);
    if (!read) {
        wrong(key, FieldKind::list, *found);
        return {};
    }
    return std::move(*read);
}

template <class Source> const typename Source::Map* BasicFieldReader<Source>::mapIn(const char* key) {
    // The pointer given back leads into the record itself, so it is good only as long as the
    // record is; map() gives a copy that has no such tie.
    const Value* found = value(key);
    if (!found) return nullptr;
    const Map* read = Source::map(*found);
    if (!read) wrong(key, FieldKind::map, *found);
    return read;
}

template <class Source> typename Source::Map BasicFieldReader<Source>::map(const char* key) {
    const Map* read = mapIn(key);
    return read ? *read : Source::emptyMap();
}

// The values read are thrown away; the calls are made for the wrong field they may record.
// Integers use the default treatment of reals, so 2.5 is a wrong field here, while a missing or
// null field passes.
template <class Source> void BasicFieldReader<Source>::expect(const char* key, FieldKind kind) {
    switch (kind) {
    case FieldKind::text:
        (void)optionalText(key);
        return;
    case FieldKind::boolean:
        (void)optionalFlag(key);
        return;
    case FieldKind::integer:
        (void)optionalInteger(key);
        return;
    case FieldKind::number:
        (void)optionalNumber(key);
        return;
    case FieldKind::time:
        (void)optionalTime(key);
        return;
    case FieldKind::list:
        (void)textList(key);
        return;
    case FieldKind::map:
        if (const Value* found = value(key); found && !Source::map(*found)) wrong(key, FieldKind::map, *found);
        return;
    }
}

// The member templates are defined in this source file, so each Source needs its instantiation
// here; a new one without it would fail to link.
template class BasicFieldReader<JsonFields>;
template class BasicFieldReader<DocumentFields>;
template class BasicFieldReader<DocumentTextTimeFields>;

} // namespace morvik
