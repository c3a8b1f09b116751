/*
 * Turns the portal's records into rows made of a mark, a title, a subtitle and, where there is
 * one, an end part. The functions read no provider: names kept outside a record, such as those of
 * a class, a child or a subject, are passed in by the caller. The list pages give them to
 * showRecords, directly or, for attendance, inside a lambda that adds the child's name.
 */
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

#include "app/core/theme/theme_palette.h"
#include "app/core/utils/number_text.h"
#include "app/features/portals/presentation/shared/portal_colors.h"
#include "app/features/portals/presentation/shared/portal_texts.h"

namespace morvik {

namespace {

AvatarColours parentPortalTint(const QColor& color) {
    // Circle and content share one colour, the circle at 0.2 opacity, so the icon stands out on
    // its own tint.
    return {.circle = withOpacity(color, 0.2), .content = color};
}

QString parentChildName(const Student& child) {
    return child.firstName + QLatin1Char(' ') + child.lastName;
}

} // namespace

// Both names go into the subtitle through a single arg() call, so a class name that itself
// contains "%2" is not taken for a marker.
PortalRow parentChildRow(const ParentPortalChildPlace& place) {
    const Student& child = place.child;
    // left(1) of an empty first name is just an empty string, so no check is needed before it.
    return {.mark = PortalRowMark::letters(child.firstName.left(1).toUpper(),
                                           {.circle = withOpacity(portalColors::gold, 0.2)}),
            .title = parentChildName(child),
            .boldTitle = true,
            .subtitle = QStringLiteral("Class: %1 | Section: %2").arg(place.className, place.sectionName),
            .end = PortalRowEnd::arrow()};
}

PortalRow parentAttendanceRow(const AttendanceRecord& record, const QString& childName) {
    // Only the present status gets the green check; every other one shares the red cross, and the
    // subtitle tells them apart by name.
    const bool present = record.status == AttendanceStatus::present;
    const QString status = QStringLiteral("Status: ") + attendanceStatusNames().name(record.status);
    // The separator appears only together with a name. The notes are optional, so they are tested
    // for presence before their text, and missing or empty notes leave the row without an end
    // text.
    return {.mark = PortalRowMark::icon(present ? QStringLiteral("check") : QStringLiteral("close"),
                                        parentPortalTint(present ? portalColors::green : portalColors::red)),
            .title = portalShortDate(record.date),
            .subtitle = childName.isEmpty() ? status : childName + QStringLiteral(" | ") + status,
            .end = record.notes && !record.notes->isEmpty() ? PortalRowEnd::plainText(*record.notes) : PortalRowEnd{}};
}

PortalRow parentResultRow(const ReportCard& card) {
    // The last "%" in the subtitle has no digit after it, so arg() leaves it as a plain percent
    // sign: 450, 500 and a percentage text of 90.0 give "Marks: 450 / 500 (90.0%)".
    return {.mark = PortalRowMark::icon(QStringLiteral("grade")),
            .title = QStringLiteral("Term: ") + card.term,
            .subtitle = QStringLiteral("Marks: %1 / %2 (%3%)")
                            .arg(card.totalMarksObtained)
                            .arg(card.totalMaxMarks)
                            .arg(fixedText(card.percentage, 1)),
            .end = PortalRowEnd::plainText(card.finalGrade, {}, true, 18)};
}

PortalRow parentHomeworkRow(const Homework& homework) {
    return {.mark = PortalRowMark::icon(QStringLiteral("assignment")),
            .title = homework.title,
            .subtitle = QStringLiteral("Due: ") + portalShortDate(homework.dueDate.dateTime),
            .end = PortalRowEnd::plainText(homework.subject)};
}

PortalRow parentTimetableRow(const TimetablePeriod& period, const RecordLabels* subjectNames) {
    // left(3) cuts "Monday" to "Mon" and keeps a shorter text whole. subjectNames may be null,
    // which is passed on as a flag beside the pointer.
    return {.mark = PortalRowMark::letters(period.dayOfWeek.left(3)),
            .title = recordLabelOnceRead(subjectNames, !subjectNames, period.subjectId, QStringLiteral("Subject")),
            .subtitle = period.startTime + QStringLiteral(" - ") + period.endTime,
            .end = PortalRowEnd::plainText(QStringLiteral("Room: ") + period.roomNumber)};
}

PortalRow parentLibraryRow(const Book& book) {
    // A count of zero or below reads as issued: 1 gives "Available", 0 and -1 give "Issued".
    const bool issued = book.availableCopies <= 0;
    return {.mark = PortalRowMark::icon(QStringLiteral("book")),
            .title = book.title,
            .subtitle = QStringLiteral("Author: ") + book.author,
            .end = PortalRowEnd::plainText(issued ? QStringLiteral("Issued") : QStringLiteral("Available"),
                                           issued ? portalColors::red : portalColors::green, true)};
}

// Uses the same name helper as parentChildRow, so a child is titled alike on both pages.
PortalRow parentFeeRow(const Student& child) {
    return {.mark = PortalRowMark::icon(QStringLiteral("account_balance_wallet"), parentPortalTint(portalColors::gold)),
            .title = parentChildName(child) + QStringLiteral(" - Fee Ledger"),
            .boldTitle = true,
            .subtitle = QStringLiteral("View total, paid, and pending fees"),
            .end = PortalRowEnd::arrow()};
}

} // namespace morvik
