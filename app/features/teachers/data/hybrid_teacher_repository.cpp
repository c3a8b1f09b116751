/*
 * Serves teachers from local rows and from a cloud repository, choosing between them for each
 * operation. Reads of a list go through register_, which is handed a local read, a cloud read and
 * a step that keeps the cloud's answer. Changes first pass the permission check, then either write
 * to the cloud and keep its result as a clean row, or are kept here as an offline change. The
 * school in effect runs through all of it: it stamps rows and queue payloads, limits which rows
 * may be seen and names the cached list to use or drop. Conversions go from Teacher to a row in
 * rowOf and back through EntityJsonCodec::domainMap and teacherFromJson.
 */
#include "app/features/teachers/data/hybrid_teacher_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/logging/app_log.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/person_name.h"
#include "app/features/teachers/data/teacher_dto.h"

#include <algorithm>

namespace morvik {

namespace {

// Bounds the rows taken from one local query. The limit asked for by the caller is applied later,
// in pageOf, because the rows must be matched and sorted before a page can be cut.
constexpr int localQueryLimit = 10000;

const OfflineRegister teacherOfflineRegister{LocalEntityType::teacher, QStringLiteral("teacher"), CacheKeys::teachers};

// A list read's background refresh syncs the school also when its cloud read failed.
const OfflineRegisterOptions teacherRegisterOptions{.syncAfterRead = SyncAfterRead::always};

// Keys of the row itself, not of its payload: rowOf has to write each of them for the local search
// to find a teacher.
const QStringList teacherSearchFields = {QStringLiteral("name"), QStringLiteral("employeeCode"),
                                         QStringLiteral("firstName"), QStringLiteral("lastName")};

// An absent search and an empty one both count as no search.
bool hasSearch(const TeacherQueryParams& params) {
    return params.searchQuery && !params.searchQuery->isEmpty();
}

// The one list the school's cached list stands for: the active teachers without search.
bool isCachedList(const TeacherQueryParams& params) {
    return !hasSearch(params) && !params.archived;
}

// The archived flag and search of the parameters.
std::vector<Teacher> matching(std::vector<Teacher> teachers, const TeacherQueryParams& params) {
    // The flag must be equal, so a list holds either active or archived teachers, not a mixture.
    std::erase_if(teachers, [&](const Teacher& teacher) {
        return teacher.archived != params.archived ||
               !nameOrCodeMatches(teacher.fullName(), teacher.employeeId, params.searchQuery);
    });
    return teachers;
}

// The page of matching teachers by first name (code-unit order) that the parameters ask for: from their
// offset, at most their limit (every one without a limit).
std::vector<Teacher> pageOf(std::vector<Teacher> teachers, const TeacherQueryParams& params) {
    teachers = matching(std::move(teachers), params);
    // Teachers with the same first name keep the order they came in, which keeps the page borders
    // steady for the same input.
    std::stable_sort(teachers.begin(), teachers.end(),
                     [](const Teacher& a, const Teacher& b) { return a.firstName < b.firstName; });
    // The offset is clamped to the list: with 25 matches, offset 20 and limit 10 give the last 5,
    // offset 30 gives an empty page, and a negative offset counts as 0.
    const auto skipped = std::min<std::size_t>(teachers.size(), std::size_t(std::max<qint64>(0, params.offset)));
    teachers.erase(teachers.begin(), teachers.begin() + qsizetype(skipped));
    if (params.limit > 0 && teachers.size() > std::size_t(params.limit)) teachers.resize(std::size_t(params.limit));
    return teachers;
}

FailureOr<std::vector<Teacher>> teachersOf(const std::vector<Json>& records) {
    std::vector<Teacher> teachers;
    teachers.reserve(records.size());
    for (const Json& record : records) {
        auto teacher = teacherFromJson(record);
        // One unreadable record fails the whole list, so a teacher is not left out unnoticed.
        if (!teacher) return teacher.failure();
        teachers.push_back(std::move(*teacher));
    }
    return teachers;
}

using TeacherRegister = OfflineFirstRegister<Teacher>;

} // namespace

// The order of the members matters: store_ refers to the store inside register_, so register_ must
// be declared before it. The callbacks capture this and call school(), which reads access_, the
// last member set; they may run only once construction is over, and the object must stay at its
// address.
HybridTeacherRepository::HybridTeacherRepository(std::shared_ptr<TeacherRepository> cloud,
                                                 OfflineRegisterStore::Services services, RegisterAccessSources access)
    : cloud_(std::move(cloud)),
      register_(teacherOfflineRegister, services,
                {.row = [this](const Teacher& teacher, bool dirty,
                               const QDateTime& now) { return rowOf(teacher, dirty, school(), now); },
                 .payload = [this](const Teacher& teacher) { return queuePayload(teacher); },
                 .record = teacherFromJson},
                teacherRegisterOptions),
      store_(register_.store()), access_(std::move(access)) {}

// The full teacher goes under "payload"; the fields beside it are copies that the store can filter
// and search by. A field added to those copies needs no reading back, but one that is searched or
// filtered must be written here.
Json HybridTeacherRepository::rowOf(const Teacher& teacher, bool dirty, const QString& schoolId, const QDateTime& now) {
    const Json payload = teacherToJson(teacher);
    Json row = Json::object();
    row["id"] = toStd(teacher.id);
    row["schoolId"] = toStd(schoolId);
    // Trimmed because either name may be empty: "Ann" with no last name is stored as "Ann",
    // without the trailing space.
    row["name"] = toStd((teacher.firstName + u' ' + teacher.lastName).trimmed());
    row["firstName"] = toStd(teacher.firstName);
    row["lastName"] = toStd(teacher.lastName);
    row["employeeCode"] = toStd(teacher.employeeId);
    row["department"] = toStd(teacher.department);
    row["active"] = teacher.active;
    row["archived"] = teacher.archived;
    row["dirty"] = dirty;
    // Follows from the same flag as "dirty", so the two cannot disagree in a fresh row.
    row["syncStatus"] = dirty ? "pending" : "synced";
    row["payload"] = payload;
    row["updatedAt"] = toStd(isoDateTimeText(teacher.updatedAt.value_or(PreciseDateTime(now))));
    return row;
}

std::optional<AppUser> HybridTeacherRepository::currentUser() const {
    // An unset source counts as nobody being signed in.
    return access_.currentUser ? access_.currentUser() : std::nullopt;
}

bool HybridTeacherRepository::readsEverySchool() const {
    const auto user = currentUser();
    return user && user->role == UserRole::superAdmin;
}

QString HybridTeacherRepository::school() const {
    return (access_.schoolInEffect ? access_.schoolInEffect() : std::nullopt).value_or(QString());
}

FailureOr<void> HybridTeacherRepository::mayChange() const {
    return requirePermission(currentUser(), AppPermission::teacherManage);
}

bool HybridTeacherRepository::inReach(const Json& row) const {
    return readsEverySchool() || OfflineRegisterStore::schoolOfRow(row) == school();
}

bool HybridTeacherRepository::keepsById(const QString& id) const {
    if (!readsEverySchool()) return true;
    // A row is stamped with the school in effect. If a super administrator working in school A
    // read a teacher of school B, keeping it would file that teacher under A; a teacher without a
    // row here is therefore not kept either.
    const auto stored = store_.row(id);
    return stored && OfflineRegisterStore::schoolOfRow(*stored) == school();
}

Json HybridTeacherRepository::queuePayload(const Teacher& teacher) const {
    Json payload = teacherToJson(teacher);
    // Set after the conversion, so the school in effect replaces any school the teacher's own form
    // may carry.
    payload["schoolId"] = toStd(school());
    return payload;
}

FailureOr<std::vector<Teacher>> HybridTeacherRepository::localList(const TeacherQueryParams& params) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<Teacher>> {
        const QString schoolId = school();
        if (!schoolId.isEmpty() && isCachedList(params)) {
            const CachedJson cached = store_.cachedList(schoolId);
            // An empty cached list is treated like a missing one and falls through to the rows,
            // which may hold teachers the cache lacks.
            if (cached && !cached->empty()) {
                auto teachers = teachersOf(std::vector<Json>(cached->begin(), cached->end()));
                if (!teachers) return teachers.failure();
                return pageOf(std::move(*teachers), params);
            }
        }
        LocalQuery query;
        // An empty school names the rows stored without one, never every school's.
        query.schoolId = schoolId;
        query.search = params.searchQuery;
        query.searchFields = teacherSearchFields;
        query.limit = localQueryLimit;
        query.filters = Json{{"archived", params.archived}};
        std::vector<Json> records;
        for (const Json& row : store_.query(query))
            records.push_back(EntityJsonCodec::domainMap(row));
        auto teachers = teachersOf(records);
        if (!teachers) return teachers.failure();
        // Matched once more after the store's search, so that cached lists and queried rows follow
        // the same name and code rule, order and paging.
        return pageOf(std::move(*teachers), params);
    });
}

