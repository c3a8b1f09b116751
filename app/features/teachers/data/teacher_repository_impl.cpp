#include "app/features/teachers/data/teacher_repository_impl.h"

#include "app/core/utils/person_name.h"
#include "app/features/teachers/data/teacher_dto.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

TeacherRepositoryImpl::TeacherRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : teachers_(std::move(database), collections::teachers, std::move(access), AppPermission::teacherManage) {}

bool TeacherRepositoryImpl::matchesSearch(const Teacher& teacher, const std::optional<QString>& searchQuery) {
    return nameOrCodeMatches(teacher.fullName(), teacher.employeeId, searchQuery);
}

FailureOr<std::vector<Teacher>> TeacherRepositoryImpl::getTeachers(const TeacherQueryParams& params) {
    auto snapshot = teachers_.list(params.archived);
    if (!snapshot) return snapshot.failure();
    std::vector<Teacher> list;
    for (const DocumentSnapshot& document : *snapshot) {
        auto teacher = teacherFromDocument(document);
        // Every document is read, so one that does not fit fails the list even past the cut.
        if (!teacher) return teacher.failure();
        if (list.size() < listCap && matchesSearch(*teacher, params.searchQuery)) list.push_back(std::move(*teacher));
    }
    return list;
}

FailureOr<Teacher> TeacherRepositoryImpl::getTeacherById(const QString& id) {
    auto document = teachers_.read(id);
    if (!document) return document.failure();
    if (!*document) return teacherNotFound();
    return teacherFromDocument(**document);
}

FailureOr<Teacher> TeacherRepositoryImpl::createTeacher(const Teacher& teacher) {
    auto id = teachers_.create(teacherToDocument(teacher));
    if (!id) return id.failure();
    Teacher stored = teacher;
    stored.id = *id;
    return stored;
}

FailureOr<Teacher> TeacherRepositoryImpl::updateTeacher(const Teacher& teacher) {
    if (auto updated = teachers_.update(teacher.id, teacherToDocument(teacher)); !updated) return updated.failure();
    return teacher;
}

FailureOr<void> TeacherRepositoryImpl::archiveTeacher(const QString& id) {
    return teachers_.setArchived(id, true);
}

FailureOr<void> TeacherRepositoryImpl::restoreTeacher(const QString& id) {
    return teachers_.setArchived(id, false);
}

FailureOr<void> TeacherRepositoryImpl::deleteTeacher(const QString& id) {
    return teachers_.remove(id);
}

FailureOr<void> TeacherRepositoryImpl::bulkArchive(const QStringList& ids) {
    return teachers_.bulk(ids, SchoolRegisterCollection::BulkWrite::archive);
}

FailureOr<void> TeacherRepositoryImpl::bulkRestore(const QStringList& ids) {
    return teachers_.bulk(ids, SchoolRegisterCollection::BulkWrite::restore);
}

FailureOr<void> TeacherRepositoryImpl::bulkDelete(const QStringList& ids) {
    return teachers_.bulk(ids, SchoolRegisterCollection::BulkWrite::remove);
}

} // namespace morvik
