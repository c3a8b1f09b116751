/*
 * Serves JSON values from two levels, memory and text copies in a preferences store, under the
 * same key in both. A read tries memory, then parses the stored text and puts the result in memory
 * for later reads. A write goes to memory first and then to the store, whose failures come back as
 * values. The per-module methods only build a key and hand it to the general ones. `preferences_`
 * stays null until `initialize` succeeds, so the store is used only after a null test.
 */
#include "app/core/cache/app_cache.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/plugins/preferences_providers.h"
#include "app/core/utils/console.h"

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

const QString schoolProfileKey = QStringLiteral("_school_profile");

// The elements of a decoded list that are maps; the rest cannot be records.
Json mapsOnly(Json list) {
    // Made an array at once: a default `Json` would stay null when no element is a map, and null
    // is not a list.
    Json maps = Json::array();
    for (auto& element : list) {
        if (element.is_object()) maps.push_back(std::move(element));
    }
    return maps;
}

// JSON text has no form for NaN or infinity (the encoder would quietly write null instead).
bool holdsOnlyFiniteNumbers(const Json& value) {
    if (value.is_number_float()) return std::isfinite(value.get<double>());
    if (!value.is_structured()) return true;
    // For an object the iterators visit the member values, so the search reaches nested maps and
    // lists: a NaN inside {"a":[1,NaN]} is found.
    return std::all_of(value.begin(), value.end(), holdsOnlyFiniteNumbers);
}

FailureOr<QString> encodeJson(const QString& key, const Json& value) {
    const QString cannotStore = QStringLiteral("AppCache: the value of %1 cannot be stored as JSON: %2");
    if (!holdsOnlyFiniteNumbers(value))
        return GenericFailure(cannotStore.arg(key, QStringLiteral("a number is not finite")));
    // `dump` throws on a string that is not valid UTF-8; the catch turns that into a failure, so
    // callers of `putJson` have one way to learn of it.
    try {
        return fromStd(value.dump());
    } catch (const Json::type_error& error) { // text that is not UTF-8
        return GenericFailure(cannotStore.arg(key, QString::fromUtf8(error.what())));
    }
}

} // namespace

AppCache::AppCache(std::unique_ptr<MemoryCache> memory, PreferencesOpener openPreferences)
    : memory_(std::move(memory)), openPreferences_(std::move(openPreferences)) {}

FailureOr<PreferencesStore*> AppCache::applicationPreferences() {
    return applicationPreferencesStore();
}

void AppCache::initialize() {
    if (preferences_) return;
    const auto opened = openPreferences_();
    if (!opened) {
        Console::writeLine(QStringLiteral("AppCache: preferences store unavailable, caching in memory only: ") +
                           opened.failure().toString());
        return;
    }
    preferences_ = *opened;
}

CachedJson AppCache::getJson(const QString& key) {
    if (auto hit = memory_->get(key, CachedShape::map)) return hit;
    Json decoded = readPreference(key);
    // A discarded value is no object either, so a missing copy, unreadable text and a stored list
    // all end here, with nothing put in memory.
    if (!decoded.is_object()) return nullptr;
    auto value = std::make_shared<const Json>(std::move(decoded));
    memory_->put(key, value);
    return value;
}

CachedJson AppCache::getList(const QString& key) {
    if (auto hit = memory_->get(key, CachedShape::mapList)) return hit;
    Json decoded = readPreference(key);
    if (!decoded.is_array()) return nullptr;
    // Filtering decides later hits too, since `CachedShape::mapList` refuses a list with even one
    // element of another kind. A stored [{"id":1},7] is kept as [{"id":1}] and found in memory
    // next time.
    auto value = std::make_shared<const Json>(mapsOnly(std::move(decoded)));
    memory_->put(key, value);
    return value;
}

FailureOr<void> AppCache::putJson(const QString& key, Json value) {
    auto shared = std::make_shared<const Json>(std::move(value));
    memory_->put(key, shared);
    if (!preferences_) return {};
    const auto text = encodeJson(key, *shared);
    if (!text) return text.failure();
    return preferences_->setString(key, *text);
}

FailureOr<void> AppCache::invalidate(const QString& key) {
    memory_->remove(key);
    if (!preferences_) return {};
    return preferences_->remove(key);
}

