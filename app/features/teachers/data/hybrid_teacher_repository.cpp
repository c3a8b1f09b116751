#include "app/features/teachers/data/hybrid_teacher_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/services/app_log.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/person_name.h"
#include "app/core/utils/uuid.h"
#include "app/features/teachers/data/teacher_dto.h"

#include <algorithm>

namespace morvik {

namespace {

const QString insertOperation = QStringLiteral("INSERT");
const QString updateOperation = QStringLiteral("UPDATE");
const QString deleteOperation = QStringLiteral("DELETE");
constexpr qint64 changePriority = 3;
constexpr qint64 flagPriority = 4;
constexpr qint64 deletePriority = 2;
constexpr int localQueryLimit = 10000;
constexpr std::size_t teacherPage = 20;

const OfflineRegister teacherOfflineRegister{LocalEntityType::teacher, QStringLiteral("teacher"), CacheKeys::teachers};

const QStringList teacherSearchFields = {QStringLiteral("name"), QStringLiteral("employeeCode"),
                                         QStringLiteral("firstName"), QStringLiteral("lastName")};

bool hasSearch(const TeacherQueryParams& params) {
    return params.searchQuery && !params.searchQuery->isEmpty();
}

// The one list the school's cached list stands for: the active teachers without search.
bool isCachedList(const TeacherQueryParams& params) {
    return !hasSearch(params) && !params.archived;
}

QString rowSchool(const Json& row) {
    const auto school = row.find("schoolId");
    return school != row.end() && school->is_string() ? fromStd(school->get<std::string>()) : QString();
}

// The archived flag and search of the parameters.
std::vector<Teacher> matching(std::vector<Teacher> teachers, const TeacherQueryParams& params) {
    std::erase_if(teachers, [&](const Teacher& teacher) {
        return teacher.archived != params.archived ||
               !nameOrCodeMatches(teacher.fullName(), teacher.employeeId, params.searchQuery);
    });
    return teachers;
}

// The matching teachers by first name (code-unit order), the first 20.
std::vector<Teacher> firstPage(std::vector<Teacher> teachers, const TeacherQueryParams& params) {
    teachers = matching(std::move(teachers), params);
    std::stable_sort(teachers.begin(), teachers.end(),
                     [](const Teacher& a, const Teacher& b) { return a.firstName < b.firstName; });
    if (teachers.size() > teacherPage) teachers.resize(teacherPage);
    return teachers;
}

FailureOr<std::vector<Teacher>> teachersOf(const std::vector<Json>& records) {
    std::vector<Teacher> teachers;
    teachers.reserve(records.size());
    for (const Json& record : records) {
        auto teacher = teacherFromJson(record);
        if (!teacher) return teacher.failure();
        teachers.push_back(std::move(*teacher));
    }
    return teachers;
}

} // namespace

HybridTeacherRepository::HybridTeacherRepository(std::shared_ptr<TeacherRepository> cloud,
                                                 OfflineRegisterStore::Services services, RegisterAccessSources access)
    : cloud_(std::move(cloud)), store_(teacherOfflineRegister, services), access_(std::move(access)) {}

Json HybridTeacherRepository::rowOf(const Teacher& teacher, bool dirty, const QString& schoolId, const QDateTime& now) {
    const Json payload = teacherToJson(teacher);
    Json row = Json::object();
    row["id"] = toStd(teacher.id);
    row["schoolId"] = toStd(schoolId);
    row["name"] = toStd((teacher.firstName + u' ' + teacher.lastName).trimmed());
    row["firstName"] = toStd(teacher.firstName);
    row["lastName"] = toStd(teacher.lastName);
    row["employeeCode"] = toStd(teacher.employeeId);
    row["department"] = toStd(teacher.department);
    row["active"] = teacher.active;
    row["archived"] = teacher.archived;
    row["dirty"] = dirty;
    row["syncStatus"] = dirty ? "pending" : "synced";
    row["payload"] = payload;
    row["updatedAt"] = toStd(isoDateTimeText(teacher.updatedAt.value_or(PreciseDateTime(now))));
    return row;
}

std::optional<AppUser> HybridTeacherRepository::currentUser() const {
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
    return readsEverySchool() || rowSchool(row) == school();
}

bool HybridTeacherRepository::keepsById(const QString& id) const {
    if (!readsEverySchool()) return true;
    const auto stored = store_.row(id);
    return stored && rowSchool(*stored) == school();
}

Json HybridTeacherRepository::queuePayload(const Teacher& teacher) const {
    Json payload = teacherToJson(teacher);
    payload["schoolId"] = toStd(school());
    return payload;
}

FailureOr<std::vector<Teacher>> HybridTeacherRepository::localList(const TeacherQueryParams& params) const {
    return guardedLocalStep([&]() -> FailureOr<std::vector<Teacher>> {
        const QString schoolId = school();
        if (!schoolId.isEmpty() && isCachedList(params)) {
            const CachedJson cached = store_.cachedList(schoolId);
            if (cached && !cached->empty()) {
                auto teachers = teachersOf(std::vector<Json>(cached->begin(), cached->end()));
                if (!teachers) return teachers.failure();
                return firstPage(std::move(*teachers), params);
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
        return firstPage(std::move(*teachers), params);
    });
}

FailureOr<std::vector<Teacher>> HybridTeacherRepository::keepCloudList(const TeacherQueryParams& params,
                                                                       const std::vector<Teacher>& list) {
    const QString schoolId = school();
    if (schoolId.isEmpty()) return list;
    return guardedLocalStep([&]() -> FailureOr<std::vector<Teacher>> {
        std::vector<Json> rows;
        rows.reserve(list.size());
        const QDateTime now = store_.now();
        for (const Teacher& teacher : list)
            rows.push_back(rowOf(teacher, false, schoolId, now));
        auto records = store_.putCloudRows(rows);
        if (!records) return records.failure();
        if (isCachedList(params))
            if (auto cached = store_.cacheList(schoolId, *records); !cached) return cached.failure();
        auto teachers = teachersOf(*records);
        if (!teachers) return teachers.failure();
        return matching(std::move(*teachers), params);
    });
}

FailureOr<std::vector<Teacher>> HybridTeacherRepository::getTeachers(const TeacherQueryParams& params) {
    const bool online = store_.online();
    auto local = localList(params);
    if (!online) return local;

    const QString schoolId = school();
    store_.refreshInBackground(
        [this, params]() -> FailureOr<void> {
            auto list = cloud_->getTeachers(params);
            if (!list) return list.failure();
            auto kept = keepCloudList(params, *list);
            if (!kept) return kept.failure();
            return {};
        },
        schoolId.isEmpty() ? std::nullopt : std::optional<QString>(schoolId), SyncAfterRead::always);

    if (local && !local->empty()) return local;
    auto list = cloud_->getTeachers(params);
    if (!list) return local;
    return keepCloudList(params, *list);
}

FailureOr<Teacher> HybridTeacherRepository::localTeacher(const QString& id) const {
    return guardedLocalStep([&]() -> FailureOr<Teacher> {
        const auto row = store_.row(id);
        if (!row || !inReach(*row)) return teacherNotFound();
        return teacherFromJson(EntityJsonCodec::domainMap(*row));
    });
}

FailureOr<Teacher> HybridTeacherRepository::getTeacherById(const QString& id) {
    return readById(id, store_.online());
}

FailureOr<Teacher> HybridTeacherRepository::readById(const QString& id, bool online) {
    if (online) {
        auto cloud = cloud_->getTeacherById(id);
        if (cloud) {
            if (!keepsById(id)) return cloud;
            auto kept = guardedLocalStep(
                [&]() -> FailureOr<bool> { return store_.putCloudRow(rowOf(*cloud, false, school(), store_.now())); });
            if (!kept) return kept.failure();
            if (*kept) return cloud;
            // The local row holds a change the cloud has not seen yet: that is the teacher as it stands.
            if (auto local = localTeacher(id)) return local;
            return cloud;
        }
    }
    return localTeacher(id);
}

void HybridTeacherRepository::keepCloudCopy(const Teacher& teacher) {
    auto kept = guardedLocalStep([&]() -> FailureOr<void> {
        if (keepsById(teacher.id))
            if (auto written = store_.putRow(rowOf(teacher, false, school(), store_.now())); !written) return written;
        return invalidate();
    });
    if (!kept)
        AppLog::warn(QStringLiteral("Teacher saved to the cloud but not kept locally"),
                     Json{{"id", toStd(teacher.id)}, {"error", toStd(kept.failure().message)}},
                     QStringLiteral("teachers"));
}

FailureOr<void> HybridTeacherRepository::keepOfflineChange(const Teacher& teacher, const QString& operation,
                                                           qint64 priority) {
    return guardedLocalStep([&]() -> FailureOr<void> {
        if (auto written = store_.putRow(rowOf(teacher, true, school(), store_.now())); !written) return written;
        if (auto queued = store_.enqueue(teacher.id, operation, queuePayload(teacher), priority, school()); !queued)
            return queued.failure();
        return invalidate();
    });
}

FailureOr<void> HybridTeacherRepository::invalidate() {
    const QString schoolId = school();
    if (schoolId.isEmpty()) return {};
    return store_.invalidateCache(schoolId);
}

FailureOr<Teacher> HybridTeacherRepository::createTeacher(const Teacher& teacher) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    if (store_.online()) {
        auto created = cloud_->createTeacher(teacher);
        if (created) keepCloudCopy(*created);
        return created;
    }
    Teacher stored = teacher;
    if (stored.id.isEmpty()) stored.id = newUuidV4();
    const PreciseDateTime now(store_.now());
    stored.createdAt = now;
    stored.updatedAt = now;
    if (auto kept = keepOfflineChange(stored, insertOperation, changePriority); !kept) return kept.failure();
    return stored;
}

FailureOr<Teacher> HybridTeacherRepository::updateTeacher(const Teacher& teacher) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    if (store_.online()) {
        auto updated = cloud_->updateTeacher(teacher);
        if (updated) keepCloudCopy(*updated);
        return updated;
    }
    if (const auto stored = store_.row(teacher.id); stored && !inReach(*stored)) return teacherNotFound();
    Teacher changed = teacher;
    changed.updatedAt = PreciseDateTime(store_.now());
    if (auto kept = keepOfflineChange(changed, updateOperation, changePriority); !kept) return kept.failure();
    return changed;
}

FailureOr<void> HybridTeacherRepository::flag(const QString& id, bool archived) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    if (store_.online()) {
        auto written = archived ? cloud_->archiveTeacher(id) : cloud_->restoreTeacher(id);
        if (!written) return written;
        if (auto teacher = readById(id, true)) {
            Teacher changed = *teacher;
            changed.archived = archived;
            keepCloudCopy(changed);
        }
        return written;
    }
    auto teacher = readById(id, false);
    if (!teacher) return teacher.failure();
    Teacher changed = *teacher;
    changed.archived = archived;
    changed.updatedAt = PreciseDateTime(store_.now());
    return keepOfflineChange(changed, updateOperation, flagPriority);
}

