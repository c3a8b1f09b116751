/*
 * Builds examination and mark records for tests, giving a default to each argument that a test
 * rarely needs to state. Both builders default to school A, and a mark defaults to Maths in
 * examination e1, so records made with few arguments belong together. The id helper reduces a list
 * of such records to plain text that a test can compare.
 */
#pragma once

#include "app/features/examination/domain/examination.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <vector>

namespace morvik::testing {

// An examination of class 10 of school A in term 1.
inline Examination sampleExamination(const QString& id, const QString& schoolId = QStringLiteral("A"),
                                     const QString& classId = QStringLiteral("10")) {
    Examination e;
    e.id = id;
    e.schoolId = schoolId;
    e.name = QStringLiteral("Half yearly ") + id;
    e.type = ExamType::halfYearly;
    e.academicYear = QStringLiteral("2026");
    e.term = QStringLiteral("Term 1");
    e.classId = classId;
    e.sectionId = QStringLiteral("A");
    e.subjects = {QStringLiteral("Maths"), QStringLiteral("Art")};
    e.startDate = QDateTime(QDate(2026, 4, 1), QTime(9, 0));
    e.endDate = QDateTime(QDate(2026, 4, 3), QTime(9, 0));
    e.maxMarks = 100;
    e.passingMarks = 33;
    e.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    return e;
}

inline StudentMark sampleMark(const QString& id, const QString& studentId,
                              const QString& subject = QStringLiteral("Maths"), double marks = 70,
                              const QString& examId = QStringLiteral("e1"),
                              const QString& schoolId = QStringLiteral("A")) {
    // Filled by position, so a reordering of StudentMark's fields would silently give these values
    // another meaning.
    return StudentMark{id, schoolId, examId, studentId, subject, marks, false, 0, QString()};
}

template <class Record> QStringList recordIdsOf(const std::vector<Record>& records) {
    QStringList ids;
    for (const Record& record : records)
        ids << record.id;
    // Sorting frees the comparison from the order of the records; duplicates stay, so a record
    // listed twice still shows.
    ids.sort();
    return ids;
}

} // namespace morvik::testing
