#pragma once

#include "app/core/utils/enum_names.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// The kind of an examination, stored everywhere by its value's name ("unitTest", "halfYearly" ...).
enum class ExamType { unitTest, monthlyTest, halfYearly, annual, practical, surpriseTest, custom };

const EnumNames<ExamType>& examTypeNames();
// How a person reads the kind: "Unit Test", "Half-Yearly" ...
QString examTypeLabel(ExamType type);

// The status an examination has when none is given.
inline const QString defaultExaminationStatus = QStringLiteral("Draft");

// One examination of one class and section of a school. `maxMarks` and `passingMarks` apply to each
// of its subjects.
struct Examination {
    QString id;
    QString schoolId;
    QString name;
    ExamType type = ExamType::unitTest;
    QString academicYear;
    QString term;
    QString classId;
    QString sectionId;
    QStringList subjects;
    QDateTime startDate;
    QDateTime endDate;
    qint64 maxMarks = 0;
    qint64 passingMarks = 0;
    QString status = defaultExaminationStatus;
    QDateTime createdAt;
    // None until the examination is first changed.
    std::optional<QDateTime> updatedAt;

    QString toString() const;
    bool operator==(const Examination&) const = default;
};

// One timetable entry of an examination: one subject on one day. The times are free text as stored
// ("09:30") and never parsed.
struct ExamSchedule {
    QString id;
    QString schoolId;
    QString examinationId;
    QString classId;
    QString subject;
    QDateTime date;
    QString startTime;
    QString endTime;

    QString toString() const;
    bool operator==(const ExamSchedule&) const = default;
};

// The marks of one student in one subject of one examination; `id` is empty for a mark never saved.
struct StudentMark {
    QString id;
    QString schoolId;
    QString examId;
    QString studentId;
    QString subject;
    // Whole or to two decimals.
    double marksObtained = 0;
    bool isAbsent = false;
    // Extra marks the result engine adds to the marks obtained.
    qint64 graceMarks = 0;
    QString remarks;

    QString toString() const;
    bool operator==(const StudentMark&) const = default;
};

// The id of the one stored mark of an examination, student and subject: the same on every device, so
// saving a new mark twice, or from two desks, writes one document.
QString studentMarkId(const QString& examId, const QString& studentId, const QString& subject);

// Marks kept to two decimals.
double keptMarks(double marks);

// The id of the `exam_marks_locks` document of a subject of an examination: "<examId>__<subject>"; when
// the subject holds "/" (no document id can) each "%" and "/" of that id is written "%25" and "%2F", as
// the access rules' lock does, so every other subject keeps the id its lock has always had.
QString marksLockId(const QString& examId, const QString& subject);

} // namespace morvik
