/*
 * Builds a filled student attendance record for tests, with the id, person and time open to
 * change, and reduces lists of records to their ids for comparison.
 */
#pragma once

#include "app/features/attendance/domain/attendance_record.h"

#include <QtCore/QStringList>

#include <vector>

namespace morvik::testing {

// A student's record of school A on 5 March 2025 at 09:30 local time, present.
inline AttendanceRecord sampleAttendance(const QString& id = QStringLiteral("att-1"),
                                         const QString& targetId = QStringLiteral("S1"),
                                         QDateTime date = QDateTime(QDate(2025, 3, 5), QTime(9, 30))) {
    AttendanceRecord record;
    record.id = id;
    record.schoolId = QStringLiteral("A");
    record.targetId = targetId;
    record.targetType = attendanceStudentTarget;
    record.date = std::move(date);
    record.status = AttendanceStatus::present;
    record.classId = QStringLiteral("10");
    record.sectionId = QStringLiteral("A");
    return record;
}

// Sorted, so a comparison does not depend on the order in which records were read. Duplicates stay
// in the list and make a comparison fail.
inline QStringList attendanceIdsOf(const std::vector<AttendanceRecord>& records) {
    QStringList ids;
    for (const AttendanceRecord& record : records)
        ids << record.id;
    ids.sort();
    return ids;
}

} // namespace morvik::testing