FailureOr<std::vector<Teacher>> HybridTeacherRepository::keepCloudList(const TeacherQueryParams& params,
                                                                       const std::vector<Teacher>& list) {
    const QString schoolId = school();
    // Without a school there is nothing to file the rows under, so the cloud's list is passed on
    // as it came.
    if (schoolId.isEmpty()) return list;
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<Teacher>> {
        std::vector<Json> rows;
        rows.reserve(list.size());
        const QDateTime now = store_.now();
        for (const Teacher& teacher : list)
            rows.push_back(rowOf(teacher, false, schoolId, now));
        // From here on the returned records are used instead of the cloud's list, because they
        // have the local changes in place.
        auto records = store_.putCloudRows(rows);
        if (!records) return records.failure();
        if (isCachedList(params))
            if (auto cached = store_.cacheList(schoolId, *records); !cached) return cached.failure();
        auto teachers = teachersOf(*records);
        if (!teachers) return teachers.failure();
        // Only matching, not pageOf: the cloud was given the same offset and limit, and skipping
        // 20 again in a page of 20 would leave nothing. The flag is tested again because a teacher
        // archived here can still be active in the cloud's list.
        return matching(std::move(*teachers), params);
    });
}

FailureOr<std::vector<Teacher>> HybridTeacherRepository::getTeachers(const TeacherQueryParams& params) {
    // The cloud read and the keeping step copy the parameters, since a background refresh can run
    // after this call has returned; the local read only borrows them.
    return register_.readList(
        [this, &params] { return localList(params); }, [this, params] { return cloud_->getTeachers(params); },
        [this, params](const std::vector<Teacher>& list) { return keepCloudList(params, list); }, school());
}

