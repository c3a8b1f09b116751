/*
 * Serves students from a cloud repository and a local row store together, with register_ carrying
 * the shared steps of queueing changes and keeping copies. A list read hands register_ three
 * steps: localList, the cloud call and keepCloudList. A single read goes through readById, which
 * keeps a cloud answer in the store and falls back to localStudent. Changes pass mayChange first,
 * then go to the cloud with the result kept here, or stay on this desk as a local change. Both
 * localList and localStudent put each record through maySee before giving it out.
 */
#include "app/features/students/data/hybrid_student_repository.h"

#include "app/core/cache/cache_keys.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/sync/own_people_copy.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/uuid.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/domain/student_query_matching.h"

#include <algorithm>

namespace morvik {

namespace {

// The first is the most rows one local list reads, the second the smallest page of an unsorted
// read. The page size is qint64 to fit the std::clamp<qint64> in localList.
constexpr int localListLimit = 10000;
constexpr qint64 localListPage = 50;

// The table and the text "student" match those in the sync spec that studentCollections builds.
const OfflineRegister studentOfflineRegister{LocalEntityType::student, QStringLiteral("student"), CacheKeys::students};

// A new student reaches the cloud through the queue alone.
const OfflineRegisterOptions studentRegisterOptions{.onlineCreate = OnlineCreate::throughQueue};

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
    // Compares against default parameters that differ only in the school, so a class, a search
    // text or any other field that is not at its default makes this false and keeps the list out
    // of the cache.
    StudentQueryParams initial;
    initial.schoolId = params.schoolId;
    return params.schoolId && !params.schoolId->isEmpty() && params == initial;
}

bool namesSchool(const StudentQueryParams& params) {
    return params.schoolId && !params.schoolId->isEmpty();
}

using StudentRegister = OfflineFirstRegister<Student>;

} // namespace

// Members are initialised in the order the class declares them, so register_ must stay declared
// before store_, which refers to the store inside it. local_ is a reference as well, so the
// database has to outlive this repository.
HybridStudentRepository::HybridStudentRepository(std::shared_ptr<StudentRepository> cloud,
                                                 OfflineRegisterStore::Services services, RegisterAccessSources access)
    : cloud_(std::move(cloud)),
      register_(
          studentOfflineRegister, services,
          {.row = [](const Student& student, bool dirty, const QDateTime& now) { return rowOf(student, dirty, now); },
           .payload = studentToJson,
           .record = studentFromJson},
          studentRegisterOptions),
      store_(register_.store()), local_(services.localDb), access_(std::move(access)) {}

// The flat keys are what localList filters and searches by, while payload carries the whole
// record. A key that localList filters on must therefore be written here too, as classId,
// sectionId, active and archived are.
Json HybridStudentRepository::rowOf(const Student& student, bool dirty, const QDateTime& now) {
    const Json payload = studentToJson(student);
    const QString id = student.id.isEmpty() ? newUuidV4() : student.id;
    // Trimming covers a missing part: first name "Asha" with an empty last name gives "Asha", not
    // "Asha ".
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
    // The record's own time wins; now only fills in for a student that has none.
    row["updatedAt"] =
        student.updatedAt ? toStd(isoDateTimeText(*student.updatedAt)) : toStd(isoDateTimeText(PreciseDateTime(now)));
    return row;
}

// The source is asked on every call and not remembered, so a change of user shows at once. A
// source that was not set counts as nobody signed in.
std::optional<AppUser> HybridStudentRepository::currentUser() const {
    return access_.currentUser ? access_.currentUser() : std::nullopt;
}

// Works as currentUser does: without a source there is no school in effect.
std::optional<QString> HybridStudentRepository::schoolInEffect() const {
    return access_.schoolInEffect ? access_.schoolInEffect() : std::nullopt;
}

