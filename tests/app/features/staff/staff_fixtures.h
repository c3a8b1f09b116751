/*
 * Builds one valid staff record with fixed values, so that tests can compare against known texts
 * and dates and change only the field they are about. Tests that need several members pass their
 * own ids, names or employee ids.
 */
#pragma once

#include "app/features/staff/domain/staff.h"

#include <QtCore/QDateTime>

// Header only: the staff tests share this small record.
namespace morvik::testing {

// A staff member with every required field set and no optional one.
inline Staff sampleStaff(const QString& id = QStringLiteral("sf-1"), const QString& firstName = QStringLiteral("Meena"),
                         const QString& employeeId = QStringLiteral("STF-001")) {
    // Fields not assigned below keep the defaults of `Staff`; the tests rely on this for the unset
    // creation time and for a member that is not archived.
    Staff s;
    s.id = id;
    s.employeeId = employeeId;
    s.firstName = firstName;
    s.lastName = QStringLiteral("Joshi");
    s.gender = QStringLiteral("Female");
    // Dates are given in local time, which keeps comparisons independent of the machine's zone.
    s.dateOfBirth = PreciseDateTime(QDateTime(QDate(1990, 7, 8), QTime(0, 0), Qt::LocalTime));
    s.email = QStringLiteral("meena@example.com");
    s.mobile = QStringLiteral("9000000004");
    s.address = QStringLiteral("3 Fort Road");
    s.city = QStringLiteral("Pune");
    s.state = QStringLiteral("MH");
    s.country = QStringLiteral("India");
    s.pincode = QStringLiteral("411003");
    s.qualification = QStringLiteral("B.Com");
    s.experienceYears = 3;
    s.joiningDate = PreciseDateTime(QDateTime(QDate(2022, 4, 1), QTime(9, 0), Qt::LocalTime));
    s.employmentStatus = QStringLiteral("Contract");
    s.emergencyContactName = QStringLiteral("Raj Joshi");
    s.emergencyContactNumber = QStringLiteral("9000000005");
    s.emergencyContactRelation = QStringLiteral("Brother");
    s.role = QStringLiteral("Accountant");
    return s;
}

} // namespace morvik::testing
