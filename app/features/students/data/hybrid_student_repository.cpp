#include "app/features/students/data/hybrid_student_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/uuid.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/domain/student_query_matching.h"

#include <algorithm>

namespace morvik {

namespace {

const QString insertOperation = QStringLiteral("INSERT");
const QString updateOperation = QStringLiteral("UPDATE");
const QString deleteOperation = QStringLiteral("DELETE");
constexpr qint64 changePriority = 3;
constexpr qint64 flagPriority = 4;
constexpr qint64 deletePriority = 2;
constexpr int localListLimit = 10000;
constexpr qint64 localListPage = 50;

const OfflineRegister studentOfflineRegister{LocalEntityType::student, QStringLiteral("student"), CacheKeys::students};

// The row keys and payload fields a local search looks in: those of the cloud's search that the row
// lacks are found in the payload.
const QStringList localSearchFields = {QStringLiteral("name"),
                                       QStringLiteral("admissionNo"),
                                       QStringLiteral("firstName"),
                                       QStringLiteral("lastName"),
                                       QStringLiteral("rollNumber"),
                                       QStringLiteral("middleName"),
                                       QStringLiteral("admissionNumber"),
                                       QStringLiteral("penNumber"),
                                       QStringLiteral("schoolRegisterNumber"),
                                       QStringLiteral("nicNumber"),
                                       QStringLiteral("mobile")};

FailureOr<Student> studentFromLocalRow(const Json& row) {
    return studentFromJson(EntityJsonCodec::domainMap(row));
}

// The list a school's screens open with, which alone is kept as the school's cached list.
bool isInitialSchoolList(const StudentQueryParams& params) {
    StudentQueryParams initial;
    initial.schoolId = params.schoolId;
    return params.schoolId && !params.schoolId->isEmpty() && params == initial;
}

bool namesSchool(const StudentQueryParams& params) {
    return params.schoolId && !params.schoolId->isEmpty();
}

} // namespace

HybridStudentRepository::HybridStudentRepository(std::shared_ptr<StudentRepository> cloud,
                                                 OfflineRegisterStore::Services services, RegisterAccessSources access)
    : cloud_(std::move(cloud)), store_(studentOfflineRegister, services), access_(std::move(access)) {}

Json HybridStudentRepository::rowOf(const Student& student, bool dirty, const QDateTime& now) {
    const Json payload = studentToJson(student);
    const QString id = student.id.isEmpty() ? newUuidV4() : student.id;
    const QString name = (student.firstName + QLatin1Char(' ') + student.lastName).trimmed();
    Json row = Json::object();
    row["id"] = toStd(id);
    row["schoolId"] = toStd(student.schoolId);
    row["name"] = toStd(name);
    row["firstName"] = toStd(student.firstName);
    row["lastName"] = toStd(student.lastName);
    row["admissionNo"] = toStd(student.admissionNumber);
    row["rollNumber"] = textOrNull(student.rollNumber);
    row["classId"] = toStd(student.classId);
    row["sectionId"] = toStd(student.sectionId);
    row["active"] = student.active;
    row["archived"] = student.archived;
    row["status"] = student.active ? "active" : "inactive";
    row["dirty"] = dirty;
    row["syncStatus"] = dirty ? "pending" : "synced";
    row["payload"] = payload;
    row["updatedAt"] =
        student.updatedAt ? toStd(isoDateTimeText(*student.updatedAt)) : toStd(isoDateTimeText(PreciseDateTime(now)));
    return row;
}

std::optional<AppUser> HybridStudentRepository::currentUser() const {
    return access_.currentUser ? access_.currentUser() : std::nullopt;
}

std::optional<QString> HybridStudentRepository::schoolInEffect() const {
    return access_.schoolInEffect ? access_.schoolInEffect() : std::nullopt;
}

bool HybridStudentRepository::maySee(const Student& student) const {
    const auto user = currentUser();
    if (!belongsToSchoolInEffect(student, schoolInEffect())) return false;
    switch (studentReadReach(user)) {
    case StudentReadReach::schoolWide:
        return true;
    case StudentReadReach::ownRecord:
        return student.id == user->uid;
    case StudentReadReach::linkedStudents:
        return false;
    }
    return false;
}

FailureOr<void> HybridStudentRepository::mayChange() const {
    return requirePermission(currentUser(), AppPermission::studentManage);
}

FailureOr<std::vector<Student>> HybridStudentRepository::localList(const StudentQueryParams& params) const {
    return guardedLocalStep([&]() -> FailureOr<std::vector<Student>> {
        const auto inEffect = schoolInEffect();
        if (inEffect && params.schoolId && *params.schoolId != *inEffect) return std::vector<Student>{};
        const std::optional<QString> school = params.schoolId ? params.schoolId : inEffect;

        std::vector<Student> students;
        const CachedJson cached = isInitialSchoolList(params) ? store_.cachedList(*params.schoolId) : nullptr;
        if (cached && !cached->empty()) {
            for (const Json& record : *cached) {
                auto student = studentFromJson(record);
                if (!student) return student.failure();
                if (maySee(*student)) students.push_back(std::move(*student));
            }
            return filterSortAndCut(std::move(students), params);
        }

        LocalQuery query;
        query.schoolId = school;
        query.search = params.searchQuery;
        query.searchFields = localSearchFields;
        query.limit = localListLimit;
        Json filters = Json::object();
        if (params.classId) filters["classId"] = toStd(*params.classId);
        if (params.sectionId) filters["sectionId"] = toStd(*params.sectionId);
        if (params.active) filters["active"] = *params.active;
        filters["archived"] = params.archived;
        query.filters = std::move(filters);
        if (!params.sortBy && params.limit > 0) {
            // Unsorted, the list is the first matches in the store's order: read pages of rows until
            // there are enough, instead of reading every row of the school into a record.
            const auto wanted = static_cast<std::size_t>(params.limit);
            const int page = static_cast<int>(std::clamp<qint64>(params.limit, localListPage, localListLimit));
            for (int offset = 0; offset < localListLimit && students.size() < wanted; offset += page) {
                query.offset = offset;
                query.limit = std::min(page, localListLimit - offset);
                const std::vector<Json> rows = store_.query(query);
                for (const Json& row : rows) {
                    auto student = studentFromLocalRow(row);
                    if (!student) return student.failure();
                    if (maySee(*student) && studentMatches(*student, params)) students.push_back(std::move(*student));
                    if (students.size() >= wanted) break;
                }
                if (rows.size() < static_cast<std::size_t>(query.limit)) break;
            }
            return filterSortAndCut(std::move(students), params);
        }
        for (const Json& row : store_.query(query)) {
            auto student = studentFromLocalRow(row);
            if (!student) return student.failure();
            if (maySee(*student)) students.push_back(std::move(*student));
        }
        return filterSortAndCut(std::move(students), params);
    });
}

FailureOr<std::vector<Student>> HybridStudentRepository::keepCloudList(const StudentQueryParams& params,
                                                                       const std::vector<Student>& list) {
    if (!namesSchool(params)) return list;
    return guardedLocalStep([&]() -> FailureOr<std::vector<Student>> {
        std::vector<Json> rows;
        rows.reserve(list.size());
        const QDateTime now = store_.now();
        for (const Student& student : list)
            rows.push_back(rowOf(student, false, now));
        auto records = store_.putCloudRows(rows);
        if (!records) return records.failure();
        if (isInitialSchoolList(params))
            if (auto cached = store_.cacheList(*params.schoolId, *records); !cached) return cached.failure();
        std::vector<Student> kept;
        kept.reserve(records->size());
        for (const Json& record : *records) {
            auto student = studentFromJson(record);
            if (!student) return student.failure();
            kept.push_back(std::move(*student));
        }
        return filterSortAndCut(std::move(kept), params);
    });
}

FailureOr<std::vector<Student>> HybridStudentRepository::getStudents(const StudentQueryParams& params) {
    if (studentReadReach(currentUser()) == StudentReadReach::linkedStudents) return cloud_->getStudents(params);
    const bool online = store_.online();
    auto local = localList(params);
    if (!online) return local;

    store_.refreshInBackground(
        [this, params]() -> FailureOr<void> {
            auto list = cloud_->getStudents(params);
            if (!list) return list.failure();
            auto kept = keepCloudList(params, *list);
            if (!kept) return kept.failure();
            return {};
        },
        namesSchool(params) ? params.schoolId : std::nullopt);

    if (local && !local->empty()) return local;
    auto list = cloud_->getStudents(params);
    if (!list) return local ? local : FailureOr<std::vector<Student>>(std::vector<Student>{});
    return keepCloudList(params, *list);
}

FailureOr<Student> HybridStudentRepository::localStudent(const QString& id) const {
    return guardedLocalStep([&]() -> FailureOr<Student> {
        const auto row = store_.row(id);
        if (!row) return studentNotFound();
        auto student = studentFromLocalRow(*row);
        if (!student) return student.failure();
        if (!maySee(*student)) return studentNotFound();
        return student;
    });
}

FailureOr<Student> HybridStudentRepository::getStudentById(const QString& id) {
    return readById(id, store_.online());
}

FailureOr<Student> HybridStudentRepository::readById(const QString& id, bool online) {
    if (studentReadReach(currentUser()) == StudentReadReach::linkedStudents) return cloud_->getStudentById(id);
    if (online) {
        auto cloud = cloud_->getStudentById(id);
        if (cloud) {
            auto kept = guardedLocalStep(
                [&]() -> FailureOr<bool> { return store_.putCloudRow(rowOf(*cloud, false, store_.now())); });
            if (!kept) return kept.failure();
            if (*kept) return cloud;
            // The local row holds a change the cloud has not seen yet: that is the student as it stands.
            if (auto local = localStudent(id)) return local;
            return cloud;
        }
    }
    return localStudent(id);
}

FailureOr<Student> HybridStudentRepository::keepLocalChange(const Student& student, const QString& operation,
                                                            qint64 priority) {
    return guardedLocalStep([&]() -> FailureOr<Student> {
        if (auto written = store_.putRow(rowOf(student, true, store_.now())); !written) return written.failure();
        auto queued = store_.enqueue(student.id, operation, studentToJson(student), priority, student.schoolId);
        if (!queued) return queued.failure();
        if (auto invalidated = store_.invalidateCache(student.schoolId); !invalidated) return invalidated.failure();
        return student;
    });
}

FailureOr<Student> HybridStudentRepository::createStudent(const Student& student) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    if (student.schoolId.isEmpty()) return noSchoolInEffect();
    if (!belongsToSchoolInEffect(student, schoolInEffect())) return noSchoolInEffect();
    const bool online = store_.online();
    Student stored = student;
    if (stored.id.isEmpty()) stored.id = newUuidV4();
    const PreciseDateTime now(store_.now());
    stored.createdAt = now;
    stored.updatedAt = now;
    auto kept = keepLocalChange(stored, insertOperation, changePriority);
    if (!kept) return kept;
    if (online) store_.syncInBackground(stored.schoolId);
    return kept;
}

