#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <nlohmann/json.hpp>

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace morvik {

// A point in time as the document database keeps it: whole seconds since the Unix epoch (UTC) and
// the nanoseconds past them (always 0..999,999,999, also before 1970). It is not a JSON value.
class Timestamp {
public:
    constexpr Timestamp() = default;
    // Nanoseconds outside 0..999,999,999 are carried into the seconds.
    Timestamp(qint64 seconds, qint64 nanoseconds);

    static Timestamp fromMicrosSinceEpoch(qint64 micros);
    static Timestamp fromMillisSinceEpoch(qint64 millis);
    // `extraMicroseconds` (0..999) is the part below the millisecond that QDateTime cannot hold.
    // An invalid date-time gives the epoch.
    static Timestamp fromDateTime(const QDateTime& dateTime, int extraMicroseconds = 0);

    qint64 seconds() const { return seconds_; }
    qint32 nanoseconds() const { return nanoseconds_; }

    // Whole units since the epoch, rounded down (towards the past).
    qint64 toMicrosSinceEpoch() const;
    qint64 toMillisSinceEpoch() const;
    // The local date-time to the millisecond; `extraMicroseconds` gives the microseconds below it,
    // so isoDateTimeText(t.toDateTime(), t.extraMicroseconds()) shows every microsecond.
    QDateTime toDateTime() const;
    int extraMicroseconds() const { return (nanoseconds_ / 1000) % 1000; }

    // The range the service accepts: 0001-01-01T00:00:00Z to 9999-12-31T23:59:59.999999999Z.
    bool isInStoredRange() const;

    auto operator<=>(const Timestamp&) const = default;
    bool operator==(const Timestamp&) const = default;

private:
    qint64 seconds_ = 0;
    qint32 nanoseconds_ = 0;
};

class DocumentValue;
class FieldValue;

// A list value.
using DocumentList = std::vector<DocumentValue>;

// A map value and a document's data: field names to values, in insertion order. Two maps are equal
// when they hold the same fields with equal values, in whatever order.
class DocumentMap {
public:
    struct Entry;
    using const_iterator = std::vector<Entry>::const_iterator;

    DocumentMap();
    DocumentMap(std::initializer_list<std::pair<QString, DocumentValue>> fields);
    // Defined below Entry, which holds a value that holds maps: the entries' vector needs it complete.
    DocumentMap(const DocumentMap& other);
    DocumentMap(DocumentMap&& other) noexcept;
    DocumentMap& operator=(const DocumentMap& other);
    DocumentMap& operator=(DocumentMap&& other) noexcept;
    ~DocumentMap();

    bool isEmpty() const;
    qsizetype size() const;
    bool contains(const QString& name) const { return find(name) != nullptr; }
    // The field's value, or null when it is absent (contains() tells the two apart).
    const DocumentValue* find(const QString& name) const;
    DocumentValue* find(const QString& name);
    // The same for a field name known as Latin-1 text (a record's own field names), without making a QString.
    // The search starts at `from` and wraps around, and `from` moves past the field found: a reader that asks
    // for the fields in their stored order finds each at once.
    const DocumentValue* find(QLatin1StringView name, qsizetype& from) const;
    DocumentValue value(const QString& name) const;
    QStringList keys() const;

    // Replaces the value in place or appends the field.
    void set(const QString& name, DocumentValue value);
    // The field's value, appended as null when it is absent.
    DocumentValue& operator[](const QString& name);
    bool remove(const QString& name);
    // Room for `count` fields without growing again.
    void reserve(qsizetype count);
    // Appends a field without looking for one of the same name, for callers that know the name is not
    // there yet (a stored map's fields were distinct when it was written).
    DocumentValue& appendNew(QString name);

    const_iterator begin() const;
    const_iterator end() const;

    bool operator==(const DocumentMap& other) const;

private:
    std::vector<Entry> entries_;
};

// A special value written in place of a field's value; the backend resolves it when it applies the
// write. It never appears in data that is read back.
class FieldValue {
public:
    enum class Kind {
        serverTimestamp, // the backend's clock at the commit
        increment,       // adds a number to the stored number (a missing or non-numeric field counts as 0)
        arrayUnion,      // appends the elements that the stored list does not hold yet
        deleteField,     // removes the field (in update and merge writes)
    };

    static FieldValue serverTimestamp();
    static FieldValue increment(qint64 by);
    static FieldValue increment(double by);
    static FieldValue arrayUnion(DocumentList elements);
    static FieldValue deleteField();

    Kind kind() const { return kind_; }
    // The increment's amount (an integer or a real) or the elements of an array union.
    const DocumentValue& operand() const;

    bool operator==(const FieldValue& other) const;

private:
    FieldValue(Kind kind, DocumentList operand);

    Kind kind_;
    // Held as a one-element list (increment) or the elements (array union), so the type stays complete.
    DocumentList operand_;
};

// One value of a document: null, boolean, integer (64 bits), real, text, timestamp, list or map, each
// kept apart from the others (5 and 5.0 are different values; a null field is not an absent one), and
// in data that is written also a FieldValue.
class DocumentValue {
public:
    enum class Type { null, boolean, integer, real, text, timestamp, list, map, fieldValue };

    DocumentValue() = default;
    DocumentValue(std::nullptr_t) {}
    DocumentValue(bool value) : value_(value) {}
    // Every integral type but bool; an unsigned value above the 64-bit signed range becomes a real.
    template <std::integral T>
    requires(!std::same_as<T, bool>) DocumentValue(T value) : value_(integralValue(value)) {}
    DocumentValue(double value) : value_(value) {}
    DocumentValue(float value) : value_(static_cast<double>(value)) {}
    DocumentValue(const QString& value) : value_(value) {}
    DocumentValue(QString&& value) : value_(std::move(value)) {}
    // UTF-8 text.
    DocumentValue(const char* value) : value_(QString::fromUtf8(value)) {}
    DocumentValue(Timestamp value) : value_(value) {}
    DocumentValue(DocumentList value) : value_(std::move(value)) {}
    DocumentValue(DocumentMap value) : value_(std::move(value)) {}
    DocumentValue(FieldValue value) : value_(std::move(value)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isBool() const { return type() == Type::boolean; }
    bool isInteger() const { return type() == Type::integer; }
    bool isReal() const { return type() == Type::real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return type() == Type::text; }
    bool isTimestamp() const { return type() == Type::timestamp; }
    bool isList() const { return type() == Type::list; }
    bool isMap() const { return type() == Type::map; }
    bool isFieldValue() const { return type() == Type::fieldValue; }

    // The value as the type asked for, or that type's empty value when it holds another type.
    bool toBool() const;
    qint64 toInteger() const;
    // An integer or a real as a real.
    double toNumber() const;
    QString toText() const;
    Timestamp toTimestamp() const;
    const DocumentList& toList() const;
    const DocumentMap& toMap() const;
    const FieldValue* toFieldValue() const;
    // In-place access to a list or map, which it becomes (empty) when it holds another type.
    DocumentList& listRef();
    DocumentMap& mapRef();

    // Strict equality: same type and same value (5 != 5.0; maps in any order).
    bool operator==(const DocumentValue& other) const;

    // The type's name as error messages show it ("integer", "timestamp", ...).
    static QString typeName(Type type);

private:
    using Storage =
        std::variant<std::monostate, bool, qint64, double, QString, Timestamp, DocumentList, DocumentMap, FieldValue>;

    template <class T> static Storage integralValue(T value) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
            if (value > static_cast<T>(std::numeric_limits<qint64>::max())) return static_cast<double>(value);
        }
        return static_cast<qint64>(value);
    }

    Storage value_;
};

