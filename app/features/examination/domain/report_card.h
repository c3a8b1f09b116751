#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace morvik {

// One subject row of a report card.
struct SubjectMark {
    QString subject;
    double marksObtained = 0;
    qint64 maxMarks = 0;
    QString grade;
    bool isAbsent = false;

    QString toString() const;
    bool operator==(const SubjectMark&) const = default;
};

// The grade of a card's row for a subject of the examination the student has no marks in; such a row
// counts in no total.
inline const QString notEnteredGrade = QStringLiteral("Not entered");

// The publication status a card has when none is stored.
inline const QString defaultReportCardStatus = QStringLiteral("Pending");

// The status of a card its student and their parents may see.
inline const QString publishedReportCardStatus = QStringLiteral("Published");

// One student's result in one examination: the subject rows in stored order, the totals, the overall
// grade, pass or fail, remarks, a promotion status and a publication status.
struct ReportCard {
    QString id;
    QString schoolId;
    QString studentId;
    QString classId;
    QString sectionId;
    QString examId;
    QString academicYear;
    QString term;
    std::vector<SubjectMark> subjectMarks;
    qint64 totalMarksObtained = 0;
    qint64 totalMaxMarks = 0;
    double percentage = 0;
    QString finalGrade;
    QString passFailStatus;
    QString teacherRemarks;
    QString principalRemarks;
    QString promotionStatus;
    QString status = defaultReportCardStatus;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    // The rank the result engine gave (1 for the best); none on a card written without one.
    std::optional<qint64> rank = std::nullopt;

    // The subjects without a mark (rows graded `notEnteredGrade`), in row order: such a card is incomplete
    // and not ranked.
    QStringList subjectsNotEntered() const;

    QString toString() const;
    bool operator==(const ReportCard&) const = default;
};

} // namespace morvik
