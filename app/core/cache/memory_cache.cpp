/*
 * Keeps JSON values in a hash map beside a list of keys ordered by last use. Each entry holds an
 * iterator to its own place in that list, so a use or a removal needs no search through it. The
 * map, the list and the byte total describe the same entries and must change together. Storing a
 * value updates all three and then evicts from the front of the list until both limits hold.
 */
#include "app/core/cache/memory_cache.h"

#include <algorithm>
#include <vector>

namespace morvik {

namespace {

// The length of a text as the estimate counts it: UTF-16 code units, read off the UTF-8 bytes
// without decoding (a four-byte sequence is a surrogate pair, two units).
qint64 utf16Length(const std::string& text) {
    qint64 units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9 and counts
        // one unit.
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
    }
    return units;
}

bool hasShape(const Json& value, CachedShape shape) {
    switch (shape) {
    case CachedShape::any:
        return true;
    case CachedShape::map:
        return value.is_object();
    case CachedShape::mapList:
        return value.is_array() &&
               std::all_of(value.begin(), value.end(), [](const Json& element) { return element.is_object(); });
    }
    return false;
}

} // namespace

MemoryCache::MemoryCache(const Clock& clock) : clock_(&clock) {}

CachedJson MemoryCache::get(const QString& key, CachedShape shape) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // Still valid at the exact instant of expiry.
    if (clock_->now().toMSecsSinceEpoch() > it->second.expiresAtMs) {
        eraseEntry(it);
        return nullptr;
    }
    touch(it->second);
    return hasShape(*it->second.value, shape) ? it->second.value : nullptr;
}

void MemoryCache::put(const QString& key, CachedJson value, std::optional<std::chrono::milliseconds> ttl) {
    // A null pointer becomes a JSON null, so `get` can dereference every stored value.
    if (!value) value = std::make_shared<const Json>();
    const qint64 size = estimateSize(*value);
    const qint64 expiresAtMs = clock_->now().toMSecsSinceEpoch() + ttl.value_or(defaultTtl).count();
    auto [it, inserted] = entries_.try_emplace(key);
    Entry& entry = it->second;
    if (inserted) {
        entry.recency = recency_.insert(recency_.end(), key);
    } else {
        estimatedBytes_ = std::max<qint64>(0, estimatedBytes_ - entry.estimatedBytes);
        touch(entry);
    }
    entry.value = std::move(value);
    entry.expiresAtMs = expiresAtMs;
    entry.estimatedBytes = size;
    estimatedBytes_ += size;
    // The new entry is last in line, so older ones go first; a value estimated above the byte
    // limit on its own empties the cache, itself included.
    evictIfNeeded();
}

void MemoryCache::put(const QString& key, Json value, std::optional<std::chrono::milliseconds> ttl) {
    put(key, std::make_shared<const Json>(std::move(value)), ttl);
}

void MemoryCache::remove(const QString& key) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) eraseEntry(it);
}

void MemoryCache::clear() {
    entries_.clear();
    recency_.clear();
    estimatedBytes_ = 0;
}

int MemoryCache::cleanup() {
    const qint64 nowMs = clock_->now().toMSecsSinceEpoch();
    // Keys are copied out first, because erasing an entry inside the loop would invalidate the
    // iterator it runs on.
    std::vector<QString> expired;
    for (const auto& [key, entry] : entries_) {
        if (entry.expiresAtMs < nowMs) expired.push_back(key);
    }
    for (const auto& key : expired)
        remove(key);
    evictIfNeeded();
    return static_cast<int>(expired.size());
}

void MemoryCache::touch(Entry& entry) {
    // `splice` relinks the node without copying it, so the iterator stored in the entry stays
    // valid.
    recency_.splice(recency_.end(), recency_, entry.recency);
}

void MemoryCache::evictIfNeeded() {
    while ((entries_.size() > static_cast<std::size_t>(maxEntries) || estimatedBytes_ > maxEstimatedBytes) &&
           !recency_.empty()) {
        eraseEntry(entries_.find(recency_.front()));
    }
}

void MemoryCache::eraseEntry(std::unordered_map<QString, Entry>::iterator it) {
    estimatedBytes_ = std::max<qint64>(0, estimatedBytes_ - it->second.estimatedBytes);
    // This must precede the map erase, which destroys the entry holding the list iterator.
    recency_.erase(it->second.recency);
    entries_.erase(it);
}

qint64 MemoryCache::estimateSize(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return 2 * utf16Length(value.get_ref<const std::string&>());
    case Json::value_t::object: {
        // A map costs 64 plus its keys and values: {"a":1} gives 64 + 2 + 64 = 130.
        qint64 size = 64;
        for (const auto& [key, element] : value.items())
            size += 2 * utf16Length(key) + estimateNestedSize(element);
        return size;
    }
    case Json::value_t::array: {
        qint64 size = 32;
        for (const auto& element : value)
            size += estimateNestedSize(element);
        return size;
    }
    default:
        return 64;
    }
}

// Inside a map or list an absent value counts as the text "null".
qint64 MemoryCache::estimateNestedSize(const Json& value) {
    // That is four units at two bytes each; a null at the top level counts 64 instead, through the
    // default case.
    return value.is_null() ? 8 : estimateSize(value);
}

} // namespace morvik