// The school is checked before the reach, so even a user's own record is refused when it fails the
// school check. The ownRecord case relies on there being a user.
bool HybridStudentRepository::maySee(const Student& student) const {
    const auto user = currentUser();
    if (!belongsToSchoolInEffect(student, schoolInEffect())) return false;
    switch (studentReadReach(user)) {
    case StudentReadReach::schoolWide:
        return true;
    case StudentReadReach::ownRecord:
        return student.id == user->uid;
    case StudentReadReach::linkedStudents: {
        // Only the students the desk knows are linked to the parent (as their last download found them).
        const std::optional<QStringList> linked = user ? rememberedOwnPeople(local_, user->uid) : std::nullopt;
        // With no remembered list the answer is no: a parent whose linked students were never
        // recorded on this desk sees none of its rows.
        return linked && linked->contains(student.id);
    }
    }
    // Reached only by a reach outside the three cases, which is refused.
    return false;
}

// The one permission gate for changes: create, update, archive, restore and delete call it before
// they touch the store or the cloud.
FailureOr<void> HybridStudentRepository::mayChange() const {
    return requirePermission(currentUser(), AppPermission::studentManage);
}

FailureOr<std::vector<Student>> HybridStudentRepository::localList(const StudentQueryParams& params) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<Student>> {
        const auto inEffect = schoolInEffect();
        // A query for a school other than the one in effect gets an empty list, not a failure. A
        // query that names no school takes the one in effect.
        if (inEffect && params.schoolId && *params.schoolId != *inEffect) return std::vector<Student>{};
        const std::optional<QString> school = params.schoolId ? params.schoolId : inEffect;

        std::vector<Student> students;
        // isInitialSchoolList requires a school, so params.schoolId can be dereferenced here. A
        // missing or empty cached list falls through to the rows.
        const CachedJson cached = isInitialSchoolList(params) ? store_.cachedList(*params.schoolId) : nullptr;
        if (cached && !cached->empty()) {
            for (const Json& record : *cached) {
                auto student = studentFromJson(record);
                // One record that cannot be decoded fails the whole list; it is not skipped.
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
            // The page follows the limit within bounds: a limit of 20 reads pages of 50, 200 reads
            // pages of 200, and 20000 reads one page of 10000.
            const int page = static_cast<int>(std::clamp<qint64>(params.limit, localListPage, localListLimit));
            for (int offset = 0; offset < localListLimit && students.size() < wanted; offset += page) {
                query.offset = offset;
                // Cuts the last page so that no read passes the cap: with pages of 300 the last
                // offset is 9900 and only 100 rows are asked for.
                query.limit = std::min(page, localListLimit - offset);
                const std::vector<Json> rows = store_.query(query);
                for (const Json& row : rows) {
                    auto student = studentFromLocalRow(row);
                    if (!student) return student.failure();
                    // Matching is tested before counting, so rows that are dropped do not use up
                    // wanted places. With a limit of 20, if only 12 of the first 50 rows pass, the
                    // next page is read from offset 50.
                    if (maySee(*student) && studentMatches(*student, params)) students.push_back(std::move(*student));
                    if (students.size() >= wanted) break;
                }
                // Fewer rows than asked for means the store has no more. The test uses
                // query.limit, not page, because the last page may have been cut.
                if (rows.size() < static_cast<std::size_t>(query.limit)) break;
            }
            return filterSortAndCut(std::move(students), params);
        }
        // A sorted list needs all rows up to the cap, since the row that sorts first may be stored
        // last; so does a list without a positive limit.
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
    // A list that names no school is passed through and nothing of it is stored.
    if (!namesSchool(params)) return list;
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<Student>> {
        std::vector<Json> rows;
        rows.reserve(list.size());
        const QDateTime now = store_.now();
        for (const Student& student : list)
            rows.push_back(rowOf(student, false, now));
        // The records given back, not the downloaded ones, are cached and returned, because they
        // have this desk's local changes in place.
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
        // The query is applied again because a local change may have altered a record's place in
        // the list, as when a student was archived here but not yet in the cloud.
        return filterSortAndCut(std::move(kept), params);
    });
}

