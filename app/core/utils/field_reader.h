#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/json.h"
#include "morvik/platform/document_value.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// How a reader treats a field that holds another type than the record expects. Both read it as the
// default and remember the first such field; a tolerant reader still gives its record, a strict one
// gives the failure of the whole record instead.
enum class FieldReadMode { tolerant, strict };

// What a field was read as.
enum class FieldKind { text, boolean, integer, number, time, list, map };

// How a number that is not whole reads where a whole number is asked for.
enum class RealNumbers { wrongType, cutToWhole };

// What a list of texts makes of an element that is no text: its text form, or a wrong field.
enum class ListElements { asText, textOnly };

// The first field of a record that held another type than the one asked for.
struct WrongField {
    QString key;
    FieldKind expected = FieldKind::text;
    QString found; // the source's name of the type it held

    bool operator==(const WrongField&) const = default;
};

// The failure for a stored record with a wrong field: "\"title\" is not a text".
Failure wrongFieldFailure(const WrongField& field);
// The same text as a ServerFailure: how a register's repository reports a stored record it cannot read.
Failure serverWrongFieldFailure(const WrongField& field);

// The fields of a JSON object. Times are ISO-8601 text.
struct JsonFields {
    using Map = Json;
    using Value = Json;

    // `from` is where a document's search begins (see DocumentMap::find); a JSON object has its own index.
    static const Value* find(const Map& map, const char* key, qsizetype& from);
    static bool isNull(const Value& value) { return value.is_null(); }
    static QString typeName(const Value& value);
    static std::optional<QString> text(const Value& value);
    static std::optional<bool> boolean(const Value& value);
    static bool isNumber(const Value& value) { return value.is_number(); }
    static bool isWhole(const Value& value) { return value.is_number_integer(); }
    static qint64 whole(const Value& value);
    static double number(const Value& value);
    static bool isTime(const Value& value) { return value.is_string(); }
    // Nothing for text that is no ISO-8601 date-time.
    static std::optional<QDateTime> time(const Value& value);
    static std::optional<PreciseDateTime> preciseTime(const Value& value);
    static const Map* map(const Value& value) { return value.is_object() ? &value : nullptr; }
    static bool isList(const Value& value) { return value.is_array(); }
    // Each element as its text (jsonValueText); never a wrong type.
    static std::optional<QStringList> textList(const Value& value);
    // The first element of a list that is no text, if any.
    static const Value* firstNonText(const Value& list);
    static Map emptyMap() { return Json::object(); }
};

// The fields of a document. Times are timestamps.
struct DocumentFields {
    using Map = DocumentMap;
    using Value = DocumentValue;

    static const Value* find(const Map& map, const char* key, qsizetype& from);
    static bool isNull(const Value& value) { return value.isNull(); }
    static QString typeName(const Value& value) { return DocumentValue::typeName(value.type()); }
    static std::optional<QString> text(const Value& value);
    static std::optional<bool> boolean(const Value& value);
    static bool isNumber(const Value& value) { return value.isNumber(); }
    static bool isWhole(const Value& value) { return value.isInteger(); }
    static qint64 whole(const Value& value) { return value.toInteger(); }
    static double number(const Value& value) { return value.toNumber(); }
    static bool isTime(const Value& value) { return value.isTimestamp(); }
    static std::optional<QDateTime> time(const Value& value);
    static std::optional<PreciseDateTime> preciseTime(const Value& value);
    static const Map* map(const Value& value) { return value.isMap() ? &value.toMap() : nullptr; }
    static bool isList(const Value& value) { return value.isList(); }
    // Text elements as they are, others as their JSON text; never a wrong type.
    static std::optional<QStringList> textList(const Value& value);
    // The first element of a list that is no text, if any.
    static const Value* firstNonText(const Value& list);
    static Map emptyMap() { return {}; }
};

