/*
 * Builds one Teacher in memory for the tests, with the id, first name and employee code left to
 * the caller and the other values fixed, so a test can search for or compare the last name Kumar
 * or the designation PGT.
 */
#pragma once

#include "app/features/teachers/domain/teacher.h"

#include <QtCore/QDateTime>

// Header only: the teacher tests share this small record.
namespace morvik::testing {

// A teacher with every required field set and no optional one.
inline Teacher sampleTeacher(const QString& id = QStringLiteral("t-1"),
                             const QString& firstName = QStringLiteral("Anil"),
                             const QString& employeeId = QStringLiteral("EMP-001")) {
    Teacher t;
    t.id = id;
    t.employeeId = employeeId;
    t.firstName = firstName;
    t.lastName = QStringLiteral("Kumar");
    t.gender = QStringLiteral("Male");
    // Midnight is taken in the machine's own time zone, so the instant behind this date differs
    // between machines; compare against the fixture's value, not a fixed UTC time. The joining
    // date works the same way.
    t.dateOfBirth = PreciseDateTime(QDateTime(QDate(1985, 3, 4), QTime(0, 0), Qt::LocalTime));
    t.email = QStringLiteral("anil@example.com");
    t.mobile = QStringLiteral("9000000002");
    t.address = QStringLiteral("2 Hill Road");
    t.city = QStringLiteral("Pune");
    t.state = QStringLiteral("MH");
    t.country = QStringLiteral("India");
    t.pincode = QStringLiteral("411002");
    t.department = QStringLiteral("Science");
    t.designation = QStringLiteral("PGT");
    t.qualification = QStringLiteral("M.Sc");
    t.experienceYears = 6;
    t.joiningDate = PreciseDateTime(QDateTime(QDate(2019, 6, 1), QTime(9, 0), Qt::LocalTime));
    t.employmentStatus = QStringLiteral("Permanent");
    t.emergencyContactName = QStringLiteral("Sita Kumar");
    t.emergencyContactNumber = QStringLiteral("9000000003");
    t.emergencyContactRelation = QStringLiteral("Spouse");
    return t;
}

} // namespace morvik::testing
