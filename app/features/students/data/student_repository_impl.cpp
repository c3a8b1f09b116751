#include "app/features/students/data/student_repository_impl.h"

#include "app/core/session/own_records.h"
#include "app/core/session/require_permission.h"
#include "app/features/students/data/student_dto.h"
#include "app/features/students/domain/student_query_matching.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

// A record the caller may not read, or that is gone: as if there were none.
bool isUnreadable(const PlatformError& error) {
    return error.code() == errorCodes::permissionDenied || error.code() == errorCodes::notFound;
}

DocumentMap archivedChange(bool archived) {
    return DocumentMap{{QStringLiteral("archived"), archived},
                       {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}};
}

} // namespace

StudentRepositoryImpl::StudentRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : database_(std::move(database)), access_(std::move(access)) {}

CollectionReference StudentRepositoryImpl::students() const {
    return database_.collection(collections::students);
}

std::optional<AppUser> StudentRepositoryImpl::currentUser() const {
    return access_.currentUser ? access_.currentUser() : std::nullopt;
}

std::optional<QString> StudentRepositoryImpl::schoolInEffect() const {
    return access_.schoolInEffect ? access_.schoolInEffect() : std::nullopt;
}

FailureOr<std::optional<Student>> StudentRepositoryImpl::readStudent(const QString& id, Unreadable unreadable) const {
    auto snapshot = students().doc(id).get();
    if (!snapshot) {
        if (unreadable == Unreadable::asMissing && isUnreadable(snapshot.error())) return std::optional<Student>();
        return failureOf(snapshot.error());
    }
    if (!snapshot->exists()) return std::optional<Student>();
    auto student = studentFromDocument(*snapshot);
    if (!student) return student.failure();
    return std::optional<Student>(std::move(*student));
}

FailureOr<std::optional<QStringList>> StudentRepositoryImpl::ownStudentIds() const {
    return ownStudentRecordIds(database_, currentUser());
}

FailureOr<std::vector<Student>> StudentRepositoryImpl::ownStudents(const QStringList& ids,
                                                                   const StudentQueryParams& params) const {
    std::vector<Student> found;
    for (const QString& id : ids) {
        if (id.isEmpty()) continue;
        auto student = readStudent(id, Unreadable::asMissing);
        if (!student) return student.failure();
        if (!*student || (params.schoolId && (*student)->schoolId != *params.schoolId)) continue;
        found.push_back(std::move(**student));
    }
    return filterSortAndCut(std::move(found), params);
}

FailureOr<std::vector<Student>> StudentRepositoryImpl::getStudents(const StudentQueryParams& params) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    if (*own) return ownStudents(**own, params);

    Query query = students();
    if (params.schoolId) query = query.whereEqualTo(QStringLiteral("schoolId"), *params.schoolId);
    if (params.classId) query = query.whereEqualTo(QStringLiteral("classId"), *params.classId);
    if (params.sectionId) query = query.whereEqualTo(QStringLiteral("sectionId"), *params.sectionId);
    if (params.active) query = query.whereEqualTo(QStringLiteral("active"), *params.active);
    query = query.whereEqualTo(QStringLiteral("archived"), params.archived);
    auto snapshot = query.get();
    if (!snapshot) return failureOf(snapshot.error());

    std::vector<Student> list;
    list.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        auto student = studentFromDocument(document);
        if (!student) return student.failure();
        list.push_back(std::move(*student));
    }
    return filterSortAndCut(std::move(list), params);
}

FailureOr<Student> StudentRepositoryImpl::getStudentById(const QString& id) {
    auto own = ownStudentIds();
    if (!own) return own.failure();
    if (*own && !(*own)->contains(id)) return studentNotFound();
    // A record the rules keep from a parent or student user is not theirs: it is not found.
    auto student = readStudent(id, *own ? Unreadable::asMissing : Unreadable::asFailure);
    if (!student) return student.failure();
    if (!*student || !belongsToSchoolInEffect(**student, schoolInEffect())) return studentNotFound();
    return std::move(**student);
}

FailureOr<void> StudentRepositoryImpl::mayChange(const QStringList& ids) const {
    if (auto allowed = requirePermission(currentUser(), AppPermission::studentManage); !allowed)
        return allowed.failure();
    const auto school = schoolInEffect();
    if (!school) return {};
    for (const QString& id : ids) {
        // A missing document is left to the write, which fails with the database's own error.
        auto stored = readStudent(id);
        if (!stored) return stored.failure();
        if (*stored && !belongsToSchoolInEffect(**stored, school)) return studentNotFound();
    }
    return {};
}

FailureOr<Student> StudentRepositoryImpl::createStudent(const Student& student) {
    if (auto allowed = requirePermission(currentUser(), AppPermission::studentManage); !allowed)
        return allowed.failure();
    if (student.schoolId.isEmpty()) return noSchoolInEffect();
    DocumentMap data = studentToDocument(student);
    data.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    auto added = students().add(data);
    if (!added) return failureOf(added.error());
    Student stored = student;
    stored.id = added->id();
    return stored;
}

FailureOr<Student> StudentRepositoryImpl::updateStudent(const Student& student) {
    if (auto allowed = mayChange({student.id}); !allowed) return allowed.failure();
    DocumentMap data = studentToDocument(student);
    data.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    if (auto updated = students().doc(student.id).update(data); !updated) return failureOf(updated.error());
    return student;
}

FailureOr<void> StudentRepositoryImpl::archiveStudent(const QString& id) {
    if (auto allowed = mayChange({id}); !allowed) return allowed;
    return asFailureOr(students().doc(id).update(archivedChange(true)));
}

FailureOr<void> StudentRepositoryImpl::restoreStudent(const QString& id) {
    if (auto allowed = mayChange({id}); !allowed) return allowed;
    return asFailureOr(students().doc(id).update(archivedChange(false)));
}

FailureOr<void> StudentRepositoryImpl::deleteStudent(const QString& id) {
    if (auto allowed = mayChange({id}); !allowed) return allowed;
    return asFailureOr(students().doc(id).remove());
}

FailureOr<void> StudentRepositoryImpl::write(const QStringList& ids, Write kind) {
    if (auto allowed = mayChange(ids); !allowed) return allowed;
    if (ids.isEmpty()) return {};
    WriteBatch batch = database_.batch();
    for (const QString& id : ids) {
        const DocumentReference document = students().doc(id);
        if (kind == Write::remove)
            batch.remove(document);
        else
            batch.update(document, archivedChange(kind == Write::archive));
    }
    return asFailureOr(batch.commit());
}

FailureOr<void> StudentRepositoryImpl::bulkArchive(const QStringList& ids) {
    return write(ids, Write::archive);
}

FailureOr<void> StudentRepositoryImpl::bulkRestore(const QStringList& ids) {
    return write(ids, Write::restore);
}

FailureOr<void> StudentRepositoryImpl::bulkDelete(const QStringList& ids) {
    return write(ids, Write::remove);
}

} // namespace morvik