// Reads the fields of one record, from a JSON object or a document: a missing or null field gives the
// default; a field of another type gives the default and is remembered (the first one) as the record's
// error. `result` ends the reading: the record, or (strict) the failure of the record.
template <class Source> class BasicFieldReader {
public:
    using Map = typename Source::Map;
    using Value = typename Source::Value;

    explicit BasicFieldReader(const Map& map, FieldReadMode mode = FieldReadMode::tolerant) : map_(map), mode_(mode) {}

    // The value under `key`, or none when it is missing or null.
    const Value* value(const char* key) const;
    bool has(const char* key) const { return value(key) != nullptr; }

    QString text(const char* key, const QString& fallback = {});
    std::optional<QString> optionalText(const char* key);
    bool flag(const char* key, bool fallback = false);
    std::optional<bool> optionalFlag(const char* key);
    // A whole number; a real is a wrong type unless `reals` cuts it to its whole part.
    qint64 integer(const char* key, qint64 fallback = 0, RealNumbers reals = RealNumbers::wrongType);
    std::optional<qint64> optionalInteger(const char* key, RealNumbers reals = RealNumbers::wrongType);
    // Any number, as a real.
    double number(const char* key, double fallback = 0);
    std::optional<double> optionalNumber(const char* key);
    // A time as the source holds one; a value of the time's type that is no time gives the default.
    QDateTime time(const char* key, const QDateTime& fallback);
    std::optional<QDateTime> optionalTime(const char* key);
    // A time stored either way: as the source's time, or as ISO-8601 text; none when missing or when
    // the value is neither (text that does not parse included). Never a wrong field.
    std::optional<QDateTime> optionalTimeOrText(const char* key);
    // A time to the microsecond; a value of the time's type that is no time (text that does not parse)
    // is a wrong field too.
    std::optional<PreciseDateTime> optionalPreciseTime(const char* key);
    // Required fields of a record's JSON form: missing or null is a wrong field as well.
    QString requiredText(const char* key);
    qint64 requiredInteger(const char* key, RealNumbers reals = RealNumbers::wrongType);
    double requiredNumber(const char* key);
    bool requiredFlag(const char* key);
    PreciseDateTime requiredPreciseTime(const char* key);
    // A field the record's form always holds, null for none: missing is a wrong field.
    std::optional<PreciseDateTime> nullablePreciseTime(const char* key);
    // Each element of a list as text; empty when missing.
    QStringList textList(const char* key, ListElements elements = ListElements::asText);
    // A copy of a nested object, or an empty one when missing.
    Map map(const char* key);
    // The nested object itself, or none when it is missing or of another type (then a wrong field).
    const Map* mapIn(const char* key);
    // Checks the type of a field the record does not keep.
    void expect(const char* key, FieldKind kind);

    const std::optional<WrongField>& wrongField() const { return wrongField_; }
    // The record's error in the stored records' wording (wrongFieldFailure).
    std::optional<Failure> error() const;

    // The record read; in strict mode the failure when a field held another type.
    template <class Record> FailureOr<Record> result(Record record) const {
        if (mode_ == FieldReadMode::strict && wrongField_) return wrongFieldFailure(*wrongField_);
        return record;
    }
    // The same with the failure in the record's own wording (`failureOf(const WrongField&)`).
    template <class Record, class FailureOfField>
    FailureOr<Record> result(Record record, FailureOfField&& failureOf) const {
        if (mode_ == FieldReadMode::strict && wrongField_) return failureOf(*wrongField_);
        return record;
    }

private:
    void wrong(const char* key, FieldKind expected, const Value& found);
    // Records a required field that is missing or null; whether it is there.
    bool require(const char* key, FieldKind expected);
    // The field under `key` as stored (null included), or none: the last key asked for is answered again
    // without a search, as a required or optional read asks for it twice.
    const Value* stored(const char* key) const;

    const Map& map_;
    FieldReadMode mode_;
    std::optional<WrongField> wrongField_;
    // Where the next field's search begins: records read their fields mostly in the order they were written.
    mutable qsizetype searchFrom_ = 0;
    // The last key asked for (when short enough to keep) and what its search found.
    mutable char lastKey_[32] = {};
    mutable const Value* lastStored_ = nullptr;
    // After a document's first missing field, a mark for each field name held (by its length and end
    // letters), so most missing fields are known without looking through every field.
    mutable quint64 heldNames_[2] = {};
    mutable bool heldNamesMarked_ = false;
};

extern template class BasicFieldReader<JsonFields>;
extern template class BasicFieldReader<DocumentFields>;

// The fields of a document that keeps its times as ISO-8601 text, as a record written from its JSON form
// does: a timestamp there is a wrong type. Reads such a document without making its JSON form first.
struct DocumentTextTimeFields : DocumentFields {
    static bool isTime(const Value& value) { return value.isText(); }
    static std::optional<QDateTime> time(const Value& value);
    static std::optional<PreciseDateTime> preciseTime(const Value& value);
};

using JsonFieldReader = BasicFieldReader<JsonFields>;
using DocumentFieldReader = BasicFieldReader<DocumentFields>;
using DocumentTextTimeFieldReader = BasicFieldReader<DocumentTextTimeFields>;

} // namespace morvik
