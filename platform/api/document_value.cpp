/*
 * Holds the values a document is made of and turns them to and from JSON. A DocumentValue carries
 * one of the types listed in typeName, a DocumentMap keeps named values in insertion order, and a
 * FieldValue stands for an instruction to a write rather than for data. DocumentData puts off
 * decoding: StoredForms copies the stored bytes of several documents into shared blocks, take
 * hands out one DocumentData for each, and the first access decodes its map under a lock they
 * share. The JSON functions at the end use tagged objects for the types JSON lacks.
 */
#include "morvik/platform/document_value.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

namespace morvik {

namespace {

constexpr qint64 nanosPerSecond = 1'000'000'000;
// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr qint64 minStoredSeconds = -62'135'596'800;
constexpr qint64 maxStoredSeconds = 253'402'300'799;

// For a positive divisor this rounds towards negative infinity, where / rounds towards zero. Times
// before 1970 need it: -1 ms becomes second -1 with 999'000'000 nanoseconds, not second 0 with a
// negative rest.
qint64 floorDiv(qint64 value, qint64 divisor) {
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

const DocumentList& emptyList() {
    static const DocumentList empty;
    return empty;
}

const DocumentMap& emptyMap() {
    static const DocumentMap empty;
    return empty;
}

} // namespace

// ---- Timestamp ------------------------------------------------------------------------------------

Timestamp::Timestamp(qint64 seconds, qint64 nanoseconds)
    : seconds_(seconds + floorDiv(nanoseconds, nanosPerSecond)),
      nanoseconds_(static_cast<qint32>(nanoseconds - floorDiv(nanoseconds, nanosPerSecond) * nanosPerSecond)) {}

Timestamp Timestamp::fromMicrosSinceEpoch(qint64 micros) {
    const qint64 seconds = floorDiv(micros, 1'000'000);
    return Timestamp(seconds, (micros - seconds * 1'000'000) * 1000);
}

Timestamp Timestamp::fromMillisSinceEpoch(qint64 millis) {
    const qint64 seconds = floorDiv(millis, 1000);
    return Timestamp(seconds, (millis - seconds * 1000) * 1'000'000);
}

Timestamp Timestamp::fromDateTime(const QDateTime& dateTime, int extraMicroseconds) {
    if (!dateTime.isValid()) return {};
    // QDateTime stops at milliseconds, so the finer part comes separately. It is held to 0 to 999,
    // where it cannot spill into the next millisecond.
    return fromMicrosSinceEpoch(dateTime.toMSecsSinceEpoch() * 1000 + std::clamp(extraMicroseconds, 0, 999));
}

// Drops what is finer than a microsecond. As nanoseconds_ is not negative, this rounds down before
// 1970 too: second -1 with 999'999'999 nanoseconds gives -1'000'000 + 999'999 = -1.
qint64 Timestamp::toMicrosSinceEpoch() const {
    return seconds_ * 1'000'000 + nanoseconds_ / 1000;
}

qint64 Timestamp::toMillisSinceEpoch() const {
    return seconds_ * 1000 + nanoseconds_ / 1'000'000;
}

QDateTime Timestamp::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(toMillisSinceEpoch());
}

bool Timestamp::isInStoredRange() const {
    return seconds_ >= minStoredSeconds && seconds_ <= maxStoredSeconds;
}

// ---- DocumentMap ----------------------------------------------------------------------------------

DocumentMap::DocumentMap(std::initializer_list<std::pair<QString, DocumentValue>> fields) {
    for (const auto& [name, value] : fields)
        set(name, value);
}

const DocumentValue* DocumentMap::find(const QString& name) const {
    for (const auto& entry : entries_)
        if (entry.name == name) return &entry.value;
    return nullptr;
}

// Starts at the position in from and wraps round, so reading fields in the order they are stored
// costs one comparison each. With fields a, b and c, a hit on b leaves from at 2, where c is. A
// hit on the last entry leaves it at count, which the next call turns into 0, and a miss leaves it
// as it was.
const DocumentValue* DocumentMap::find(QLatin1StringView name, qsizetype& from) const {
    const auto count = static_cast<qsizetype>(entries_.size());
    qsizetype at = from >= 0 && from < count ? from : 0;
    for (qsizetype step = 0; step < count; ++step, ++at) {
        if (at == count) at = 0;
        if (entries_[static_cast<std::size_t>(at)].name == name) {
            from = at + 1;
            return &entries_[static_cast<std::size_t>(at)].value;
        }
    }
    return nullptr;
}

DocumentValue* DocumentMap::find(const QString& name) {
    return const_cast<DocumentValue*>(std::as_const(*this).find(name));
}

DocumentValue DocumentMap::value(const QString& name) const {
    const DocumentValue* found = find(name);
    return found ? *found : DocumentValue();
}

QStringList DocumentMap::keys() const {
    QStringList names;
    names.reserve(size());
    for (const auto& entry : entries_)
        names << entry.name;
    return names;
}

// A field that already exists keeps its place in the order, and a new one goes last.
void DocumentMap::set(const QString& name, DocumentValue value) {
    if (DocumentValue* existing = find(name)) {
        *existing = std::move(value);
        return;
    }
    entries_.push_back(Entry{name, std::move(value)});
}

// Adds a missing field with a default value, so it is not a plain read. The reference points into
// entries_, and adding or removing a field can leave it dangling.
DocumentValue& DocumentMap::operator[](const QString& name) {
    if (DocumentValue* existing = find(name)) return *existing;
    entries_.push_back(Entry{name, DocumentValue()});
    return entries_.back().value;
}

bool DocumentMap::remove(const QString& name) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (found == entries_.end()) return false;
    entries_.erase(found);
    return true;
}