FailureOr<void> HybridTeacherRepository::archiveTeacher(const QString& id) {
    return flag(id, true);
}

FailureOr<void> HybridTeacherRepository::restoreTeacher(const QString& id) {
    return flag(id, false);
}

FailureOr<void> HybridTeacherRepository::deleteTeacher(const QString& id) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    // A change still waiting in the queue would bring the teacher back once it uploads.
    const QStringList superseded = {insertOperation, updateOperation};
    if (store_.online()) {
        auto removed = cloud_->deleteTeacher(id);
        if (!removed) return removed;
        return guardedLocalStep([&]() -> FailureOr<void> {
            if (keepsById(id)) {
                store_.hardDelete(id);
                if (auto cancelled = store_.cancelQueued(id, superseded); !cancelled) return cancelled.failure();
            }
            return invalidate();
        });
    }
    return guardedLocalStep([&]() -> FailureOr<void> {
        const auto row = store_.row(id);
        if (row && !inReach(*row)) return teacherNotFound();
        store_.softDelete(id);
        if (auto cancelled = store_.cancelQueued(id, superseded); !cancelled) return cancelled.failure();
        const Json payload = row ? *row : Json{{"id", toStd(id)}, {"schoolId", toStd(school())}};
        if (auto queued = store_.enqueue(id, deleteOperation, payload, deletePriority, school()); !queued)
            return queued.failure();
        return invalidate();
    });
}

FailureOr<void> HybridTeacherRepository::bulkArchive(const QStringList& ids) {
    return changeEachUntilFailure(ids, [this](const QString& id) { return archiveTeacher(id); });
}

FailureOr<void> HybridTeacherRepository::bulkRestore(const QStringList& ids) {
    return changeEachUntilFailure(ids, [this](const QString& id) { return restoreTeacher(id); });
}

FailureOr<void> HybridTeacherRepository::bulkDelete(const QStringList& ids) {
    return changeEachUntilFailure(ids, [this](const QString& id) { return deleteTeacher(id); });
}

} // namespace morvik
