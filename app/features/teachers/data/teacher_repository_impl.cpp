/*
 * Serves the teacher repository from the document database by handing each repository operation to
 * one CloudRegister. teacherRegisterForm tells that register what is particular to teachers:
 * collection, failure, write permission, conversions and searched texts. Archive and restore share
 * one call that differs by a flag, and the three bulk writes differ by their BulkWrite value.
 */
#include "app/features/teachers/data/teacher_repository_impl.h"

#include "app/core/utils/person_name.h"
#include "app/features/teachers/data/teacher_dto.h"
#include "app/features/teachers/data/teacher_collections.h"

namespace morvik {

namespace {

QStringList teacherSearchTexts(const Teacher& teacher) {
    return {teacher.fullName(), teacher.employeeId};
}

// A teacher of another school is refused by the tenant access rules; a create without a school in effect
// stores the empty school.
CloudRegisterForm<Teacher> teacherRegisterForm() {
    // Designated initialisers must keep the order in which the form declares its fields, so a new
    // entry cannot go just anywhere.
    return {.rules = {.collection = collections::teachers,
                      .notFound = teacherNotFound(),
                      .writers = {AppPermission::teacherManage},
                      .byIdSchoolCheck = ByIdSchoolCheck::accessRules,
                      .schoolOnCreate = SchoolOnCreate::inEffectOrEmpty,
                      .listCap = TeacherRepositoryImpl::listCap},
            .fromDocument = teacherFromDocument,
            .toDocument = teacherToDocument,
            .searchTexts = teacherSearchTexts};
}

} // namespace

// The handle and the access sources are moved into the register, the one data member this class
// has.
TeacherRepositoryImpl::TeacherRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : teachers_(std::move(database), std::move(access), teacherRegisterForm()) {}

// Looks at the same two texts as teacherSearchTexts, full name and employee id; a change to the
// searched fields belongs in both places.
bool TeacherRepositoryImpl::matchesSearch(const Teacher& teacher, const std::optional<QString>& searchQuery) {
    return nameOrCodeMatches(teacher.fullName(), teacher.employeeId, searchQuery);
}

FailureOr<std::vector<Teacher>> TeacherRepositoryImpl::getTeachers(const TeacherQueryParams& params) {
    return teachers_.list({.archived = params.archived, .search = params.searchQuery});
}

FailureOr<Teacher> TeacherRepositoryImpl::getTeacherById(const QString& id) {
    return teachers_.byId(id);
}

FailureOr<Teacher> TeacherRepositoryImpl::createTeacher(const Teacher& teacher) {
    return teachers_.create(teacher);
}

FailureOr<Teacher> TeacherRepositoryImpl::updateTeacher(const Teacher& teacher) {
    return teachers_.update(teacher);
}

FailureOr<void> TeacherRepositoryImpl::archiveTeacher(const QString& id) {
    // The flag is the new archived state: true here, false in restoreTeacher.
    return teachers_.setArchived(id, true);
}

FailureOr<void> TeacherRepositoryImpl::restoreTeacher(const QString& id) {
    return teachers_.setArchived(id, false);
}

FailureOr<void> TeacherRepositoryImpl::deleteTeacher(const QString& id) {
    return teachers_.remove(id);
}

FailureOr<void> TeacherRepositoryImpl::bulkArchive(const QStringList& ids) {
    return teachers_.bulk(ids, BulkWrite::archive);
}

FailureOr<void> TeacherRepositoryImpl::bulkRestore(const QStringList& ids) {
    return teachers_.bulk(ids, BulkWrite::restore);
}

FailureOr<void> TeacherRepositoryImpl::bulkDelete(const QStringList& ids) {
    return teachers_.bulk(ids, BulkWrite::remove);
}

} // namespace morvik
