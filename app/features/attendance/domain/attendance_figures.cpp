/*
 * Tallies attendance records by status over a range of calendar days and turns the tally into a
 * percentage attended.
 */
#include "app/features/attendance/domain/attendance_figures.h"

namespace morvik {

double AttendanceFigures::attendedPercentage() const {
    // The zero check keeps an empty tally from dividing 0 by 0. Half days and leave count in the
    // total but not as attended: 3 present, 1 late and 1 half day give 4 / 5, so 80.0.
    return total() == 0 ? 0.0 : double(present + late) / double(total()) * 100.0;
}

AttendanceFigures attendanceFiguresOf(const std::vector<AttendanceRecord>& records, const QDate& first,
                                      const QDate& last) {
    AttendanceFigures figures;
    for (const AttendanceRecord& record : records) {
        const QDate day = record.date.date();
        // Both ends are included, so one day is asked for by passing it as `first` and `last`.
        if (day < first || day > last) continue;
        switch (record.status) {
        case AttendanceStatus::present:
            ++figures.present;
            break;
        case AttendanceStatus::absent:
            ++figures.absent;
            break;
        case AttendanceStatus::late:
            ++figures.late;
            break;
        case AttendanceStatus::halfDay:
            ++figures.halfDay;
            break;
        case AttendanceStatus::leave:
            ++figures.leave;
            break;
        }
    }
    return figures;
}

} // namespace morvik
