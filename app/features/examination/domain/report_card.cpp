/*
 * Gives report cards and their subject rows a text form and finds the rows still waiting for a
 * mark. Whether a mark is missing is told by the row's grade alone, the same test
 * `ProcessedStudentResult::complete` uses, so the two must change together.
 */
#include "app/features/examination/domain/report_card.h"

#include "app/core/utils/record_text.h"

namespace morvik {

QString SubjectMark::toString() const {
    return RecordText{QStringLiteral("SubjectMark"), {}}
        .add("subject", subject)
        .add("marksObtained", marksObtained)
        .add("maxMarks", maxMarks)
        .add("grade", grade)
        .add("isAbsent", isAbsent)
        .text();
}

// An absent student's subject is not listed unless its grade says so: absence is a recorded mark,
// not a missing one. A subject with two such rows is named twice, and an empty list means nothing
// is missing.
QStringList ReportCard::subjectsNotEntered() const {
    QStringList subjects;
    for (const SubjectMark& row : subjectMarks)
        if (row.grade == notEnteredGrade) subjects << row.subject;
    return subjects;
}

QString ReportCard::toString() const {
    return RecordText{QStringLiteral("ReportCard"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("studentId", studentId)
        .add("classId", classId)
        .add("sectionId", sectionId)
        .add("examId", examId)
        .add("academicYear", academicYear)
        .add("term", term)
        .add("subjectMarks", subjectMarks)
        .add("totalMarksObtained", totalMarksObtained)
        .add("totalMaxMarks", totalMaxMarks)
        .add("percentage", percentage)
        .add("finalGrade", finalGrade)
        .add("passFailStatus", passFailStatus)
        .add("teacherRemarks", teacherRemarks)
        .add("principalRemarks", principalRemarks)
        .add("promotionStatus", promotionStatus)
        .add("status", status)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .text();
}

} // namespace morvik