void DocumentMap::reserve(qsizetype count) {
    entries_.reserve(static_cast<size_t>(count));
}

// Skips the search that set makes, so the caller must know that the name is new. With a repeated
// name, a lookup by name would keep returning the earlier entry.
DocumentValue& DocumentMap::appendNew(QString name) {
    return entries_.emplace_back(Entry{std::move(name), DocumentValue()}).value;
}

// Order does not matter. Looking up the names of one side in the other is enough because the sizes
// match and names do not repeat.
bool DocumentMap::operator==(const DocumentMap& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    return std::all_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        const DocumentValue* theirs = other.find(entry.name);
        return theirs && *theirs == entry.value;
    });
}

// ---- DocumentData ---------------------------------------------------------------------------------

struct DocumentData::Pending {
    // A plain pointer, because an owning one from inside the group to the group itself would keep
    // it alive forever.
    Pendings* together = nullptr;
    QByteArrayView stored;
    DocumentMap map;
    // Set after map is filled; a thread that sees true may read map without the lock.
    std::atomic<bool> decoded = false;
};

// The documents read together: the blocks holding their stored forms, each one's pending map, and
// their decoder, which decodes one at a time.
struct DocumentData::Pendings {
    std::vector<std::unique_ptr<char[]>> blocks;
    std::unique_ptr<Pending[]> pending;
    Decode decode;
    std::mutex decoding;
};

DocumentData DocumentData::decodedOnFirstUse(QByteArrayView stored, Decode decode) {
    StoredForms forms(decode, 1);
    forms.append(stored);
    return std::move(forms.take().front());
}

DocumentData::StoredForms::StoredForms(Decode decode, size_t expected) : decode_(std::move(decode)) {
    forms_.reserve(expected);
}

DocumentData::StoredForms::~StoredForms() = default;

QByteArrayView DocumentData::StoredForms::append(QByteArrayView stored) {
    // Blocks of a few pages each rather than one growing buffer: a result's memory goes back to the
    // allocator in pieces it keeps for the next result, not to the system and back on every read.
    constexpr qsizetype usualBlockSize = 4096;
    // A form is not split over two blocks. With 4000 of 4096 bytes used, one of 200 starts a new
    // block, and one of 10'000 gets a block of exactly its size. Earlier blocks are neither moved
    // nor freed, so the views handed out for them stay valid.
    if (blocks_.empty() || blockSize_ - blockUsed_ < stored.size()) {
        blockSize_ = std::max(usualBlockSize, stored.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(static_cast<size_t>(blockSize_)));
        blockUsed_ = 0;
    }
    char* copy = blocks_.back().get() + blockUsed_;
    // An empty form may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!stored.isEmpty()) std::memcpy(copy, stored.data(), static_cast<size_t>(stored.size()));
    blockUsed_ += stored.size();
    return forms_.emplace_back(copy, stored.size());
}