FailureOr<Student> HybridStudentRepository::updateStudent(const Student& student) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    if (!belongsToSchoolInEffect(student, schoolInEffect())) return studentNotFound();
    if (const auto row = store_.row(student.id)) {
        auto stored = studentFromLocalRow(*row);
        if (stored && !maySee(*stored)) return studentNotFound();
    }
    const bool online = store_.online();
    // A student whose earlier change still waits in the queue (its creation among them) is changed
    // after it, through the queue: the cloud may not have it yet, and a later upload of the older
    // change would undo this one.
    auto queued = guardedLocalStep([&] { return store_.hasLocalChange(student.id); });
    if (!queued) return queued.failure();
    if (online && !*queued) {
        auto updated = cloud_->updateStudent(student);
        if (!updated) return updated;
        auto kept = guardedLocalStep([&]() -> FailureOr<void> {
            if (auto written = store_.putRow(rowOf(*updated, false, store_.now())); !written) return written;
            return store_.invalidateCache(updated->schoolId);
        });
        if (!kept) return kept.failure();
        return updated;
    }
    Student changed = student;
    changed.updatedAt = PreciseDateTime(store_.now());
    return keepLocalChange(changed, updateOperation, changePriority);
}

FailureOr<void> HybridStudentRepository::patchFlag(const QString& id, bool archived) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    const bool online = store_.online();
    auto queued = guardedLocalStep([&] { return store_.hasLocalChange(id); });
    if (!queued) return queued.failure();
    if (online && !*queued) {
        if (auto current = localStudent(id); !current && store_.row(id)) return current.failure();
        auto written = archived ? cloud_->archiveStudent(id) : cloud_->restoreStudent(id);
        if (!written) return written;
        if (auto student = readById(id, online)) {
            Student changed = *student;
            changed.archived = archived;
            auto kept = guardedLocalStep([&]() -> FailureOr<void> {
                if (auto put = store_.putRow(rowOf(changed, false, store_.now())); !put) return put;
                return store_.invalidateCache(changed.schoolId);
            });
            if (!kept) return kept;
        }
        return written;
    }
    auto student = online ? localStudent(id) : readById(id, online);
    if (!student) return student.failure();
    Student changed = *student;
    changed.archived = archived;
    changed.updatedAt = PreciseDateTime(store_.now());
    auto kept = keepLocalChange(changed, updateOperation, flagPriority);
    if (!kept) return kept.failure();
    return {};
}

