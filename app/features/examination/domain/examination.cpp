/*
 * Holds the text forms and derived values of the examination records: names and labels of the exam
 * type, the `toString` dumps, and the ids and rounding that other code relies on. Each function
 * works from its arguments or its own record and changes neither. The two id builders are
 * deterministic, so independent callers arrive at the same id without a lookup, and a change to
 * how they join their parts would no longer reach documents stored under the old ids.
 */
#include "app/features/examination/domain/examination.h"

#include "app/core/utils/record_text.h"
#include "app/core/utils/uuid.h"

#include <cmath>

namespace morvik {

const EnumNames<ExamType>& examTypeNames() {
    // Built once on the first call and kept for the life of the program, so callers may hold the
    // reference.
    static const EnumNames<ExamType> names{
        {ExamType::unitTest, "unitTest"},     {ExamType::monthlyTest, "monthlyTest"},
        {ExamType::halfYearly, "halfYearly"}, {ExamType::annual, "annual"},
        {ExamType::practical, "practical"},   {ExamType::surpriseTest, "surpriseTest"},
        {ExamType::custom, "custom"},
    };
    return names;
}

QString examTypeLabel(ExamType type) {
    switch (type) {
    case ExamType::unitTest:
        return QStringLiteral("Unit Test");
    case ExamType::monthlyTest:
        return QStringLiteral("Monthly Test");
    case ExamType::halfYearly:
        return QStringLiteral("Half-Yearly");
    case ExamType::annual:
        return QStringLiteral("Annual");
    case ExamType::practical:
        return QStringLiteral("Practical");
    case ExamType::surpriseTest:
        return QStringLiteral("Surprise Test");
    case ExamType::custom:
        return QStringLiteral("Custom");
    }
    // The switch has no default, so only a value outside the enumerators gets here, and it reads
    // as a custom examination.
    return QStringLiteral("Custom");
}

QString Examination::toString() const {
    return RecordText{QStringLiteral("Examination"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("name", name)
        .add("type", QStringLiteral("ExamType.") + examTypeNames().name(type))
        .add("academicYear", academicYear)
        .add("term", term)
        .add("classId", classId)
        .add("sectionId", sectionId)
        .add("subjects", subjects)
        .add("startDate", startDate)
        .add("endDate", endDate)
        .add("maxMarks", maxMarks)
        .add("passingMarks", passingMarks)
        .add("status", status)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .text();
}

QString ExamSchedule::toString() const {
    return RecordText{QStringLiteral("ExamSchedule"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("examinationId", examinationId)
        .add("classId", classId)
        .add("subject", subject)
        .add("date", date)
        .add("startTime", startTime)
        .add("endTime", endTime)
        .text();
}

QString StudentMark::toString() const {
    return RecordText{QStringLiteral("StudentMark"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("examId", examId)
        .add("studentId", studentId)
        .add("subject", subject)
        .add("marksObtained", marksObtained)
        .add("isAbsent", isAbsent)
        .add("graceMarks", graceMarks)
        .add("remarks", remarks)
        .text();
}

// The order of the parts counts towards the id: swapping student and subject would give another id
// for the same mark.
QString studentMarkId(const QString& examId, const QString& studentId, const QString& subject) {
    return nameBasedUuid({QStringLiteral("student_mark"), examId, studentId, subject});
}

// Halves round away from zero: 33.333 becomes 3333.3, then 3333, then 33.33.
double keptMarks(double marks) {
    return std::round(marks * 100.0) / 100.0;
}

QString marksLockId(const QString& examId, const QString& subject) {
    QString id = examId + QStringLiteral("__") + subject;
    // "%" is escaped before "/", or the "%" of a fresh "%2F" would be escaped again. Subject "A/B
    // 50%" of exam "e1" gives "e1__A%2FB 50%25", while "50%" without a slash stays "e1__50%".
    if (id.contains(QLatin1Char('/')))
        id.replace(QLatin1Char('%'), QStringLiteral("%25")).replace(QLatin1Char('/'), QStringLiteral("%2F"));
    return id;
}

} // namespace morvik
