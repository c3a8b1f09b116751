#pragma once

#include "app/core/utils/enum_names.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <cstddef>
#include <functional>
#include <optional>

namespace morvik {

// One person's attendance on one day, stored everywhere by the value's name ("halfDay").
enum class AttendanceStatus { present, absent, late, halfDay, leave };

const EnumNames<AttendanceStatus>& attendanceStatusNames();

// The texts of `targetType`.
inline const QString attendanceStudentTarget = QStringLiteral("student");
inline const QString attendanceStaffTarget = QStringLiteral("staff");

// The status of one person, a student or a staff member, on one calendar day. `date` keeps the time of
// day at which the day was chosen; only its calendar day (in the value's own zone) is ever compared.
// `schoolId` is empty when the saving user has no school.
struct AttendanceRecord {
    QString id;
    QString schoolId;
    QString targetId;
    QString targetType;
    QDateTime date;
    AttendanceStatus status = AttendanceStatus::present;
    std::optional<QString> classId;
    std::optional<QString> sectionId;
    std::optional<QString> notes;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    QString toString() const;
    bool operator==(const AttendanceRecord&) const = default;
};

std::size_t qHash(const AttendanceRecord& record, std::size_t seed = 0);

// One read of attendance: every field that is present narrows it; with none, every record the reader
// may see. Two values naming the same day at different times of day are different values.
struct AttendanceQueryParams {
    std::optional<QString> schoolId = std::nullopt;
    std::optional<QString> targetType = std::nullopt;
    std::optional<QString> classId = std::nullopt;
    std::optional<QString> sectionId = std::nullopt;
    std::optional<QDateTime> date = std::nullopt;
    std::optional<QString> targetId = std::nullopt;

    QString toString() const;
    bool operator==(const AttendanceQueryParams&) const = default;
};

std::size_t qHash(const AttendanceQueryParams& params, std::size_t seed = 0);

// The calendar day of a date as local reads name it: "2025-03-05", the year padded to four digits, in
// the value's own zone (local unless it is held in UTC).
QString attendanceDateKey(const QDateTime& date);

// Whether two dates fall on the same calendar day, each taken in its own zone.
bool sameAttendanceDay(const QDateTime& a, const QDateTime& b);

// Whether the record agrees with every present field of the query but the school.
bool attendanceMatches(const AttendanceRecord& record, const AttendanceQueryParams& params);

} // namespace morvik

template <> struct std::hash<morvik::AttendanceQueryParams> {
    std::size_t operator()(const morvik::AttendanceQueryParams& params) const noexcept { return morvik::qHash(params); }
};