FailureOr<void> HybridStudentRepository::archiveStudent(const QString& id) {
    return patchFlag(id, true);
}

FailureOr<void> HybridStudentRepository::restoreStudent(const QString& id) {
    return patchFlag(id, false);
}

FailureOr<void> HybridStudentRepository::deleteStudent(const QString& id) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    const QStringList superseded = {insertOperation, updateOperation};
    if (store_.online()) {
        const auto before = readById(id, true);
        // A local row the caller may not see is not theirs to delete.
        if (!before && store_.row(id)) return before.failure();
        auto removed = cloud_->deleteStudent(id);
        if (!removed) return removed;
        return guardedLocalStep([&]() -> FailureOr<void> {
            store_.hardDelete(id);
            if (auto cancelled = store_.cancelQueued(id, superseded); !cancelled) return cancelled.failure();
            if (before) return store_.invalidateCache(before->schoolId);
            return {};
        });
    }
    return guardedLocalStep([&]() -> FailureOr<void> {
        const auto row = store_.row(id);
        if (row)
            if (auto visible = localStudent(id); !visible) return visible.failure();
        const QString schoolId = row && row->contains("schoolId") && (*row)["schoolId"].is_string()
                                     ? fromStd((*row)["schoolId"].get<std::string>())
                                     : QString();
        store_.softDelete(id);
        if (auto cancelled = store_.cancelQueued(id, superseded); !cancelled) return cancelled.failure();
        const Json payload = row ? *row : Json{{"id", toStd(id)}};
        if (auto queued = store_.enqueue(id, deleteOperation, payload, deletePriority, schoolId); !queued)
            return queued.failure();
        if (!schoolId.isEmpty()) return store_.invalidateCache(schoolId);
        return {};
    });
}

FailureOr<void> HybridStudentRepository::bulkArchive(const QStringList& ids) {
    return changeEachUntilFailure(ids, [this](const QString& id) { return archiveStudent(id); });
}

FailureOr<void> HybridStudentRepository::bulkRestore(const QStringList& ids) {
    return changeEachUntilFailure(ids, [this](const QString& id) { return restoreStudent(id); });
}

FailureOr<void> HybridStudentRepository::bulkDelete(const QStringList& ids) {
    return changeEachUntilFailure(ids, [this](const QString& id) { return deleteStudent(id); });
}

} // namespace morvik
