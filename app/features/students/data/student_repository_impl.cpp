/*
 * Reads and writes students of the document database, choosing between two ways of reading. Both
 * reading methods first ask `ownStudentIds`: when it gives a list, students are fetched by id
 * through `readStudent`; when it gives none, the register `students_` does the listing or lookup.
 * Both list paths end in `filterSortAndCut`, so a parent's list and a school-wide one are ordered
 * and limited alike. Writes go straight to the register, under the rules set in
 * `studentRegisterForm`.
 */
#include "app/features/students/data/student_repository_impl.h"

#include "app/core/session/own_records.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/domain/student_query_matching.h"
#include "app/features/students/data/student_collections.h"

namespace morvik {

namespace {

// A record the caller may not read, or that is gone: as if there were none.
bool isUnreadable(const PlatformError& error) {
    // Other errors, such as an unreachable database, stay failures, so an outage is not mistaken
    // for a missing student.
    return error.code() == errorCodes::permissionDenied || error.code() == errorCodes::notFound;
}

// A student names their school; a list selects by the school its parameters name (every school without
// one), and by id another school's student is not found.
CloudRegisterForm<Student> studentRegisterForm() {
    // The register refuses with the same `studentNotFound()` that `getStudentById` returns for a
    // parent or student user, so both paths answer alike.
    return {.rules = {.collection = collections::students,
                      .notFound = studentNotFound(),
                      .writers = {AppPermission::studentManage},
                      .listScope = ListScope::queryFilters,
                      .schoolOnCreate = SchoolOnCreate::fromRecord},
            .fromDocument = studentFromDocument,
            .toDocument = studentToDocument,
            .schoolOfRecord = &Student::schoolId};
}

// The parameters' equality filters, as the database applies them.
std::vector<std::pair<QString, DocumentValue>> studentListFilters(const StudentQueryParams& params) {
    // A parameter left unset adds no filter: with only `classId` and `active` = false set there
    // are two filters, and with `active` unset both active and inactive students come back. The
    // remaining criteria, such as the search text, are left to `filterSortAndCut`.
    std::vector<std::pair<QString, DocumentValue>> filters;
    if (params.schoolId) filters.emplace_back(QStringLiteral("schoolId"), *params.schoolId);
    if (params.classId) filters.emplace_back(QStringLiteral("classId"), *params.classId);
    if (params.sectionId) filters.emplace_back(QStringLiteral("sectionId"), *params.sectionId);
    if (params.active) filters.emplace_back(QStringLiteral("active"), *params.active);
    return filters;
}

} // namespace

// The database and the access sources are moved into the register; the own-record reads reach them
// again through `students_.documents()`, so both paths work with the same ones.
StudentRepositoryImpl::StudentRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : students_(std::move(database), std::move(access), studentRegisterForm()) {}

FailureOr<std::optional<Student>> StudentRepositoryImpl::readStudent(const QString& id, Unreadable unreadable) const {
    auto snapshot = students_.documents().collection().doc(id).get();
    if (!snapshot) {
        if (unreadable == Unreadable::asMissing && isUnreadable(snapshot.error())) return std::optional<Student>();
        return failureOf(snapshot.error());
    }
    if (!snapshot->exists()) return std::optional<Student>();
    auto student = studentFromDocument(*snapshot);
    // A document that exists but cannot be turned into a student is a failure even under
    // `asMissing`, which covers only the read itself.
    if (!student) return student.failure();
    return std::optional<Student>(std::move(*student));
}

// The result has three outcomes: a failure, no list (the user reads school-wide), or a list.
// Callers must check the failure first and then whether there is a list.
FailureOr<std::optional<QStringList>> StudentRepositoryImpl::ownStudentIds() const {
    return ownStudentRecordIds(students_.documents().database(), students_.documents().access().signedInUser());
}

FailureOr<std::vector<Student>> StudentRepositoryImpl::ownStudents(const QStringList& ids,
                                                                   const StudentQueryParams& params) const {
    std::vector<Student> found;
    for (const QString& id : ids) {
        // An empty id names no document, so it is passed over before the read.
        if (id.isEmpty()) continue;
        auto student = readStudent(id, Unreadable::asMissing);
        if (!student) return student.failure();
        // A missing or unreadable student is left out without failing the others, so one deleted
        // record does not hide its siblings. The school is compared here because a read by id
        // carries no query filters.
        if (!*student || (params.schoolId && (*student)->schoolId != *params.schoolId)) continue;
        found.push_back(std::move(**student));
    }
    // The limit applies only after the reads: three linked ids with a limit of 2 still cost three
    // reads.
    return filterSortAndCut(std::move(found), params);
}

FailureOr<std::vector<Student>> StudentRepositoryImpl::getStudents(const StudentQueryParams& params) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    // This tests whether there is a list, not whether it holds anything: an empty list gives an
    // empty result and must not fall through to the school-wide query.
    if (*own) return ownStudents(**own, params);

    // The archived flag travels beside the equality filters, so `studentListFilters` leaves it
    // out.
    auto list = students_.list({.archived = params.archived, .equalTo = studentListFilters(params)});
    if (!list) return list.failure();
    return filterSortAndCut(std::move(*list), params);
}

FailureOr<Student> StudentRepositoryImpl::getStudentById(const QString& id) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    if (!*own) return students_.byId(id);
    // An id outside the user's own list is refused before the student's document is read, with the
    // same failure as a missing one.
    if (!(*own)->contains(id)) return studentNotFound();
    // A record the rules keep from a parent or student user is not theirs: it is not found.
    auto student = readStudent(id, Unreadable::asMissing);
    if (!student) return student.failure();
    // Being the user's own record is not enough: with another school in effect the student is not
    // found either.
    if (!*student || !belongsToSchoolInEffect(**student, students_.documents().access().school()))
        return studentNotFound();
    return std::move(**student);
}

FailureOr<Student> StudentRepositoryImpl::createStudent(const Student& student) {
    return students_.create(student);
}

FailureOr<Student> StudentRepositoryImpl::updateStudent(const Student& student) {
    return students_.update(student);
}

FailureOr<void> StudentRepositoryImpl::archiveStudent(const QString& id) {
    return students_.setArchived(id, true);
}

FailureOr<void> StudentRepositoryImpl::restoreStudent(const QString& id) {
    return students_.setArchived(id, false);
}

FailureOr<void> StudentRepositoryImpl::deleteStudent(const QString& id) {
    return students_.remove(id);
}

FailureOr<void> StudentRepositoryImpl::bulkArchive(const QStringList& ids) {
    return students_.bulk(ids, BulkWrite::archive);
}

FailureOr<void> StudentRepositoryImpl::bulkRestore(const QStringList& ids) {
    return students_.bulk(ids, BulkWrite::restore);
}

FailureOr<void> StudentRepositoryImpl::bulkDelete(const QStringList& ids) {
    return students_.bulk(ids, BulkWrite::remove);
}

} // namespace morvik
