#pragma once

#include "app/core/cache/memory_cache.h"
#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>

namespace morvik {

class PreferencesStore;

// The two-level cache: memory first, and a JSON copy of every value written through `putJson` in
// the preferences store under the same key, so lists still show at once after a restart. Until
// `initialize` has opened the store, the second level is skipped (reads miss, writes stay in memory).
class AppCache {
public:
    // Gives the preferences store of the second level; the store must outlive the cache.
    using PreferencesOpener = std::function<FailureOr<PreferencesStore*>()>;

    // Prefetched copies live longer than the default 600 s: they were warmed for the whole resume.
    static constexpr std::chrono::milliseconds prefetchTtl = std::chrono::seconds(900);

    explicit AppCache(std::unique_ptr<MemoryCache> memory, PreferencesOpener openPreferences = applicationPreferences);

    // The application's preferences store (see applicationPreferencesStore).
    static FailureOr<PreferencesStore*> applicationPreferences();

    // Opens the preferences store once; a failure leaves the cache working from memory alone and a
    // later call tries again.
    void initialize();

    // A map (`getJson`) or a list of maps (`getList`) from memory, else decoded from its preference
    // copy and kept in memory for the default lifetime. Nothing when absent, undecodable or of
    // another shape.
    CachedJson getJson(const QString& key);
    CachedJson getList(const QString& key);

    // Memory first (visible at once), then the preference copy. A value that JSON cannot hold, or a
    // failing store, is reported after the memory copy has been stored.
    FailureOr<void> putJson(const QString& key, Json value);

    // Removes the key from memory, then its preference copy.
    FailureOr<void> invalidate(const QString& key);

    // Invalidates the nine module caches of a school. A failure does not stop the others from
    // going; the first one is reported.
    FailureOr<void> invalidateModuleCaches(const QString& schoolId);

    // Empties memory and removes the preference copies of every school's module caches, so that the
    // next user of the machine is shown nothing of the last one. A failure does not stop the others
    // from going; the first one is reported.
    FailureOr<void> clearAll();

    // Drops expired memory entries and gives their count.
    int cleanup();

    // Warms memory from the preference copies of a school's dashboard, students, teachers,
    // attendance and settings for 900 s, replacing what memory held; unreadable copies are skipped.
    void prefetchSchool(const QString& schoolId);

    CachedJson students(const QString& schoolId);
    CachedJson teachers(const QString& schoolId);
    CachedJson attendance(const QString& schoolId);
    FailureOr<void> cacheStudents(const QString& schoolId, Json list);
    FailureOr<void> cacheTeachers(const QString& schoolId, Json list);
    FailureOr<void> cacheAttendance(const QString& schoolId, Json list);
    CachedJson dashboard(const QString& schoolId);
    FailureOr<void> cacheDashboard(const QString& schoolId, Json map);
    // The school profile, under the fixed key "cache.settings::_school_profile".
    CachedJson settings();
    FailureOr<void> cacheSettings(const QString& key, Json map);

    MemoryCache& memory() { return *memory_; }

private:
    Json readPreference(const QString& key) const;

    std::unique_ptr<MemoryCache> memory_;
    PreferencesOpener openPreferences_;
    PreferencesStore* preferences_ = nullptr;
};

} // namespace morvik
