/*
 * Builds an active student for result tests from little more than an id, which also becomes the
 * last name and the end of the admission number: "s1" gives "ADM-s1", so distinct ids give
 * distinct admission numbers.
 */
#pragma once

#include "app/features/students/domain/student.h"

#include "support/student_register_fake.h"

namespace morvik::testing {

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
