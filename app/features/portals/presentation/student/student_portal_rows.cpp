#include "app/features/portals/presentation/student/student_portal_rows.h"

#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/shared/portal_texts.h"

namespace morvik {

PortalRow studentAttendanceRow(const AttendanceRecord& record) {
    const bool present = record.status == AttendanceStatus::present;
    return {.mark = present ? PortalRowMark::plainIcon(QStringLiteral("check_circle"), portalColors::green)
                            : PortalRowMark::plainIcon(QStringLiteral("cancel"), portalColors::red),
            .title = QStringLiteral("Date: ") + portalShortDate(record.date),
            .subtitle = QStringLiteral("Status: ") + attendanceStatusNames().name(record.status)};
}

PortalRow studentSubmissionRow(const HomeworkSubmission& submission) {
    PortalRow row{.title = QStringLiteral("Homework ID: ") + submission.homeworkId,
                  .subtitle = QStringLiteral("Status: ") + submission.status};
    if (submission.markedAt) row.end = PortalRowEnd::plainText(portalShortDate(submission.markedAt->dateTime));
    return row;
}

PortalRow studentTimetableRow(const TimetablePeriod& period) {
    return {.title = period.subjectId,
            .boldTitle = true,
            .subtitle = period.startTime + QStringLiteral(" - ") + period.endTime,
            .end = PortalRowEnd::plainText(period.dayOfWeek)};
}

PortalRow studentMarkRow(const StudentMark& mark) {
    return {.title = mark.subject,
            .boldTitle = true,
            .subtitle = QStringLiteral("Exam: ") + mark.examId,
            .end = PortalRowEnd::label(portalMarksText(mark.marksObtained) + QStringLiteral(" Marks"))};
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
