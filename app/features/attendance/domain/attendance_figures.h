#pragma once

#include "app/features/attendance/domain/attendance_record.h"

#include <QtCore/QDate>

#include <vector>

namespace morvik {

// The span an attendance report covers.
enum class AttendanceReportPeriod { day, month };

// What a class's attendance over a day or a month comes to: the records of each status, and the share of
// records in which the person attended (present or late).
struct AttendanceFigures {
    qint64 present = 0;
    qint64 absent = 0;
    qint64 late = 0;
    qint64 halfDay = 0;
    qint64 leave = 0;

    qint64 total() const { return present + absent + late + halfDay + leave; }
    // 0 without records.
    double attendedPercentage() const;
    bool operator==(const AttendanceFigures&) const = default;
};

// The figures of the records whose calendar day lies within [first, last].
AttendanceFigures attendanceFiguresOf(const std::vector<AttendanceRecord>& records, const QDate& first,
                                      const QDate& last);

} // namespace morvik
