#pragma once

#include "app/core/utils/json.h"
#include "app/features/examination/domain/examination.h"
#include "app/features/examination/domain/report_card.h"

#include <QtCore/QString>

#include <vector>

namespace morvik {

// One row of the grading scale: the lowest percentage it takes, its letter, grade point and division.
struct GradeBand {
    double minPercent = 0;
    QString letter;
    double gpa = 0;
    QString division;

    bool operator==(const GradeBand&) const = default;
};

// One student's computed result in one examination.
struct ProcessedStudentResult {
    QString studentId;
    // One row per mark record, in the order of the marks given.
    std::vector<SubjectMark> subjectMarks;
    double totalMarksObtained = 0;
    qint64 totalMaxMarks = 0;
    double percentage = 0;
    QString grade;
    double gpa = 0;
    QString division;
    QString passFailStatus;
    bool passed = false;
    // 0 until ranked; 1 for the best.
    qint64 rank = 0;

    // Whether every subject of the examination has a mark (no row graded `notEnteredGrade`).
    bool complete() const;

    // The card as the `report_cards` document holds it, in its key order, without the time fields.
    Json toReportCardMap(const QString& academicYear, const QString& classId, const QString& examId, const QString& id,
                         const QString& schoolId, const QString& sectionId, const QString& term) const;

    bool operator==(const ProcessedStudentResult&) const = default;
};

// The result rules: a constant object without state or side effects that never fails.
class ExaminationResultEngine {
public:
    ExaminationResultEngine();

    // The eight bands, highest first.
    const std::vector<GradeBand>& bands() const { return bands_; }
    double passPercent() const { return passPercent_; }

    // The marks a subject counts: none when absent, else the marks obtained with the grace marks.
    double obtainedMarks(const StudentMark& mark) const;
    // Whether one subject mark passes: not absent, a maximum above 0, and the examination's passing marks
    // reached (or, when it names none, the pass percentage).
    bool subjectPassed(const Examination& examination, const StudentMark& mark) const;
    // One student's marks in the examination (any subjects, any order) as a result of rank 0.
    ProcessedStudentResult processStudent(const Examination& examination, const std::vector<StudentMark>& marks,
                                          const QString& studentId) const;
    // Copies sorted best first, each with its competition rank; equal percentages keep their given order.
    // A result missing a subject's mark (`complete()` false) is not ranked: such results follow the ranked
    // ones in their given order, at rank 0, so no student is ranked on the subjects entered only.
    std::vector<ProcessedStudentResult> assignRanks(const std::vector<ProcessedStudentResult>& results) const;
    // The class summary: pass and fail counts, highest, lowest and average total marks, pass and fail
    // percentages, the grade distribution, weak and strong subjects and the top performers.
    Json analytics(const std::vector<ProcessedStudentResult>& results) const;

    // The band of a percentage; the last ("F") for a negative one or one that is not a number.
    const GradeBand& bandForPercent(double percent) const;
    QString letterGrade(bool failed, double percent) const;
    double gpaFromPercent(bool failed, double percent) const;
    QString divisionFromPercent(bool failed, double percent) const;

private:
    std::vector<GradeBand> bands_;
    double passPercent_ = 33.0;
};

// Marks as stored: a whole number as an integer, else a real.
Json marksJson(double marks);

// The one engine every caller shares.
const ExaminationResultEngine& examinationResultEngine();

} // namespace morvik
