#pragma once

#include "app/features/students/domain/student_repository.h"

#include <optional>
#include <vector>

namespace morvik::testing {

// The students a test puts in, found by school, class, section and activity as they are asked for;
// the last question is kept.
class FixedStudentRepository final : public StudentRepository {
public:
    std::vector<Student> students;
    std::optional<StudentQueryParams> asked;

    FailureOr<std::vector<Student>> getStudents(const StudentQueryParams& params) override {
        asked = params;
        std::vector<Student> found;
        for (const Student& student : students)
            if (student.schoolId == params.schoolId.value_or(student.schoolId) &&
                student.classId == params.classId.value_or(student.classId) &&
                student.sectionId == params.sectionId.value_or(student.sectionId) &&
                (!params.active || student.active == *params.active))
                found.push_back(student);
        return found;
    }
    FailureOr<Student> getStudentById(const QString&) override { return GenericFailure("Student not found"); }
    FailureOr<Student> createStudent(const Student& s) override { return s; }
    FailureOr<Student> updateStudent(const Student& s) override { return s; }
    FailureOr<void> archiveStudent(const QString&) override { return {}; }
    FailureOr<void> restoreStudent(const QString&) override { return {}; }
    FailureOr<void> deleteStudent(const QString&) override { return {}; }
    FailureOr<void> bulkArchive(const QStringList&) override { return {}; }
    FailureOr<void> bulkRestore(const QStringList&) override { return {}; }
    FailureOr<void> bulkDelete(const QStringList&) override { return {}; }
};

// A pupil of class 10 A of school A.
inline Student resultTestStudent(const QString& id, const QString& classId = QStringLiteral("10"),
                                 const QString& schoolId = QStringLiteral("A")) {
    Student student;
    student.id = id;
    student.schoolId = schoolId;
    student.firstName = QStringLiteral("Pupil");
    student.lastName = id;
    student.admissionNumber = QStringLiteral("ADM-") + id;
    student.classId = classId;
    student.sectionId = QStringLiteral("A");
    student.active = true;
    return student;
}

} // namespace morvik::testing