FailureOr<std::vector<Student>> HybridStudentRepository::getStudents(const StudentQueryParams& params) {
    if (studentReadReach(currentUser()) == StudentReadReach::linkedStudents) return cloud_->getStudents(params);
    // The local read captures params by reference, while the two refresh steps copy it, since a
    // background refresh can run after this call has returned and the caller's params are gone.
    return register_.readList([this, &params] { return localList(params); },
                              [this, params] { return cloud_->getStudents(params); },
                              [this, params](const std::vector<Student>& list) { return keepCloudList(params, list); },
                              namesSchool(params) ? params.schoolId : std::nullopt);
}

// A row that is absent and a row the caller may not see give the same studentNotFound, so the
// answer does not reveal that the record exists.
FailureOr<Student> HybridStudentRepository::localStudent(const QString& id) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<Student> {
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
    // A parent's or a student's own records: online the cloud's rules decide; offline the desk holds only
    // the records its download of theirs brought.
    if (online && studentReadReach(currentUser()) == StudentReadReach::linkedStudents)
        return cloud_->getStudentById(id);
    if (online) {
        auto cloud = cloud_->getStudentById(id);
        if (cloud) {
            // A student this desk did not know yet (made by another desk or an approval) joins the
            // school's lists: the cached list without it is dropped.
            const bool known = store_.row(id).has_value();
            // Whether the row was known is settled before this call, because keeping the record
            // can add the row and would make a new student look known.
            auto kept = register_.keepReadById(*cloud, [&] { return localStudent(id); });
            if (kept && !known && !cloud->schoolId.isEmpty())
                if (auto dropped =
                        OfflineRegisterStore::guarded([&] { return store_.invalidateCache(cloud->schoolId); });
                    !dropped)
                    return dropped.failure();
            return kept;
        }
        // A record this desk holds stands while the cloud cannot answer; else the cloud's failure shows.
        if (auto local = localStudent(id)) return local;
        return cloud.failure();
    }
    return localStudent(id);
}

// Makes no cloud call of its own: after the permission and school checks the student goes to
// register_, whose options send new students through the queue.
FailureOr<Student> HybridStudentRepository::createStudent(const Student& student) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    if (student.schoolId.isEmpty()) return noSchoolInEffect();
    if (!belongsToSchoolInEffect(student, schoolInEffect())) return noSchoolInEffect();
    return register_.create(student, student.schoolId);
}

FailureOr<Student> HybridStudentRepository::updateStudent(const Student& student) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    if (!belongsToSchoolInEffect(student, schoolInEffect())) return studentNotFound();
    // The check above looks at the school the caller's record claims; this one looks at the stored
    // row, so a changed schoolId cannot reach a student the caller may not see. Without a local
    // row there is nothing to compare and the update goes on.
    if (const auto row = store_.row(student.id)) {
        auto stored = studentFromLocalRow(*row);
        if (stored && !maySee(*stored)) return studentNotFound();
    }
    auto inCloud = register_.changesInCloud(student.id);
    if (!inCloud) return inCloud.failure();
    if (*inCloud)
        return register_.changeInCloudOrKeep(
            student, SyncQueuePriority::change, student.schoolId, [&]() -> FailureOr<Student> {
                // What is uploaded is the rebased record, not the caller's, so that the change is
                // laid over what the cloud holds now.
                auto rebased = register_.rebasedOnCloud(student, [&] { return cloud_->getStudentById(student.id); });
                if (!rebased) return rebased.failure();
                auto updated = cloud_->updateStudent(*rebased);
                if (!updated) return updated;
                // The cloud already has the change at this point; a failure here concerns the
                // local copy.
                if (auto kept = register_.keepCloudCopy(*updated, updated->schoolId); !kept) return kept.failure();
                return updated;
            });
    Student changed = student;
    // Stamped with the store's clock, so that the row carries the time of this edit and not the
    // time the caller's record came with.
    changed.updatedAt = PreciseDateTime(store_.now());
    if (auto kept =
            register_.keepLocalChange(changed, SyncQueueOperation::update, SyncQueuePriority::change, changed.schoolId);
        !kept)
        return kept.failure();
    return changed;
}

