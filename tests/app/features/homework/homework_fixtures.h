/*
 * Supplies a homework record with fixed values for tests, which choose its id and school by
 * argument and change other fields on the returned copy.
 */
#pragma once

#include "app/features/homework/domain/homework.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

namespace morvik::testing {

// A homework of school A, class 5, section A, in Mathematics, set on 1 May 2024.
inline Homework sampleHomework(const QString& id = QStringLiteral("hw-1"),
                               const QString& schoolId = QStringLiteral("school-a")) {
    Homework homework;
    homework.id = id;
    homework.schoolId = schoolId;
    homework.classId = QStringLiteral("class-5");
    homework.sectionId = QStringLiteral("section-a");
    homework.subject = QStringLiteral("Mathematics");
    homework.teacherId = QStringLiteral("teacher-1");
    homework.title = QStringLiteral("Fractions");
    homework.description = QStringLiteral("Exercises 1 to 10");
    // Local time keeps the wall clock reading the same in any time zone, while the instant behind
    // it differs.
    homework.assignedDate = PreciseDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime));
    homework.dueDate = PreciseDateTime(QDateTime(QDate(2024, 5, 3), QTime(9, 30), Qt::LocalTime));
    homework.attachments = {QStringLiteral("file:///a.pdf"), QStringLiteral("file:///b.png")};
    // Five minutes after the assigned time and with 250 milliseconds, so a conversion that drops
    // fractions of a second changes the value.
    homework.createdAt = PreciseDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 5, 0, 250), Qt::LocalTime));
    return homework;
}

} // namespace morvik::testing
