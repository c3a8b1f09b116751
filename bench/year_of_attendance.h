#pragma once

#include "app/features/attendance/domain/attendance_record.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

namespace morvik::bench {

// The `index`th mark of a year of a school's attendance (2,000 students, one mark each per school day from
// 1 June 2026) as the attendance repository makes it: `roll` (0 to 99) makes nine in ten present and a few
// absent or late (those with a note), saved `savedAfterNine` seconds (0 to 3,599) after nine on its day.
inline AttendanceRecord yearOfAttendanceRecord(int index, const QString& id, const QString& schoolId, int roll,
                                               int savedAfterNine) {
    static const QDate firstDay(2026, 6, 1);
    const int student = index % 2000;
    const QDateTime day(firstDay.addDays(index / 2000), QTime(0, 0));
    const QDateTime saved = day.addSecs(9 * 3600 + savedAfterNine);
    AttendanceRecord record;
    record.id = id;
    record.schoolId = schoolId;
    record.targetId = QStringLiteral("st-%1").arg(student);
    record.targetType = attendanceStudentTarget;
    record.date = day;
    record.status = roll < 90   ? AttendanceStatus::present
                    : roll < 96 ? AttendanceStatus::absent
                                : AttendanceStatus::late;
    record.classId = QStringLiteral("class-%1").arg(1 + student / 200);
    record.sectionId = QStringLiteral("class-%1-%2").arg(1 + student / 200).arg(QChar(u'A' + (student / 50) % 4));
    if (roll >= 96) record.notes = QStringLiteral("Came in after assembly");
    record.createdAt = saved;
    record.updatedAt = saved;
    return record;
}

} // namespace morvik::bench
