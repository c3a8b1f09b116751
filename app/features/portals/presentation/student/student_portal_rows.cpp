/*
 * Turns the student's records into the texts, marks and end labels of list rows. The functions
 * keep no state and read no provider: what a row needs beyond its record, such as a map of names,
 * is passed in by the page.
 */
#include "app/features/portals/presentation/student/student_portal_rows.h"

#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/shared/portal_texts.h"

namespace morvik {

// Every status other than present gets the red mark; only the subtitle tells them apart.
PortalRow studentAttendanceRow(const AttendanceRecord& record) {
    const bool present = record.status == AttendanceStatus::present;
    return {.mark = present ? PortalRowMark::plainIcon(QStringLiteral("check_circle"), portalColors::green)
                            : PortalRowMark::plainIcon(QStringLiteral("cancel"), portalColors::red),
            .title = QStringLiteral("Date: ") + portalShortDate(record.date),
            .subtitle = QStringLiteral("Status: ") + attendanceStatusNames().name(record.status)};
}

PortalRow studentSubmissionRow(const HomeworkSubmission& submission, const RecordLabels* homeworkTitles) {
    // The map may be null; the second argument tells the helper so, and "Homework" goes along as
    // the general word for the record.
    PortalRow row{.title = recordLabelOnceRead(homeworkTitles, !homeworkTitles, submission.homeworkId,
                                               QStringLiteral("Homework")),
                  .subtitle = QStringLiteral("Status: ") + submission.status};
    if (submission.markedAt) row.end = PortalRowEnd::plainText(portalShortDate(submission.markedAt->dateTime));
    return row;
}

PortalRow studentTimetableRow(const TimetablePeriod& period, const RecordLabels* subjectNames) {
    return {.title = recordLabelOnceRead(subjectNames, !subjectNames, period.subjectId, QStringLiteral("Subject")),
            .boldTitle = true,
            .subtitle = period.startTime + QStringLiteral(" - ") + period.endTime,
            .end = PortalRowEnd::plainText(period.dayOfWeek)};
}

// A card takes precedence over the single marks: with one, both the subjects and the total come
// from it and result.marks is not looked at.
PortalRow studentResultRow(const StudentPortalResult& result) {
    QStringList subjects;
    double total = 0;
    if (result.card) {
        total = static_cast<double>(result.card->totalMarksObtained);
        for (const SubjectMark& mark : result.card->subjectMarks) {
            // Absence is tested first, then the grade that stands for marks not entered, so a
            // figure such as "78/100" appears only for a subject that has one.
            const QString marks =
                mark.isAbsent ? QStringLiteral("Absent")
                : mark.grade == notEnteredGrade
                    ? notEnteredGrade
                    : QStringLiteral("%1/%2").arg(portalMarksText(mark.marksObtained), QString::number(mark.maxMarks));
            subjects << mark.subject + QStringLiteral(": ") + marks;
        }
    } else {
        for (const StudentMark& mark : result.marks) {
            total += mark.marksObtained;
            subjects << mark.subject + QStringLiteral(": ") +
                            (mark.isAbsent ? QStringLiteral("Absent") : portalMarksText(mark.marksObtained));
        }
    }
    // The total shows only without a rank: marks of 78 and 88 and no card end in 166 marks, while
    // a card with rank 3 ends in "Rank 3" whatever its total.
    const QString end = result.card && result.card->rank ? QStringLiteral("Rank %1").arg(*result.card->rank)
                                                         : portalMarksText(total) + QStringLiteral(" Marks");
    return {.title = result.examName,
            .boldTitle = true,
            .subtitle = subjects.join(QStringLiteral(", ")),
            .end = PortalRowEnd::label(end)};
}

PortalRow studentBookRow(const Book& book) {
    return {.mark = PortalRowMark::plainIcon(QStringLiteral("book"), {}, 40),
            .title = book.title,
            .boldTitle = true,
            .subtitle = QStringLiteral("Author: %1 | Copies Available: %2").arg(book.author).arg(book.availableCopies)};
}

QString studentPortalSignedOutText() {
    return QStringLiteral("Not logged in");
}

} // namespace morvik