FailureOr<Teacher> HybridTeacherRepository::localTeacher(const QString& id) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<Teacher> {
        const auto row = store_.row(id);
        // A row of another school gives the same answer as a missing one, so the caller cannot
        // tell the two apart.
        if (!row || !inReach(*row)) return teacherNotFound();
        return teacherFromJson(EntityJsonCodec::domainMap(*row));
    });
}

FailureOr<Teacher> HybridTeacherRepository::getTeacherById(const QString& id) {
    return readById(id, store_.online());
}

// The online state is a parameter so that an operation which has already chosen the cloud, such as
// flag, does not ask for it a second time.
FailureOr<Teacher> HybridTeacherRepository::readById(const QString& id, bool online) {
    if (online) {
        auto cloud = cloud_->getTeacherById(id);
        if (cloud) {
            if (!keepsById(id)) return cloud;
            return register_.keepReadById(*cloud, [&] { return localTeacher(id); });
        }
        // A record this desk holds stands while the cloud cannot answer; else the cloud's failure shows.
        if (auto local = localTeacher(id)) return local;
        return cloud.failure();
    }
    return localTeacher(id);
}

void HybridTeacherRepository::keepCloudCopy(const Teacher& teacher) {
    // When the teacher may not be kept under this school, the school's cached list is dropped
    // instead, so that it does not go on showing the state before the write.
    auto kept = keepsById(teacher.id) ? register_.keepCloudCopy(teacher, school()) : invalidate();
    if (!kept)
        AppLog::warn(QStringLiteral("Teacher saved to the cloud but not kept locally"),
                     Json{{"id", toStd(teacher.id)}, {"error", toStd(kept.failure().message)}},
                     QStringLiteral("teachers"));
}

FailureOr<void> HybridTeacherRepository::invalidate() {
    const QString schoolId = school();
    if (schoolId.isEmpty()) return {};
    return OfflineRegisterStore::guarded([&] { return store_.invalidateCache(schoolId); });
}

FailureOr<Teacher> HybridTeacherRepository::createTeacher(const Teacher& teacher) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    return register_.create(teacher, school(), [this](const Teacher& created) {
        auto written = cloud_->createTeacher(created);
        // Keeps what the cloud returned, not what was sent, so the row agrees with the cloud's
        // version.
        if (written) keepCloudCopy(*written);
        return written;
    });
}

