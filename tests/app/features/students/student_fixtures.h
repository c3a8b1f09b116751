/*
 * Builds local times and a complete student record that tests take as a starting point and then
 * alter, so their expected texts depend on the exact values set here.
 */
#pragma once

#include "app/features/students/domain/student.h"

#include <QtCore/QDateTime>

// Header only: the student tests share these small records.
namespace morvik::testing {

// Time parts left out are zero, so localTime(2014, 5, 6) is local midnight.
inline QDateTime localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

// A student with every required field set and no optional one.
inline Student sampleStudent(const QString& id = QStringLiteral("st-1"), const QString& schoolId = QStringLiteral("school-a")) {
    Student s;
    s.id = id;
    // Derived from the id, so st-1 gets ADM-st-1 and students with different ids also differ in
    // admission number.
    s.admissionNumber = QStringLiteral("ADM-") + id;
    s.firstName = QStringLiteral("Asha");
    s.lastName = QStringLiteral("Rao");
    s.gender = QStringLiteral("Female");
    s.dateOfBirth = PreciseDateTime(localTime(2014, 5, 6));
    s.fatherName = QStringLiteral("Ravi Rao");
    s.motherName = QStringLiteral("Mala Rao");
    s.mobile = QStringLiteral("9000000001");
    s.address = QStringLiteral("1 Lake Road");
    s.city = QStringLiteral("Pune");
    s.state = QStringLiteral("MH");
    s.country = QStringLiteral("India");
    s.pincode = QStringLiteral("411001");
    s.schoolId = schoolId;
    s.academicYearId = QStringLiteral("ay-2026");
    s.classId = QStringLiteral("class-5");
    s.sectionId = QStringLiteral("sec-a");
    s.admissionDate = PreciseDateTime(localTime(2020, 6, 1, 9));
    return s;
}

} // namespace morvik::testing