// Moves the blocks out but copies the decoder, so this object can collect another group
// afterwards. The views in forms_ stay good because moving the vector does not move the blocks
// themselves.
std::vector<DocumentData> DocumentData::StoredForms::take() {
    auto pendings = std::make_shared<Pendings>();
    pendings->blocks = std::move(blocks_);
    pendings->pending = std::make_unique<Pending[]>(forms_.size());
    pendings->decode = decode_;
    std::vector<DocumentData> data(forms_.size());
    for (size_t i = 0; i < forms_.size(); ++i) {
        Pending& pending = pendings->pending[i];
        pending.together = pendings.get();
        pending.stored = forms_[i];
        // Each shares the ownership of them all.
        data[i].pending_ = std::shared_ptr<Pending>(pendings, &pending);
    }
    blocks_.clear();
    blockUsed_ = blockSize_ = 0;
    forms_.clear();
    return data;
}

const DocumentMap& DocumentData::decoded() const {
    Pending& pending = *pending_;
    // Not std::call_once: its completion wakes waiters with a system call even when there are none.
    if (!pending.decoded.load(std::memory_order_acquire)) {
        // One lock for the whole group means that two threads cannot run its decoder at once, even
        // for different documents.
        const std::lock_guard lock(pending.together->decoding);
        // Another thread may have decoded the document while this one waited. The lock already
        // orders the two, so a relaxed load will do.
        if (!pending.decoded.load(std::memory_order_relaxed)) {
            pending.map = pending.together->decode(pending.stored);
            // Comes last: if decode throws, the flag stays false and a later call tries again.
            pending.decoded.store(true, std::memory_order_release);
        }
    }
    return pending.map;
}

DocumentMap& DocumentData::edit() {
    // The use count covers the whole group from take, since its documents share one owner. The map
    // is therefore moved out only when a single handle to the group is left; otherwise it is
    // copied, even if no one else holds this document. Dropping pending_ afterwards makes map_ the
    // place of the data from then on.
    if (pending_) {
        // Data no one else holds gives up its map; data that is shared keeps it for the others.
        if (pending_.use_count() == 1)
            map_ = std::move(const_cast<DocumentMap&>(decoded()));
        else
            map_ = decoded();
        pending_.reset();
    }
    return map_;
}

// Does not start decoding. Data without pending_ holds its map directly and counts as decoded.
bool DocumentData::isDecoded() const {
    return !pending_ || pending_->decoded.load(std::memory_order_acquire);
}

// ---- FieldValue -----------------------------------------------------------------------------------

FieldValue::FieldValue(Kind kind, DocumentList operand) : kind_(kind), operand_(std::move(operand)) {}

FieldValue FieldValue::serverTimestamp() {
    return FieldValue(Kind::serverTimestamp, {});
}
FieldValue FieldValue::increment(qint64 by) {
    return FieldValue(Kind::increment, {DocumentValue(by)});
}
FieldValue FieldValue::increment(double by) {
    return FieldValue(Kind::increment, {DocumentValue(by)});
}
FieldValue FieldValue::arrayUnion(DocumentList elements) {
    return FieldValue(Kind::arrayUnion, {DocumentValue(std::move(elements))});
}
FieldValue FieldValue::deleteField() {
    return FieldValue(Kind::deleteField, {});
}

// The list operand_ has no entry or one: the amount for an increment, or a single list value with
// the elements for an arrayUnion.
const DocumentValue& FieldValue::operand() const {
    static const DocumentValue none;
    return operand_.empty() ? none : operand_.front();
}

bool FieldValue::operator==(const FieldValue& other) const {
    return kind_ == other.kind_ && operand_ == other.operand_;
}

// ---- DocumentValue --------------------------------------------------------------------------------

bool DocumentValue::toBool() const {
    return isBool() && std::get<bool>(value_);
}

// Does not convert: a real such as 2.0 gives 0 here, while toNumber takes both kinds of number.
qint64 DocumentValue::toInteger() const {
    return isInteger() ? std::get<qint64>(value_) : 0;
}

double DocumentValue::toNumber() const {
    if (isInteger()) return static_cast<double>(std::get<qint64>(value_));
    return isReal() ? std::get<double>(value_) : 0.0;
}

QString DocumentValue::toText() const {
    return isText() ? std::get<QString>(value_) : QString();
}

Timestamp DocumentValue::toTimestamp() const {
    return isTimestamp() ? std::get<Timestamp>(value_) : Timestamp();
}

const DocumentList& DocumentValue::toList() const {
    return isList() ? std::get<DocumentList>(value_) : emptyList();
}

const DocumentMap& DocumentValue::toMap() const {
    return isMap() ? std::get<DocumentMap>(value_) : emptyMap();
}

const FieldValue* DocumentValue::toFieldValue() const {
    return std::get_if<FieldValue>(&value_);
}