struct DocumentMap::Entry {
    QString name;
    DocumentValue value;
};

inline DocumentMap::DocumentMap() = default;
inline DocumentMap::DocumentMap(const DocumentMap& other) = default;
inline DocumentMap::DocumentMap(DocumentMap&& other) noexcept = default;
inline DocumentMap& DocumentMap::operator=(const DocumentMap& other) = default;
inline DocumentMap& DocumentMap::operator=(DocumentMap&& other) noexcept = default;
inline DocumentMap::~DocumentMap() = default;

inline bool DocumentMap::isEmpty() const {
    return entries_.empty();
}
inline qsizetype DocumentMap::size() const {
    return static_cast<qsizetype>(entries_.size());
}
inline DocumentMap::const_iterator DocumentMap::begin() const {
    return entries_.begin();
}
inline DocumentMap::const_iterator DocumentMap::end() const {
    return entries_.end();
}

// A document's data as a read hands it over: the map itself, or the document's stored form, decoded
// into the map on its first access. Copies share the stored form and, once made, the decoded map, so a
// result copied to several places is decoded once; the first access may come from several threads at
// once. The stored form is checked before it is carried: decoding it cannot fail.
class DocumentData {
public:
    // Makes the map of stored bytes that were checked to be a whole document. The documents read
    // together are decoded one at a time by one copy of it, which may keep what they hold alike.
    using Decode = std::function<DocumentMap(QByteArrayView stored)>;

