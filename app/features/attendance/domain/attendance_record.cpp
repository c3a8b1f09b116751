/*
 * Gives attendance records and queries their text, hash and matching rules. The text and hash
 * functions walk the fields of a value, with small helpers standing in for fields that may be
 * absent. Matching goes field by field through the `agrees` overloads, where an absent wish
 * accepts whatever the record holds, and compares dates by calendar day only.
 */
#include "app/features/attendance/domain/attendance_record.h"

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/record_text.h"

#include <QtCore/QHashFunctions>

namespace morvik {

namespace {

// An absent text hashes to a fixed number of its own, so that it is not hashed as empty text,
// which is a different value under `==`.
std::size_t hashOf(const std::optional<QString>& value) {
    return value ? qHash(*value) : std::size_t(0x9e37);
}

std::size_t hashOf(const QDateTime& value) {
    return value.isValid() ? qHashMulti(0, value.toMSecsSinceEpoch(), int(value.timeSpec())) : std::size_t(0x51ed);
}

std::size_t hashOf(const std::optional<QDateTime>& value) {
    return value ? hashOf(*value) : std::size_t(0x7f4a);
}

// A wanted value never agrees with an absent one: a query for class "10" rejects a record without
// a class.
bool agrees(const std::optional<QString>& wanted, const std::optional<QString>& held) {
    return !wanted || held == wanted;
}

bool agrees(const std::optional<QString>& wanted, const QString& held) {
    return !wanted || held == *wanted;
}

} // namespace

const EnumNames<AttendanceStatus>& attendanceStatusNames() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and static initialisers elsewhere can call this too.
    static const EnumNames<AttendanceStatus> names{
        {AttendanceStatus::present, "present"}, {AttendanceStatus::absent, "absent"}, {AttendanceStatus::late, "late"},
        {AttendanceStatus::halfDay, "halfDay"}, {AttendanceStatus::leave, "leave"},
    };
    return names;
}

QString AttendanceRecord::toString() const {
    return RecordText{QStringLiteral("AttendanceRecord"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("targetId", targetId)
        .add("targetType", targetType)
        .add("date", date)
        .add("status", QStringLiteral("AttendanceStatus.") + attendanceStatusNames().name(status))
        .add("classId", classId)
        .add("sectionId", sectionId)
        .add("notes", notes)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .text();
}

std::size_t qHash(const AttendanceRecord& r, std::size_t seed) {
    // A new field joins the defaulted `==` by itself but must be added here by hand; left out,
    // records that differ only in it would share a hash.
    return qHashMulti(seed, r.id, r.schoolId, r.targetId, r.targetType, hashOf(r.date), int(r.status),
                      hashOf(r.classId), hashOf(r.sectionId), hashOf(r.notes), hashOf(r.createdAt),
                      hashOf(r.updatedAt));
}

QString AttendanceQueryParams::toString() const {
    return RecordText{QStringLiteral("AttendanceQueryParams"), {}}
        .add("schoolId", schoolId)
        .add("targetType", targetType)
        .add("classId", classId)
        .add("sectionId", sectionId)
        .add("date", date)
        .add("targetId", targetId)
        .text();
}

std::size_t qHash(const AttendanceQueryParams& p, std::size_t seed) {
    return qHashMulti(seed, hashOf(p.schoolId), hashOf(p.targetType), hashOf(p.classId), hashOf(p.sectionId),
                      hashOf(p.date), hashOf(p.targetId));
}

QString attendanceDateKey(const QDateTime& date) {
    return calendarDateText(date);
}

bool sameAttendanceDay(const QDateTime& a, const QDateTime& b) {
    return a.date() == b.date();
}

bool attendanceMatches(const AttendanceRecord& record, const AttendanceQueryParams& params) {
    // The date is tested for presence before it is dereferenced. A query for 08:00 matches a
    // record at 17:00 on the same day.
    return agrees(params.targetType, record.targetType) && agrees(params.classId, record.classId) &&
           agrees(params.sectionId, record.sectionId) && agrees(params.targetId, record.targetId) &&
           (!params.date || sameAttendanceDay(record.date, *params.date));
}

} // namespace morvik