// Overwrites a value of another type with an empty list, so call it only to write.
DocumentList& DocumentValue::listRef() {
    if (!isList()) value_ = DocumentList();
    return std::get<DocumentList>(value_);
}

DocumentMap& DocumentValue::mapRef() {
    if (!isMap()) value_ = DocumentMap();
    return std::get<DocumentMap>(value_);
}

// The type counts as well: integer 1 and real 1.0 are not equal.
bool DocumentValue::operator==(const DocumentValue& other) const {
    return value_ == other.value_;
}

QString DocumentValue::typeName(Type type) {
    switch (type) {
    case Type::null:
        return QStringLiteral("null");
    case Type::boolean:
        return QStringLiteral("boolean");
    case Type::integer:
        return QStringLiteral("integer");
    case Type::real:
        return QStringLiteral("real");
    case Type::text:
        return QStringLiteral("text");
    case Type::timestamp:
        return QStringLiteral("timestamp");
    case Type::list:
        return QStringLiteral("list");
    case Type::map:
        return QStringLiteral("map");
    case Type::fieldValue:
        return QStringLiteral("special value");
    }
    return {};
}

// Follows the path one map at a time. For "address.city" the first round finds the dot at 7, looks
// up "address" and moves start to 8; the second finds no dot and looks up the rest, "city". A step
// through something other than a map gives nullptr, and a field whose own name contains a dot
// cannot be reached.
const DocumentValue* findFieldPath(const DocumentMap& data, const QString& fieldPath) {
    const DocumentMap* level = &data;
    qsizetype start = 0;
    while (true) {
        const qsizetype dot = fieldPath.indexOf(QLatin1Char('.'), start);
        const DocumentValue* value = level->find(dot < 0 ? fieldPath.mid(start) : fieldPath.mid(start, dot - start));
        if (!value || dot < 0) return value;
        if (!value->isMap()) return nullptr;
        level = &value->toMap();
        start = dot + 1;
    }
}

// ---- JSON forms -----------------------------------------------------------------------------------

namespace {

const char* const timestampTag = "$timestamp";
const char* const fieldValueTag = "$fieldValue";

DocumentJson fieldValueJson(const FieldValue& special) {
    switch (special.kind()) {
    case FieldValue::Kind::serverTimestamp:
        return {{fieldValueTag, "serverTimestamp"}};
    case FieldValue::Kind::increment:
        return {{fieldValueTag, "increment"}, {"by", documentValueToJson(special.operand())}};
    case FieldValue::Kind::arrayUnion:
        return {{fieldValueTag, "arrayUnion"}, {"elements", documentValueToJson(special.operand())}};
    case FieldValue::Kind::deleteField:
        return {{fieldValueTag, "deleteField"}};
    }
    return nullptr;
}

// Anything but exactly two integer members gives nullopt, and the object is then read as an
// ordinary map. Seconds 1 with nanoseconds 1'500'000'000 is accepted and becomes second 2 with
// 500'000'000.
std::optional<DocumentValue> taggedTimestamp(const DocumentJson& json) {
    const auto& body = json.at(timestampTag);
    if (!body.is_object() || body.size() != 2) return std::nullopt;
    const auto seconds = body.find("seconds");
    const auto nanos = body.find("nanoseconds");
    if (seconds == body.end() || nanos == body.end()) return std::nullopt;
    if (!seconds->is_number_integer() || !nanos->is_number_integer()) return std::nullopt;
    return DocumentValue(Timestamp(seconds->get<qint64>(), nanos->get<qint64>()));
}

// The object must contain the tag, because at throws otherwise. The size tests demand an exact
// form, so an object with one member too many stays a map.
std::optional<DocumentValue> taggedFieldValue(const DocumentJson& json) {
    const auto& kind = json.at(fieldValueTag);
    if (!kind.is_string()) return std::nullopt;
    const std::string name = kind.get<std::string>();
    if (json.size() == 1 && name == "serverTimestamp") return DocumentValue(FieldValue::serverTimestamp());
    if (json.size() == 1 && name == "deleteField") return DocumentValue(FieldValue::deleteField());
    if (json.size() == 2 && name == "increment" && json.contains("by")) {
        const auto& by = json.at("by");
        if (by.is_number_integer() && !by.is_number_unsigned())
            return DocumentValue(FieldValue::increment(by.get<qint64>()));
        if (by.is_number()) return DocumentValue(FieldValue::increment(by.get<double>()));
    }
    if (json.size() == 2 && name == "arrayUnion" && json.contains("elements") && json.at("elements").is_array())
        return DocumentValue(FieldValue::arrayUnion(documentValueFromTaggedJson(json.at("elements")).toList()));
    return std::nullopt;
}

// Which tags a JSON read turns into values.
enum class JsonTags { none, timestampsOnly, all };

std::optional<DocumentValue> taggedValue(const DocumentJson& json, JsonTags tags) {
    if (json.contains(timestampTag) && json.size() == 1) return taggedTimestamp(json);
    if (tags == JsonTags::all && json.contains(fieldValueTag)) return taggedFieldValue(json);
    return std::nullopt;
}

DocumentValue fromJson(const DocumentJson& json, JsonTags tagged) {
    switch (json.type()) {
    case DocumentJson::value_t::boolean:
        return json.get<bool>();
    case DocumentJson::value_t::number_integer:
        return json.get<qint64>();
    case DocumentJson::value_t::number_unsigned:
        return json.get<std::uint64_t>();
    case DocumentJson::value_t::number_float:
        return json.get<double>();
    case DocumentJson::value_t::string:
        return QString::fromStdString(json.get<std::string>());
    case DocumentJson::value_t::array: {
        DocumentList list;
        list.reserve(json.size());
        for (const auto& element : json)
            list.push_back(fromJson(element, tagged));
        return list;
    }
    case DocumentJson::value_t::object: {
        // A tagged object that does not fit its form falls through to the map below, so its
        // content is kept as plain fields instead of being lost.
        if (tagged != JsonTags::none) {
            if (auto special = taggedValue(json, tagged)) return *special;
        }
        DocumentMap map;
        for (const auto& [key, element] : json.items())
            map.set(QString::fromStdString(key), fromJson(element, tagged));
        return map;
    }
    default:
        return {};
    }
}

} // namespace