    DocumentData() = default;
    DocumentData(DocumentMap map) : map_(std::move(map)) {}
    static DocumentData decodedOnFirstUse(QByteArrayView stored, Decode decode);

    // Keeps copies of the stored forms of documents read together, to hand them over as their data. The
    // copies are made into a few blocks, which the data shares and which last as long as any of it.
    class StoredForms {
    public:
        StoredForms(Decode decode, size_t expected);
        ~StoredForms();
        // Gives the copy.
        QByteArrayView append(QByteArrayView stored);
        // The data of the forms appended, in their order; none are kept after.
        std::vector<DocumentData> take();

    private:
        Decode decode_;
        std::vector<std::unique_ptr<char[]>> blocks_;
        qsizetype blockUsed_ = 0;
        qsizetype blockSize_ = 0;
        std::vector<QByteArrayView> forms_;
    };

    const DocumentMap& map() const { return pending_ ? decoded() : map_; }
    operator const DocumentMap&() const { return map(); }
    // The map to change: this data's own from now on, apart from its copies.
    DocumentMap& edit();
    // Whether the map has been made (always, for data that was given as a map).
    bool isDecoded() const;

private:
    struct Pending;
    struct Pendings;
    const DocumentMap& decoded() const;

    DocumentMap map_;
    std::shared_ptr<Pending> pending_;
};

// The value at a dotted field path into nested maps ("address.city"), or null when there is none.
const DocumentValue* findFieldPath(const DocumentMap& data, const QString& fieldPath);

// ---- JSON forms -------------------------------------------------------------------------------
//
// Plain JSON carries null, booleans, numbers, text, lists and maps directly. JSON integers become
// integers and JSON reals become reals (so 5 and 5.0 stay apart through the conversion; a JSON
// unsigned number above the signed range becomes a real).
//
// The tagged form also carries the values JSON has no type for, each as an object with a single
// "$"-key:
//   timestamp          {"$timestamp": {"seconds": <integer>, "nanoseconds": <integer>}}
//   server time        {"$fieldValue": "serverTimestamp"}
//   increment          {"$fieldValue": "increment", "by": <number>}
//   array union        {"$fieldValue": "arrayUnion", "elements": [...]}
//   field removal      {"$fieldValue": "deleteField"}
// Plain JSON read with documentValueFromJson never yields these (an object with a "$timestamp" key
// stays a map), so data from outside cannot smuggle special values in.

using DocumentJson = nlohmann::ordered_json;

// How a timestamp becomes JSON in documentValueToJson (for example ISO-8601 text).
using TimestampToJson = std::function<DocumentJson(const Timestamp&)>;

// The tagged form of a timestamp.
DocumentJson taggedTimestampJson(const Timestamp& timestamp);

// The value as JSON: timestamps through `timestampToJson` (the tagged form by default), special
// values in their tagged form.
DocumentJson documentValueToJson(const DocumentValue& value, const TimestampToJson& timestampToJson = {});
DocumentJson documentMapToJson(const DocumentMap& map, const TimestampToJson& timestampToJson = {});

// Plain JSON as a value (no tags recognised; a non-object becomes an empty map in documentMapFromJson).
DocumentValue documentValueFromJson(const DocumentJson& json);
DocumentMap documentMapFromJson(const DocumentJson& json);

// The tagged form as a value; a malformed tag is an ordinary map.
DocumentValue documentValueFromTaggedJson(const DocumentJson& json);
DocumentMap documentMapFromTaggedJson(const DocumentJson& json);
// The tagged form with timestamp tags only: every other tagged object stays an ordinary map, so data
// from outside brings in timestamps but no field removal, increment or server time.
DocumentMap documentMapFromTimestampTaggedJson(const DocumentJson& json);

} // namespace morvik
