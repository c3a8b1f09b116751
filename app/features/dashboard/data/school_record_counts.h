#pragma once

#include "app/features/dashboard/data/stepped_count.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <utility>

namespace morvik {

// How many records of a kind meet a test, out of how many the school holds; `records` is how many records
// of another kind the test was made from (the attendance marks of the students), 0 when none.
struct SchoolRecordCount {
    qint64 count = 0;
    qint64 of = 0;
    qint64 records = 0;
    bool operator==(const SchoolRecordCount&) const = default;
};

// The timetable's periods of a school counted per teacher.
struct TeacherPeriodLoad {
    qint64 periods = 0;  // the periods with a teacher
    qint64 teachers = 0; // the teachers who hold one
    qint64 days = 0;     // the days of the week the periods fall on
    // The periods a teacher holds on a day, on average; 0 without periods.
    double perTeacherDay() const;
    bool operator==(const TeacherPeriodLoad&) const = default;
};

// The share of its attendance marks, in percent, below which a student is at attendance risk.
inline constexpr double attendanceRiskPercent = 75;

// Counts made over every record of one school, for the figures that several screens show: each reads the
// database's count queries or pages through every document in id order, never a sample, and gives the
// database's error when a read fails. Each is given as its reads, a count query or a page each, to take one
// at a time (`SteppedCount::step`) or all at once (`SteppedCount::all`).
class SchoolRecordCounts {
public:
    explicit SchoolRecordCounts(DocumentDatabase documents);

    // The students on roll (archived ones left out; a record without the field is on roll) of all.
    SteppedCount<SchoolRecordCount> studentsOnRoll(const QString& schoolId) const;
    // The fee ledgers with a pending amount above zero.
    SteppedCount<SchoolRecordCount> pendingLedgers(const QString& schoolId) const;
    // The open admission leads: enquiries and pending applications.
    SteppedCount<SchoolRecordCount> openLeads(const QString& schoolId) const;
    // The inventory items whose current stock is at or below their reorder level (both numbers).
    SteppedCount<SchoolRecordCount> lowStockItems(const QString& schoolId) const;
    // The students whose marks present or late are under `attendanceRiskPercent` of their attendance marks
    // this term (the school's term that spans `today`, else its academic year that does), of the students
    // marked this term; `records` is the marks. Marks dated as timestamps and as ISO-8601 text both count.
    SteppedCount<SchoolRecordCount> studentsUnderAttendance(const QString& schoolId, const QDate& today) const;
    // The students with a subject mark below its examination's passing marks (absent included, as the
    // results judge it), of the students with a mark of a known examination; `records` is those marks.
    SteppedCount<SchoolRecordCount> studentsBelowPassMark(const QString& schoolId) const;
    // The timetable's periods counted per teacher.
    SteppedCount<TeacherPeriodLoad> teacherPeriods(const QString& schoolId) const;

private:
    Query ofSchool(const QString& collection, const QString& schoolId) const;

    DocumentDatabase documents_;
};

} // namespace morvik