FailureOr<void> AppCache::invalidateModuleCaches(const QString& schoolId) {
    // Going on after a failure leaves fewer stale copies of the school on the machine.
    FailureOr<void> first;
    for (const QString& moduleNamespace : CacheKeys::moduleNamespaces()) {
        auto removed = invalidate(CacheKeys::schoolScoped(moduleNamespace, schoolId));
        // `first` tests true until a failure is stored in it, so later failures leave it alone.
        if (!removed && first) first = std::move(removed);
    }
    return first;
}

FailureOr<void> AppCache::clearAll() {
    memory_->clear();
    if (!preferences_) return {};
    FailureOr<void> first;
    for (const QString& key : preferences_->keys()) {
        // Other keys in the store stay; only those made of a module namespace and "::" go,
        // whatever the school.
        if (!CacheKeys::isModuleCacheKey(key)) continue;
        auto removed = preferences_->remove(key);
        if (!removed && first) first = std::move(removed);
    }
    return first;
}

int AppCache::cleanup() {
    return memory_->cleanup();
}

void AppCache::prefetchSchool(const QString& schoolId) {
    for (const QString* moduleNamespace : {&CacheKeys::dashboard, &CacheKeys::students, &CacheKeys::teachers,
                                           &CacheKeys::attendance, &CacheKeys::settings}) {
        const QString key = CacheKeys::schoolScoped(*moduleNamespace, schoolId);
        Json decoded = readPreference(key);
        // The decoded copy's own shape decides, since some modules hold a map and others a list; a
        // discarded value is neither and leaves memory untouched.
        if (decoded.is_object())
            memory_->put(key, std::move(decoded), prefetchTtl);
        else if (decoded.is_array())
            memory_->put(key, mapsOnly(std::move(decoded)), prefetchTtl);
    }
}

CachedJson AppCache::students(const QString& schoolId) {
    return getList(CacheKeys::schoolScoped(CacheKeys::students, schoolId));
}

CachedJson AppCache::teachers(const QString& schoolId) {
    return getList(CacheKeys::schoolScoped(CacheKeys::teachers, schoolId));
}

CachedJson AppCache::attendance(const QString& schoolId) {
    return getList(CacheKeys::schoolScoped(CacheKeys::attendance, schoolId));
}

FailureOr<void> AppCache::cacheStudents(const QString& schoolId, Json list) {
    return putJson(CacheKeys::schoolScoped(CacheKeys::students, schoolId), std::move(list));
}

FailureOr<void> AppCache::cacheTeachers(const QString& schoolId, Json list) {
    return putJson(CacheKeys::schoolScoped(CacheKeys::teachers, schoolId), std::move(list));
}

FailureOr<void> AppCache::cacheAttendance(const QString& schoolId, Json list) {
    return putJson(CacheKeys::schoolScoped(CacheKeys::attendance, schoolId), std::move(list));
}

CachedJson AppCache::dashboard(const QString& schoolId) {
    return getJson(CacheKeys::schoolScoped(CacheKeys::dashboard, schoolId));
}

FailureOr<void> AppCache::cacheDashboard(const QString& schoolId, Json map) {
    return putJson(CacheKeys::schoolScoped(CacheKeys::dashboard, schoolId), std::move(map));
}

CachedJson AppCache::settings() {
    return getJson(CacheKeys::schoolScoped(CacheKeys::settings, schoolProfileKey));
}

// `key` stands where other modules put a school id; `settings` finds only what was stored under
// the text of `schoolProfileKey`.
FailureOr<void> AppCache::cacheSettings(const QString& key, Json map) {
    return putJson(CacheKeys::schoolScoped(CacheKeys::settings, key), std::move(map));
}

// The decoded preference copy of a key; a discarded value when there is none or it is not JSON.
Json AppCache::readPreference(const QString& key) const {
    if (!preferences_) return Json(Json::value_t::discarded);
    const auto text = preferences_->getString(key);
    if (!text) return Json(Json::value_t::discarded);
    // With the last argument false, bad text gives a discarded value instead of an exception, the
    // same answer as for an absent key.
    return Json::parse(text->toStdString(), nullptr, false);
}

} // namespace morvik