DocumentJson taggedTimestampJson(const Timestamp& timestamp) {
    return {{timestampTag, {{"seconds", timestamp.seconds()}, {"nanoseconds", timestamp.nanoseconds()}}}};
}

DocumentJson documentValueToJson(const DocumentValue& value, const TimestampToJson& timestampToJson) {
    switch (value.type()) {
    case DocumentValue::Type::null:
        return nullptr;
    case DocumentValue::Type::boolean:
        return value.toBool();
    case DocumentValue::Type::integer:
        return value.toInteger();
    case DocumentValue::Type::real:
        return value.toNumber();
    case DocumentValue::Type::text:
        return value.toText().toStdString();
    case DocumentValue::Type::timestamp:
        return timestampToJson ? timestampToJson(value.toTimestamp()) : taggedTimestampJson(value.toTimestamp());
    case DocumentValue::Type::list: {
        DocumentJson array = DocumentJson::array();
        for (const auto& element : value.toList())
            array.push_back(documentValueToJson(element, timestampToJson));
        return array;
    }
    case DocumentValue::Type::map:
        return documentMapToJson(value.toMap(), timestampToJson);
    case DocumentValue::Type::fieldValue:
        return fieldValueJson(*value.toFieldValue());
    }
    return nullptr;
}

DocumentJson documentMapToJson(const DocumentMap& map, const TimestampToJson& timestampToJson) {
    // Starts as an object so that an empty map gives {} and not null.
    DocumentJson object = DocumentJson::object();
    for (const auto& entry : map)
        object[entry.name.toStdString()] = documentValueToJson(entry.value, timestampToJson);
    return object;
}

DocumentValue documentValueFromJson(const DocumentJson& json) {
    return fromJson(json, JsonTags::none);
}

DocumentMap documentMapFromJson(const DocumentJson& json) {
    return json.is_object() ? fromJson(json, JsonTags::none).toMap() : DocumentMap();
}

DocumentValue documentValueFromTaggedJson(const DocumentJson& json) {
    return fromJson(json, JsonTags::all);
}

// An object that is itself a valid tag becomes a timestamp or a special value, not a map, so the
// result is then an empty map. Input that is not an object gives one too.
DocumentMap documentMapFromTaggedJson(const DocumentJson& json) {
    const DocumentValue value = json.is_object() ? fromJson(json, JsonTags::all) : DocumentValue();
    return value.toMap();
}

// Leaves "$fieldValue" objects as plain maps, so data that merely looks like a special value does
// not become one.
DocumentMap documentMapFromTimestampTaggedJson(const DocumentJson& json) {
    const DocumentValue value = json.is_object() ? fromJson(json, JsonTags::timestampsOnly) : DocumentValue();
    return value.toMap();
}

} // namespace morvik
