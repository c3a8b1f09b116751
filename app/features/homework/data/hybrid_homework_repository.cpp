/*
 * Serves homeworks from the desk's local store and passes submissions and files on to the cloud
 * repository. A homework read hands the offline register three steps: read locally, fetch from the
 * cloud, keep what was fetched. Creating, updating and deleting do not call the cloud repository;
 * they record the change locally with its queue operation and, when online, start a background
 * sync. Submissions and uploads have no local copy here and therefore depend on the connection.
 */
#include "app/features/homework/data/hybrid_homework_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/uuid.h"
#include "app/features/homework/data/homework_dto.h"
#include "app/features/homework/domain/homework_access.h"

#include <algorithm>
#include <exception>

namespace morvik {

namespace {

// Bounds the local table query; a list taken from the cache is not limited by it.
constexpr int localListLimit = 5000;

// The entity type and local table match those of the sync spec in homeworkCollections().
const OfflineRegister homeworkOfflineRegister{LocalEntityType::homework, QStringLiteral("homework"),
                                              CacheKeys::homework};

const QString offlineReadFailed = QStringLiteral("Failed to load offline homeworks: ");

// The school does not count as a filter, because the cached list is kept per school.
bool isUnfiltered(const HomeworkQuery& query) {
    return !isGiven(query.classId) && !isGiven(query.sectionId) && !isGiven(query.subject);
}

// Runs a local step; an error it raises is a GenericFailure with its text after `operation`.
template <class F> auto guardedLocalStep(const QString& operation, F&& step) -> decltype(step()) {
    // The return type is that of the step, so a step must return something a GenericFailure
    // converts to. This is why the lambdas passed in spell out their FailureOr type.
    try {
        return step();
    } catch (const std::exception& error) {
        return GenericFailure(operation + QString::fromUtf8(error.what()));
    }
}

} // namespace

// The store is taken from the register, which must therefore be constructed before it.
HybridHomeworkRepository::HybridHomeworkRepository(std::shared_ptr<HomeworkRepository> cloud,
                                                   OfflineRegisterStore::Services services,
                                                   RegisterAccessSources access)
    : cloud_(std::move(cloud)), register_(homeworkOfflineRegister, services, {.row = rowOf, .payload = homeworkToJson}),
      store_(register_.store()), access_(std::move(access)) {}

// Builds the flat local row around the full record in "payload". A synced homework titled "Essay"
// without an update time gets "Essay" as both "name" and "title", "synced" as status and `now` as
// the row's "updatedAt", while the payload's own "updatedAt" stays null.
Json HybridHomeworkRepository::rowOf(const Homework& homework, bool dirty, const QDateTime& now) {
    Json row = Json::object();
    row["id"] = toStd(homework.id);
    row["schoolId"] = toStd(homework.schoolId);
    row["name"] = toStd(homework.title);
    row["title"] = toStd(homework.title);
    row["classId"] = toStd(homework.classId);
    row["sectionId"] = toStd(homework.sectionId);
    row["subject"] = toStd(homework.subject);
    row["dirty"] = dirty;
    row["syncStatus"] = dirty ? "pending" : "synced";
    row["payload"] = homeworkToJson(homework);
    row["updatedAt"] = toStd(isoDateTimeText(homework.updatedAt ? *homework.updatedAt : PreciseDateTime(now)));
    return row;
}

// Reads from the cached school list if it has entries, otherwise from the local table. Both ways
// end in the same subject filter and sort, so the caller cannot tell which one answered.
FailureOr<std::vector<Homework>> HybridHomeworkRepository::localHomeworks(const HomeworkQuery& query) const {
    return guardedLocalStep(offlineReadFailed, [&]() -> FailureOr<std::vector<Homework>> {
        std::vector<Homework> list;
        const CachedJson cached = store_.cachedList(query.schoolId);
        if (cached && cached->is_array() && !cached->empty()) {
            for (const Json& record : *cached) {
                auto homework = homeworkFromJson(record);
                if (!homework) return GenericFailure(offlineReadFailed + homework.failure().message);
                // The cache holds the school's unfiltered list, so class and section are applied
                // here; the table query below gets them as filters instead.
                if (isGiven(query.classId) && homework->classId != *query.classId) continue;
                if (isGiven(query.sectionId) && homework->sectionId != *query.sectionId) continue;
                list.push_back(std::move(*homework));
            }
        } else {
            LocalQuery local;
            // An empty school names the rows stored with an empty school, never every school's.
            local.schoolId = query.schoolId;
            local.searchFields = {QStringLiteral("name")};
            local.limit = localListLimit;
            Json filters = Json::object();
            if (isGiven(query.classId)) filters["classId"] = toStd(*query.classId);
            if (isGiven(query.sectionId)) filters["sectionId"] = toStd(*query.sectionId);
            local.filters = std::move(filters);
            for (const Json& row : store_.query(local)) {
                // The row has extra fields around the record, so it is brought back to the
                // record's form before the strict reader sees it.
                auto homework = homeworkFromJson(EntityJsonCodec::domainMap(row));
                if (!homework) return GenericFailure(offlineReadFailed + homework.failure().message);
                list.push_back(std::move(*homework));
            }
        }
        // Applied to both sources at once, as the table query is not given the subject.
        if (isGiven(query.subject))
            std::erase_if(list, [&](const Homework& homework) { return homework.subject != *query.subject; });
        sortNewestFirst(list);
        return list;
    });
}

// Stores fetched homeworks as clean rows, then caches the records the store gives back.
FailureOr<void> HybridHomeworkRepository::writeList(const HomeworkQuery& query, const std::vector<Homework>& list) {
    return guardedLocalStep(offlineReadFailed, [&]() -> FailureOr<void> {
        std::vector<Json> rows;
        rows.reserve(list.size());
        const QDateTime now = store_.now();
        for (const Homework& homework : list)
            rows.push_back(rowOf(homework, false, now));
        auto records = store_.putCloudRows(rows);
        if (!records) return records.failure();
        // Only an unfiltered result may become the school's cached list. If 3 of 40 homeworks
        // fetched for one class were cached, later reads would take those 3 for the whole school.
        if (!isUnfiltered(query)) return {};
        return store_.cacheList(query.schoolId, *records);
    });
}

FailureOr<std::vector<Homework>> HybridHomeworkRepository::getHomeworks(const HomeworkQuery& query) {
    // The cloud and keep steps hold their own copy of the query and do not rely on the caller's;
    // the local step refers to it directly.
    return register_.readList([this, &query] { return localHomeworks(query); },
                              [this, query] { return cloud_->getHomeworks(query); },
                              [this, query](const std::vector<Homework>& list) -> FailureOr<std::vector<Homework>> {
                                  if (auto kept = writeList(query, list); !kept) return kept.failure();
                                  return list;
                              },
                              std::nullopt);
}

FailureOr<Homework> HybridHomeworkRepository::keepLocalChange(const Homework& homework, SyncQueueOperation operation) {
    if (auto kept = register_.keepLocalChange(homework, operation, SyncQueuePriority::change, homework.schoolId); !kept)
        return kept.failure();
    return homework;
}

FailureOr<Homework> HybridHomeworkRepository::createHomework(const Homework& homework) {
    // An unset user source counts as nobody signed in, and the permission check decides on that.
    if (auto allowed = mayManageHomework(access_.currentUser ? access_.currentUser() : std::nullopt); !allowed)
        return allowed.failure();
    const bool online = store_.online();
    Homework stored = homework;
    // The id is made on the desk, so a homework can be created without a connection; an id the
    // caller gives is kept.
    if (stored.id.isEmpty()) stored.id = newUuidV4();
    // Set before the change is kept, so that the row and the queued payload carry it. The newest
    // timestamp wins a conflict, so this value decides whether the edit prevails.
    stored.updatedAt = PreciseDateTime(store_.now());
    auto kept = keepLocalChange(stored, SyncQueueOperation::insert);
    if (kept && online) store_.syncInBackground(stored.schoolId);
    return kept;
}

FailureOr<Homework> HybridHomeworkRepository::updateHomework(const Homework& homework) {
    if (auto allowed = mayManageHomework(access_.currentUser ? access_.currentUser() : std::nullopt); !allowed)
        return allowed.failure();
    const bool online = store_.online();
    Homework stored = homework;
    stored.updatedAt = PreciseDateTime(store_.now());
    auto kept = keepLocalChange(stored, SyncQueueOperation::update);
    // Sync starts only once the change is kept. Offline, the change is still recorded and the call
    // succeeds.
    if (kept && online) store_.syncInBackground(stored.schoolId);
    return kept;
}

FailureOr<void> HybridHomeworkRepository::deleteHomework(const QString& id) {
    if (auto allowed = mayManageHomework(access_.currentUser ? access_.currentUser() : std::nullopt); !allowed)
        return allowed.failure();
    const bool online = store_.online();
    // The caller passes just an id, so the register gives back the school that the sync needs.
    auto removed = register_.removeLocally(id, Json{{"id", toStd(id)}});
    if (!removed) return removed.failure();
    if (online) store_.syncInBackground(*removed);
    return {};
}

// Offline, or when the cloud read fails, the answer is an empty list, so an empty result does not
// prove that there are no submissions.
FailureOr<std::vector<HomeworkSubmission>> HybridHomeworkRepository::getSubmissions(const SubmissionQuery& query) {
    if (store_.online())
        if (auto remote = cloud_->getSubmissions(query)) return remote;
    return std::vector<HomeworkSubmission>{};
}

FailureOr<void> HybridHomeworkRepository::markSubmission(const HomeworkSubmission& submission) {
    // Refused rather than queued, because the check for an existing grade needs the stored
    // document.
    if (!store_.online()) return GenericFailure(QStringLiteral("Marking submissions requires a connection"));
    return cloud_->markSubmission(submission);
}

FailureOr<QString> HybridHomeworkRepository::uploadFile(const QString& storagePath, const QString& localFile) {
    // Refused up front, as the result is an address that the cloud storage has to supply.
    if (!store_.online()) return GenericFailure(QStringLiteral("File upload requires a connection"));
    return cloud_->uploadFile(storagePath, localFile);
}

} // namespace morvik
