#include "app/core/desktop/stored_record.h"

#include "app/core/utils/console.h"
#include "app/core/utils/date_time_text.h"

namespace morvik {

const Json* StoredRecordReader::field(const char* key) const {
    const auto it = map_.find(key);
    if (it == map_.end() || it->is_null()) return nullptr;
    return &*it;
}

void StoredRecordReader::wrongType(const char* key, const char* expected) {
    if (!error_)
        error_ = GenericFailure(QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected)));
}

QString StoredRecordReader::text(const char* key, const QString& fallback) {
    const Json* value = field(key);
    if (!value) return fallback;
    if (!value->is_string()) {
        wrongType(key, "a text");
        return fallback;
    }
    return fromStd(value->get<std::string>());
}

QString StoredRecordReader::name(const char* key) const {
    const Json* value = field(key);
    return value && value->is_string() ? fromStd(value->get<std::string>()) : QString();
}

bool StoredRecordReader::flag(const char* key) {
    const Json* value = field(key);
    if (!value) return false;
    if (!value->is_boolean()) {
        wrongType(key, "a boolean");
        return false;
    }
    return value->get<bool>();
}

Json StoredRecordReader::object(const char* key) {
    const Json* value = field(key);
    if (!value) return Json::object();
    if (!value->is_object()) {
        wrongType(key, "an object");
        return Json::object();
    }
    return *value;
}

QDateTime StoredRecordReader::time(const char* key, const QDateTime& fallback) const {
    const Json* value = field(key);
    if (!value || !value->is_string()) return fallback;
    return parseIsoDateTime(fromStd(value->get<std::string>())).value_or(fallback);
}

FailureOr<std::vector<Json>> readStoredItemsForRewrite(const NativeStorageProvider& storage, const QString& key) {
    const auto stored = storage.getJson(key);
    if (!stored || !stored->contains("items")) return std::vector<Json>{};
    const Json& items = stored->at("items");
    if (!items.is_array())
        return GenericFailure(QStringLiteral("Stored list %1 unreadable: \"items\" is not a list").arg(key));
    std::vector<Json> objects;
    for (const Json& item : items)
        if (item.is_object()) objects.push_back(item);
    return objects;
}

std::vector<Json> readStoredItems(const NativeStorageProvider& storage, const QString& key) {
    auto items = readStoredItemsForRewrite(storage, key);
    if (items) return std::move(*items);
    // Read as empty rather than failing start-up on every launch; the next write replaces it.
    Console::writeLine(items.failure().message);
    return {};
}

FailureOr<void> writeStoredItems(NativeStorageProvider& storage, const QString& key, Json items) {
    return storage.setJson(key, Json{{"items", std::move(items)}});
}

void reportUnreadableStoredItem(const QString& key, const Failure& failure) {
    Console::writeLine(QStringLiteral("Stored list %1: item skipped: %2").arg(key, failure.message));
}

} // namespace morvik
