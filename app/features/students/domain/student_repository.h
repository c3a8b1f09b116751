#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// The one interface to students. Every operation answers at once with its value or a failure.
class StudentRepository {
public:
    virtual ~StudentRepository() = default;

    // At most `params.limit` students that match the parameters, sorted as they ask.
    virtual FailureOr<std::vector<Student>> getStudents(const StudentQueryParams& params) = 0;
    // GenericFailure "Student not found" when there is none the caller may see.
    virtual FailureOr<Student> getStudentById(const QString& id) = 0;
    // The stored record: the one given with the id the store chose.
    virtual FailureOr<Student> createStudent(const Student& student) = 0;
    // The record given; its id names the student to change.
    virtual FailureOr<Student> updateStudent(const Student& student) = 0;
    virtual FailureOr<void> archiveStudent(const QString& id) = 0;
    virtual FailureOr<void> restoreStudent(const QString& id) = 0;
    virtual FailureOr<void> deleteStudent(const QString& id) = 0;
    virtual FailureOr<void> bulkArchive(const QStringList& ids) = 0;
    virtual FailureOr<void> bulkRestore(const QStringList& ids) = 0;
    virtual FailureOr<void> bulkDelete(const QStringList& ids) = 0;
};

} // namespace morvik