FailureOr<void> HybridStudentRepository::patchFlag(const QString& id, bool archived) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    auto inCloud = register_.changesInCloud(id);
    if (!inCloud) return inCloud.failure();
    if (*inCloud) {
        // Stops when a row is here but cannot be decoded or shown to the caller. A student with no
        // row passes, since the cloud may still know it.
        if (auto current = localStudent(id); !current && store_.row(id)) return current.failure();
        return register_.inCloudOrKept(
            [&]() -> FailureOr<void> {
                auto written = archived ? cloud_->archiveStudent(id) : cloud_->restoreStudent(id);
                if (!written) return written;
                // Passing true keeps to the cloud route already chosen. If the read fails, the
                // flag is still written in the cloud, so the method reports success and leaves the
                // local copy alone.
                if (auto student = readById(id, true)) {
                    Student changed = *student;
                    // Set by hand because readById may have fallen back to the local record, which
                    // can still carry the old flag.
                    changed.archived = archived;
                    if (auto kept = register_.keepCloudCopy(changed, changed.schoolId); !kept) return kept;
                }
                return written;
            },
            [&] { return keepFlagLocally(id, archived); });
    }
    return keepFlagLocally(id, archived);
}

// Needs a visible local row: a student this desk does not hold gives studentNotFound and no change
// is kept.
FailureOr<void> HybridStudentRepository::keepFlagLocally(const QString& id, bool archived) {
    auto student = localStudent(id);
    if (!student) return student.failure();
    return register_.keepLocalFlag(*student, archived, student->schoolId);
}

FailureOr<void> HybridStudentRepository::archiveStudent(const QString& id) {
    return patchFlag(id, true);
}

FailureOr<void> HybridStudentRepository::restoreStudent(const QString& id) {
    return patchFlag(id, false);
}

FailureOr<void> HybridStudentRepository::deleteStudent(const QString& id) {
    if (auto allowed = mayChange(); !allowed) return allowed;
    if (store_.online()) {
        // Read before the delete, because afterwards the cloud can no longer tell which school the
        // student belonged to, and forgetRow needs it.
        const auto before = readById(id, true);
        // A local row the caller may not see is not theirs to delete.
        if (!before && store_.row(id)) return before.failure();
        return register_.inCloudOrKept(
            [&]() -> FailureOr<void> {
                auto removed = cloud_->deleteStudent(id);
                if (!removed) return removed;
                // If the read failed and there was no local row, the delete still goes to the
                // cloud and the school is given as empty text.
                return register_.forgetRow(id, before ? before->schoolId : QString());
            },
            [&] { return removeLocally(id); });
    }
    // Only a row that exists has to be visible; without one the removal goes on with the id alone.
    if (store_.row(id))
        if (auto visible = localStudent(id); !visible) return visible.failure();
    return removeLocally(id);
}

// What register_ gives on success is dropped, so callers learn only whether the removal was kept.
FailureOr<void> HybridStudentRepository::removeLocally(const QString& id) {
    if (auto removed = register_.removeLocally(id, Json{{"id", toStd(id)}}); !removed) return removed.failure();
    return {};
}

// Each id goes through archiveStudent, as the other two bulk methods use their single forms, so
// permission and visibility are checked anew for each student.
FailureOr<void> HybridStudentRepository::bulkArchive(const QStringList& ids) {
    return StudentRegister::changeEach(ids, [this](const QString& id) { return archiveStudent(id); });
}

FailureOr<void> HybridStudentRepository::bulkRestore(const QStringList& ids) {
    return StudentRegister::changeEach(ids, [this](const QString& id) { return restoreStudent(id); });
}

FailureOr<void> HybridStudentRepository::bulkDelete(const QStringList& ids) {
    return StudentRegister::changeEach(ids, [this](const QString& id) { return deleteStudent(id); });
}

} // namespace morvik