FailureOr<Teacher> HybridTeacherRepository::updateTeacher(const Teacher& teacher) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    auto inCloud = register_.changesInCloud(teacher.id);
    if (!inCloud) return inCloud.failure();
    // Tested for a change that will be kept here. A teacher with no row passes; one whose row
    // belongs to another school is refused as not found.
    if (const auto stored = store_.row(teacher.id); !*inCloud && stored && !inReach(*stored)) return teacherNotFound();
    if (*inCloud)
        return register_.changeInCloudOrKeep(teacher, SyncQueuePriority::change, school(), [&]() -> FailureOr<Teacher> {
            // The cloud's present record is fetched first and the edit is put on top of it; it is
            // this rebased teacher, not the caller's, that is written.
            auto rebased = register_.rebasedOnCloud(teacher, [&] { return cloud_->getTeacherById(teacher.id); });
            if (!rebased) return rebased.failure();
            auto updated = cloud_->updateTeacher(*rebased);
            if (updated) keepCloudCopy(*updated);
            return updated;
        });
    Teacher changed = teacher;
    // A change kept here gets its time from the store's clock, and the stamped copy is returned so
    // the caller holds the same value as the row.
    changed.updatedAt = PreciseDateTime(store_.now());
    if (auto kept = register_.keepLocalChange(changed, SyncQueueOperation::update, SyncQueuePriority::change, school());
        !kept)
        return kept.failure();
    return changed;
}

// Archiving and restoring share this path and differ only in the flag and the cloud call it
// selects.
FailureOr<void> HybridTeacherRepository::flag(const QString& id, bool archived) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    auto inCloud = register_.changesInCloud(id);
    if (!inCloud) return inCloud.failure();
    if (*inCloud)
        return register_.inCloudOrKept(
            [&]() -> FailureOr<void> {
                auto written = archived ? cloud_->archiveTeacher(id) : cloud_->restoreTeacher(id);
                if (!written) return written;
                // The cloud's archive and restore return no teacher, so the record is read again
                // to have a full row to keep.
                if (auto teacher = readById(id, true)) {
                    Teacher changed = *teacher;
                    // Set by hand because the read may have fallen back to the local row, which
                    // still has the old flag.
                    changed.archived = archived;
                    keepCloudCopy(changed);
                }
                // The answer is that of the cloud's write, even when no teacher could be read to
                // keep.
                return written;
            },
            [&] { return keepFlagLocally(id, archived); });
    return keepFlagLocally(id, archived);
}

FailureOr<void> HybridTeacherRepository::keepFlagLocally(const QString& id, bool archived) {
    // The whole teacher is needed to keep the change, so a flag cannot be set offline on a teacher
    // that has no row here or is out of reach.
    auto teacher = localTeacher(id);
    if (!teacher) return teacher.failure();
    return register_.keepLocalFlag(*teacher, archived, school());
}

FailureOr<void> HybridTeacherRepository::archiveTeacher(const QString& id) {
    return flag(id, true);
}

FailureOr<void> HybridTeacherRepository::restoreTeacher(const QString& id) {
    return flag(id, false);
}

FailureOr<void> HybridTeacherRepository::deleteTeacher(const QString& id) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    if (store_.online())
        return register_.inCloudOrKept(
            [&]() -> FailureOr<void> {
                auto removed = cloud_->deleteTeacher(id);
                if (!removed) return removed;
                // After the cloud's delete the row is forgotten only if it belongs to this school;
                // otherwise just the cached list is dropped.
                return keepsById(id) ? register_.forgetRow(id, school()) : invalidate();
            },
            [&] { return removeLocally(id); });
    return removeLocally(id);
}

FailureOr<void> HybridTeacherRepository::removeLocally(const QString& id) {
    // A missing row is no obstacle: the delete goes on with the small payload below, which holds
    // only the id and the school. Only a row of another school stops it.
    if (const auto row = store_.row(id); row && !inReach(*row)) return teacherNotFound();
    const Json withoutRow{{"id", toStd(id)}, {"schoolId", toStd(school())}};
    if (auto removed = register_.removeLocally(id, withoutRow, school()); !removed) return removed.failure();
    return {};
}

FailureOr<void> HybridTeacherRepository::bulkArchive(const QStringList& ids) {
    // Each id takes the full single path, so permission, reach and the choice between cloud and
    // local are decided anew for each one. The same holds for the two bulk methods below.
    return TeacherRegister::changeEach(ids, [this](const QString& id) { return archiveTeacher(id); });
}

FailureOr<void> HybridTeacherRepository::bulkRestore(const QStringList& ids) {
    return TeacherRegister::changeEach(ids, [this](const QString& id) { return restoreTeacher(id); });
}

FailureOr<void> HybridTeacherRepository::bulkDelete(const QStringList& ids) {
    return TeacherRegister::changeEach(ids, [this](const QString& id) { return deleteTeacher(id); });
}

} // namespace morvik
